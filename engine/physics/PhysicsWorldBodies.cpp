// The per-body reads and settings of PhysicsWorld; creation, shapes and stepping are in PhysicsWorld.cpp.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <cmath>
#include <string>

namespace engine
{
namespace
{
// Reads and changes one body at a time, each call first turning the id into a PhysicsBody through
// `impl->Find`. An unknown id is harmless: setters do nothing, and reads give a neutral value,
// except the pose read, which leaves its outputs alone. Settings that decide how Bullet treats the
// body (mass, kinematic, trigger, enabled, layer, group) are stored in PhysicsBody first and then
// applied by `impl->Refresh`, which reads them from there. Velocities, forces, friction,
// restitution, gravity and frozen axes go straight to the rigid body, without that re-adding.
bool IsFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

glm::vec3 PhysicsWorld::Position(BodyId id) const
{
    const PhysicsBody* body = impl->Find(id);
    if (body == nullptr)
    {
        return glm::vec3(0.0f);
    }
    const btTransform& frame = body->rigidBody->getWorldTransform();
    // Bullet's origin is the body's position plus the turned offset, so the offset is turned the
    // same way and taken off. With offset (0, 1, 0), a quarter turn about z and Bullet's origin at
    // (0, 5, 0), the turned offset is (-1, 0, 0) and the position (1, 5, 0).
    return ToGlm(frame.getOrigin()) - ToGlm(frame.getRotation()) * body->frameOffset;
}

glm::quat PhysicsWorld::Rotation(BodyId id) const
{
    const PhysicsBody* body = impl->Find(id);
    return body == nullptr ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f)
                           : ToGlm(body->rigidBody->getWorldTransform().getRotation());
}

void PhysicsWorld::Pose(BodyId id, glm::vec3& position, glm::quat& rotation) const
{
    const PhysicsBody* body = impl->Find(id);
    if (body == nullptr)
    {
        // Both outputs keep the caller's values, so a caller that may hold a dead id must set them
        // beforehand.
        return;
    }
    const btTransform& frame = body->rigidBody->getWorldTransform();
    rotation = ToGlm(frame.getRotation());
    // Uses the rotation just written, so the two assignments must stay in this order.
    position = ToGlm(frame.getOrigin()) - rotation * body->frameOffset;
}

glm::vec3 PhysicsWorld::Velocity(BodyId id) const
{
    const PhysicsBody* body = impl->Find(id);
    return body == nullptr ? glm::vec3(0.0f) : ToGlm(body->rigidBody->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(BodyId id, const glm::vec3& velocity)
{
    PhysicsBody* body = impl->Find(id);
    if (body != nullptr && body->IsDynamic() && IsFinite(velocity))
    {
        body->rigidBody->setLinearVelocity(ToBt(velocity));
        // Setting a velocity does not wake a sleeping body in Bullet; without this it would stay
        // where it rests.
        body->rigidBody->activate(true);
    }
}

glm::vec3 PhysicsWorld::AngularVelocity(BodyId id) const
{
    const PhysicsBody* body = impl->Find(id);
    return body == nullptr ? glm::vec3(0.0f) : ToGlm(body->rigidBody->getAngularVelocity());
}

void PhysicsWorld::SetAngularVelocity(BodyId id, const glm::vec3& velocity)
{
    PhysicsBody* body = impl->Find(id);
    if (body != nullptr && body->IsDynamic() && IsFinite(velocity))
    {
        // Bullet stores an angular velocity as given, so frozen axes are masked here. With x and z
        // frozen the factor is (0, 1, 0), and (2, 3, 4) becomes (0, 3, 0).
        body->rigidBody->setAngularVelocity(ToBt(velocity) * body->rigidBody->getAngularFactor());
        body->rigidBody->activate(true);
    }
}

void PhysicsWorld::AddForce(BodyId id, const glm::vec3& force)
{
    PhysicsBody* body = impl->Find(id);
    if (body != nullptr && body->IsDynamic() && IsFinite(force))
    {
        // Bullet sums forces until they are cleared: calls with 10 and 5 along x act as 15.
        body->rigidBody->applyCentralForce(ToBt(force));
        body->rigidBody->activate(true);
    }
}

bool PhysicsWorld::SetMass(BodyId id, float mass)
{
    PhysicsBody* body = impl->Find(id);
    if (body == nullptr)
    {
        return false;
    }
    // NaN compares false with everything, so the sign test alone would let it through. Zero is
    // accepted and makes the body non-dynamic.
    if (!std::isfinite(mass) || mass < 0.0f)
    {
        Log::Error("physics",
                   "PhysicsWorld::SetMass: mass must be finite and not negative (got " + std::to_string(mass) + ")");
        return false;
    }
    body->mass = mass;
    impl->Refresh(*body);
    return true;
}

// The mass is left alone, so a body of mass 70 made kinematic still reports 70 and is dynamic
// again once switched back.
void PhysicsWorld::SetKinematic(BodyId id, bool isKinematic)
{
    PhysicsBody* body = impl->Find(id);
    // An unchanged setting stops here, since a Refresh would drop the body's cached pairs for
    // nothing.
    if (body != nullptr && body->isKinematic != isKinematic)
    {
        body->isKinematic = isKinematic;
        impl->Refresh(*body);
    }
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity)
{
    PhysicsBody* body = impl->Find(id);
    if (body != nullptr && body->useGravity != useGravity)
    {
        body->useGravity = useGravity;
        const bool isDynamic = body->IsDynamic();
        btRigidBody& rb = *body->rigidBody;
        // The flag keeps Bullet from giving the body the world's gravity later on, such as when it
        // is added to the world again; the gravity it already holds is replaced separately below.
        rb.setFlags(useGravity ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(useGravity && isDynamic ? impl->world->getGravity() : btVector3(0.0f, 0.0f, 0.0f));
        // A body asleep in mid-air would otherwise not start to fall when gravity comes on.
        rb.activate(true);
    }
}

void PhysicsWorld::SetFreezeRotation(BodyId id, const glm::bvec3& freeze)
{
    PhysicsBody* body = impl->Find(id);
    if (body != nullptr)
    {
        body->freezeRotation = freeze;
        SetTurnableAxes(*body->rigidBody, freeze);
        // The factor limits only spin gained from now on, so spin already held about a newly
        // frozen axis is removed here, after the new factor is set. Freezing y turns (2, 3, 4)
        // into (2, 0, 4).
        body->rigidBody->setAngularVelocity(body->rigidBody->getAngularVelocity() *
                                            body->rigidBody->getAngularFactor());
    }
}

void PhysicsWorld::SetFriction(BodyId id, float friction)
{
    PhysicsBody* body = impl->Find(id);
    if (body != nullptr && std::isfinite(friction) && friction >= 0.0f)
    {
        body->rigidBody->setFriction(friction);
    }
}

void PhysicsWorld::SetRestitution(BodyId id, float restitution)
{
    PhysicsBody* body = impl->Find(id);
    if (body != nullptr && std::isfinite(restitution) && restitution >= 0.0f)
    {
        body->rigidBody->setRestitution(restitution);
    }
}

void PhysicsWorld::SetTrigger(BodyId id, bool isTrigger)
{
    PhysicsBody* body = impl->Find(id);
    // Also keeps `triggers` free of duplicates: a body listed twice would have its overlaps tested
    // twice each step.
    if (body == nullptr || body->isTrigger == isTrigger)
    {
        return;
    }
    body->isTrigger = isTrigger;
    if (isTrigger)
    {
        impl->triggers.push_back(body);
    }
    else
    {
        std::erase(impl->triggers, body);
    }
    impl->Refresh(*body);
}

void PhysicsWorld::SetEnabled(BodyId id, bool isEnabled)
{
    PhysicsBody* body = impl->Find(id);
    if (body != nullptr && body->isEnabled != isEnabled)
    {
        body->isEnabled = isEnabled;
        impl->Refresh(*body);
    }
}

bool PhysicsWorld::SetLayer(BodyId id, int layer)
{
    PhysicsBody* body = impl->Find(id);
    if (body == nullptr)
    {
        return false;
    }
    // The layer also indexes the per-layer arrays of Impl, so a value outside them must never be
    // stored.
    if (layer < 0 || layer >= LayerMatrix::kLayerCount)
    {
        Log::Error("physics", "PhysicsWorld::SetLayer: layer must be 0..31 (got " + std::to_string(layer) + ")");
        return false;
    }
    if (body->layer != layer)
    {
        body->layer = layer;
        impl->Refresh(*body);
    }
    return true;
}

// Group 0 means no group: two bodies in group 7 ignore each other, while two in group 0 still
// meet.
void PhysicsWorld::SetGroup(BodyId id, std::uint32_t group)
{
    PhysicsBody* body = impl->Find(id);
    if (body != nullptr && body->group != group)
    {
        body->group = group;
        impl->Refresh(*body);
    }
}

void PhysicsWorld::SetUser(BodyId id, void* user)
{
    if (PhysicsBody* body = impl->Find(id))
    {
        // Only the address is kept. Contact events copy it when they are made, so those already
        // collected keep the old one.
        body->user = user;
    }
}

bool PhysicsWorld::IsTrigger(BodyId id) const
{
    const PhysicsBody* body = impl->Find(id);
    return body != nullptr && body->isTrigger;
}

bool PhysicsWorld::IsEnabled(BodyId id) const
{
    const PhysicsBody* body = impl->Find(id);
    return body != nullptr && body->isEnabled;
}

bool PhysicsWorld::IsKinematic(BodyId id) const
{
    const PhysicsBody* body = impl->Find(id);
    return body != nullptr && body->isKinematic;
}

// Gives the mass that was set, even while the body is kinematic; 0 can mean a static body or an
// unknown id.
float PhysicsWorld::Mass(BodyId id) const
{
    const PhysicsBody* body = impl->Find(id);
    return body == nullptr ? 0.0f : body->mass;
}

int PhysicsWorld::Layer(BodyId id) const
{
    const PhysicsBody* body = impl->Find(id);
    return body == nullptr ? 0 : body->layer;
}

void* PhysicsWorld::User(BodyId id) const
{
    const PhysicsBody* body = impl->Find(id);
    return body == nullptr ? nullptr : body->user;
}

void PhysicsWorld::Bounds(BodyId id, glm::vec3& min, glm::vec3& max) const
{
    const PhysicsBody* body = impl->Find(id);
    if (body == nullptr)
    {
        min = max = glm::vec3(0.0f);
        return;
    }
    btVector3 lo;
    btVector3 hi;
    // Worked out from the shape at its current transform, not read from the broadphase. The shape
    // is built around Bullet's frame, so `frameOffset` plays no part here.
    body->shape->getAabb(body->rigidBody->getWorldTransform(), lo, hi);
    min = ToGlm(lo);
    max = ToGlm(hi);
}

} // namespace engine
