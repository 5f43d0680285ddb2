/*
 * Moves state between components and bodies in both directions. On the way in, Sync compares each
 * component with the values last applied and passes on only the differences; on the way out,
 * WriteBack places the objects of dynamic rigidbodies where their bodies ended up and then brings
 * the followers along. A rigidbody has no body of its own: ResolveAttachments picks one of its
 * colliders as primary, whose body carries the motion, and makes the others kinematic followers.
 * Transform stamps let colliders below a parent skip reading their pose when nothing moved.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine
{
namespace
{
// Compares exactly, without a tolerance, so a shape holding a NaN is not even equal to itself;
// SyncConfig makes use of that.
bool SameShape(const ShapeDef& a, const ShapeDef& b)
{
    return a.type == b.type && a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height &&
           a.center == b.center && a.rotation == b.rotation;
}

// A root has depth 0 and its grandchild 2.
int Depth(const Transform& t)
{
    int depth = 0;
    for (const Transform* p = t.parent(); p != nullptr; p = p->parent())
    {
        ++depth;
    }
    return depth;
}

// Which attached collider carries a rigidbody: solid before trigger, the rigidbody's own object before its
// descendants, then the older collider.
bool CarriesBetter(const Collider& candidate, const Collider& current, const GameObject* owner)
{
    // Lower wins: 0 is a solid collider on the rigidbody's object, 1 a solid one below it, 2 a
    // trigger on the object, 3 a trigger below. A solid child therefore beats a trigger on the
    // object itself.
    const auto rank = [owner](const Collider& c) { return (c.isTrigger ? 2 : 0) + (c.gameObject() == owner ? 0 : 1); };
    const int a = rank(candidate);
    const int b = rank(current);
    return a != b ? a < b : candidate.GetInstanceID() < current.GetInstanceID();
}
} // namespace

void PhysicsSystem::SyncTransforms()
{
    // A zero dt still applies pending moves, but rigidbodies without a body do not fall.
    Sync(0.0f);
    // Probes remembered since the last step may no longer see this world.
    if (Engine::Exists())
    {
        Engine::Get().CountStepOutOfTurn();
    }
}

// SyncConfig runs before the attachments because a changed trigger flag or parent can raise
// attachmentsDirty. Poses go last because SyncRigidbody may move transforms that colliders hang
// from.
void PhysicsSystem::Sync(float dt)
{
    SyncMatrix();
    for (Collider* collider : colliders)
    {
        SyncConfig(*collider);
    }
    if (attachmentsDirty)
    {
        ResolveAttachments();
    }
    movedInSync = false;
    // Parents come first, so a child's pending world position is set after its parent has moved
    // and is not carried off by it.
    for (Rigidbody* rigidbody : rigidbodies)
    {
        SyncRigidbody(*rigidbody, dt);
    }
    // The stamps taken for the fields still name the transforms unless a rigidbody above moved one.
    for (Collider* collider : colliders)
    {
        SyncPose(*collider, !movedInSync);
    }
}

void PhysicsSystem::SyncMatrix()
{
    const LayerMatrix current = LayerMatrix::FromLayers();
    if (!(current == world->Matrix()))
    {
        world->SetLayerMatrix(current);
    }
}

void PhysicsSystem::SyncConfig(Collider& collider)
{
    if (collider.body == kNoBody)
    {
        return;
    }
    const Transform& t = *collider.transform();
    // Without a parent the local scale already is the world scale, so the stamp is needed only
    // below one.
    Vector3 scale = t.localScale;
    collider.stepStamp = 0;
    if (t.parent() != nullptr)
    {
        collider.stepStamp = t.WorldStamp();
        // An unchanged stamp means nothing up the chain moved, so the scale applied last time
        // still holds.
        scale = collider.stepStamp == collider.scaleStamp ? collider.appliedScale : t.lossyScale();
        collider.scaleStamp = collider.stepStamp;
    }
    const glm::vec4 fields = collider.ShapeFields();
    // The shape is a function of these alone: when they are as they were, so is the shape.
    if (!collider.appliedShapeIsSettled || !(scale == collider.appliedScale) || !(fields == collider.appliedFields) ||
        !(collider.center == collider.appliedCenter))
    {
        const ShapeDef shape = collider.Shape(scale);
        if (!SameShape(shape, collider.appliedShape))
        {
            // A bad size is logged once by the world and the old shape kept until the field changes again.
            (void)world->SetShapes(collider.body, {shape});
            collider.appliedShape = shape;
        }
        collider.appliedFields = fields;
        collider.appliedCenter = collider.center;
        collider.appliedScale = scale;
        // Comparing the shape with itself is false only if it holds a NaN; such a shape stays
        // unsettled and is built again at every sync.
        collider.appliedShapeIsSettled = SameShape(collider.appliedShape, collider.appliedShape);
    }
    if (collider.isTrigger != collider.appliedTrigger)
    {
        world->SetTrigger(collider.body, collider.isTrigger);
        collider.appliedTrigger = collider.isTrigger;
        // Solid colliders are preferred to carry a rigidbody, so the choice may change.
        attachmentsDirty = attachmentsDirty || collider.role != Collider::Role::Static;
    }
    if (const int layer = collider.gameObject()->layer(); layer != collider.appliedLayer)
    {
        if (layer >= 0 && layer < LayerMask::kLayerCount)
        {
            world->SetLayer(collider.body, layer);
        }
        else
        {
            Log::Error("physics", collider.gameObject()->Path() + ": layer " + std::to_string(layer) +
                                      " is outside 0..31; its colliders keep their previous layer");
        }
        // Recorded even when refused, so the error appears once per change. Going from layer 3 to
        // 40 leaves the body on 3, and returning to 3 is again seen as a change.
        collider.appliedLayer = layer;
    }
    if (const Transform* parent = t.parent(); parent != collider.appliedParent)
    {
        collider.appliedParent = parent;
        attachmentsDirty = true;
    }
    if (!(collider.material == collider.appliedMaterial))
    {
        world->SetFriction(collider.body, collider.material.friction);
        world->SetRestitution(collider.body, collider.material.bounciness);
        collider.appliedMaterial = collider.material;
    }
}

// Works in passes: choose a candidate for each rigidbody, save the motion of those changing
// carrier, apply the roles, then hand the motion over. attachments runs parallel to colliders by
// index, so colliders must not change in between.
void PhysicsSystem::ResolveAttachments()
{
    attachmentsDirty = false;
    for (Rigidbody* rb : rigidbodies)
    {
        rb->depth = Depth(*rb->transform());
        rb->candidate = nullptr;
    }
    std::stable_sort(rigidbodies.begin(), rigidbodies.end(),
                     [](const Rigidbody* a, const Rigidbody* b) { return a->depth < b->depth; });

    std::vector<Rigidbody*> attachments;
    attachments.reserve(colliders.size());
    for (Collider* collider : colliders)
    {
        // A disabled rigidbody counts as none, which leaves its colliders static.
        Rigidbody* rb = collider->attachedRigidbody();
        if (rb != nullptr && !rb->isRegistered)
        {
            rb = nullptr;
        }
        attachments.push_back(rb);
        if (rb != nullptr && (rb->candidate == nullptr || CarriesBetter(*collider, *rb->candidate, rb->gameObject())))
        {
            rb->candidate = collider;
        }
    }

    std::vector<Rigidbody*> switched;
    for (Rigidbody* rb : rigidbodies)
    {
        if (rb->candidate == rb->primary)
        {
            continue;
        }
        // The motion moves over to the new carrier (or is kept aside while there is none).
        if (rb->body != kNoBody)
        {
            // Read while the old carrier still has its role; ApplyRole may set its mass to zero.
            // If a solid collider joins a rigidbody carried by a trigger falling at 3, that
            // velocity is saved here and set on the solid collider's body at the end.
            rb->storedVelocity = world->Velocity(rb->body);
            rb->storedAngularVelocity = world->AngularVelocity(rb->body);
        }
        rb->primary = rb->candidate;
        // Has to be set before the roles are applied, since ApplyRigidbodySettings writes to
        // rb.body.
        rb->body = rb->primary != nullptr ? rb->primary->body : kNoBody;
        switched.push_back(rb);
    }

    followers.clear();
    for (std::size_t i = 0; i < colliders.size(); ++i)
    {
        Collider& collider = *colliders[i];
        Rigidbody* rb = attachments[i];
        const bool isPrimary = rb != nullptr && rb->primary == &collider;
        ApplyRole(collider, rb, isPrimary);
        if (rb != nullptr && !isPrimary)
        {
            followers.push_back(&collider);
        }
    }
    for (Rigidbody* rb : switched)
    {
        if (rb->body != kNoBody)
        {
            world->SetVelocity(rb->body, rb->storedVelocity);
            world->SetAngularVelocity(rb->body, rb->storedAngularVelocity);
        }
    }
}

// Needs the rigidbody's primary and body already chosen. A static collider ends up with group 0
// and no mass, a follower with its rigidbody's group and no mass, and only the primary takes the
// rigidbody's settings.
void PhysicsSystem::ApplyRole(Collider& collider, Rigidbody* rigidbody, bool isPrimary)
{
    collider.attached = rigidbody;
    world->SetGroup(collider.body, rigidbody != nullptr ? rigidbody->group : 0);
    if (rigidbody == nullptr || !isPrimary)
    {
        collider.role = rigidbody == nullptr ? Collider::Role::Static : Collider::Role::Follower;
        if (world->Mass(collider.body) != 0.0f)
        {
            (void)world->SetMass(collider.body, 0.0f);
        }
        // A follower is moved by hand after every step; as a kinematic body it pushes what it runs into.
        world->SetKinematic(collider.body, rigidbody != nullptr);
        return;
    }
    collider.role = Collider::Role::Primary;
    ApplyRigidbodySettings(*rigidbody);
}

void PhysicsSystem::ApplyRigidbodySettings(Rigidbody& rb)
{
    const float mass = rb.SimulatedMass();
    if (world->Mass(rb.body) != mass)
    {
        (void)world->SetMass(rb.body, mass);
    }
    world->SetKinematic(rb.body, rb.isKinematic);
    world->SetUseGravity(rb.body, rb.useGravity);
    world->SetFreezeRotation(rb.body, glm::bvec3(rb.freezeRotation));
    // Remembers the raw field, not SimulatedMass, because SyncRigidbody compares fields to decide
    // whether to come back here.
    rb.appliedMass = rb.mass;
    rb.appliedKinematic = rb.isKinematic;
    rb.appliedGravity = rb.useGravity;
    rb.appliedFreeze = rb.freezeRotation;
}

// Pending moves go to the transform only; SyncPose passes them to the bodies afterwards, which is
// why movedInSync must be raised with every move.
void PhysicsSystem::SyncRigidbody(Rigidbody& rb, float dt)
{
    Transform& t = *rb.transform();
    if (rb.pendingPosition)
    {
        t.SetPosition(*rb.pendingPosition);
        rb.pendingPosition.reset();
        movedInSync = true;
    }
    if (rb.pendingRotation)
    {
        t.SetRotation(*rb.pendingRotation);
        rb.pendingRotation.reset();
        movedInSync = true;
    }
    if (rb.body == kNoBody)
    {
        // No collider to simulate with: the object still falls and keeps its velocity.
        if (dt > 0.0f && !rb.isKinematic)
        {
            if (rb.useGravity)
            {
                // Velocity is updated before position: from rest, with gravity -10 and a dt of
                // 0.02, the velocity becomes -0.2 and the object drops 0.004 in the same step.
                rb.storedVelocity += world->Gravity() * dt;
            }
            t.SetPosition(t.position() + rb.storedVelocity * dt);
            movedInSync = true;
        }
        rb.velocityBeforeStep = rb.isKinematic ? Vector3(0.0f) : rb.storedVelocity;
        return;
    }
    if (rb.mass != rb.appliedMass || rb.isKinematic != rb.appliedKinematic || rb.useGravity != rb.appliedGravity ||
        rb.freezeRotation != rb.appliedFreeze)
    {
        ApplyRigidbodySettings(rb);
    }
    // Taken before Simulate, which can change the velocity.
    rb.velocityBeforeStep = world->Velocity(rb.body);
}

void PhysicsSystem::SyncPose(Collider& collider, bool useStepStamp)
{
    if (collider.body == kNoBody)
    {
        return;
    }
    const Transform& t = *collider.transform();
    std::uint64_t stamp = 0;
    if (t.parent() != nullptr)
    {
        // Below a parent, reading the pose walks the chain twice; one check of it tells whether anything moved.
        stamp = useStepStamp ? collider.stepStamp : t.WorldStamp();
        if (stamp == collider.poseStamp)
        {
            return;
        }
    }
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    // Writing a pose only on a real difference keeps the sync from repositioning a simulated body
    // whose transform merely holds what WriteBack put there.
    if (position != collider.lastPosition || rotation != collider.lastRotation)
    {
        world->SetPose(collider.body, position, rotation);
        collider.lastPosition = position;
        collider.lastRotation = rotation;
    }
    // Stays 0 without a parent, so a root's pose is read and compared each time.
    collider.poseStamp = stamp;
}

void PhysicsSystem::WriteBack()
{
    // Parents are written first; a nested rigidbody moved along with its parent is then put on its
    // own body's pose.
    for (Rigidbody* rb : rigidbodies)
    {
        Collider* primary = rb->primary;
        // appliedKinematic is the setting the step was simulated with. Kinematic objects are
        // skipped because their transforms drive the bodies, not the reverse.
        if (primary == nullptr || rb->body == kNoBody || rb->appliedKinematic || !primary->isRegistered)
        {
            continue;
        }
        Vector3 position(0.0f);
        Quaternion rotation(1.0f, 0.0f, 0.0f, 0.0f);
        world->Pose(rb->body, position, rotation);
        Transform& own = *rb->transform();
        Transform& carrier = *primary->transform();
        if (&carrier == &own)
        {
            own.SetPosition(position);
            own.SetRotation(rotation);
        }
        else
        {
            // The carrier sits below the rigidbody's object: move the object so the carrier lands on the body
            // while keeping its place under the object.
            const Quaternion inverseOwn = glm::inverse(own.rotation());
            const Quaternion relativeRotation = inverseOwn * carrier.rotation();
            // Only the rotation is undone, so the offset stays in world units. With a carrier 1
            // above the object, no rotation and the body at height 5, the object goes to 5 - 1 = 4
            // and the carrier lands on 5.
            const Vector3 relativePosition = inverseOwn * (carrier.position() - own.position());
            const Quaternion ownRotation = rotation * glm::inverse(relativeRotation);
            own.SetRotation(ownRotation);
            own.SetPosition(position - ownRotation * relativePosition);
        }
        // Read back from the transform instead of copying the body's pose, so rounding in the
        // calls above does not look like a move by the game at the next sync.
        primary->lastPosition = carrier.position();
        primary->lastRotation = carrier.rotation();
        primary->poseStamp = 0;
    }
    for (Collider* follower : followers)
    {
        // The step's stamps were taken before the moves above, so each follower's transform is
        // checked afresh.
        SyncPose(*follower, false);
    }
}

} // namespace engine
