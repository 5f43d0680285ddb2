/*
 * Keeps the lists of colliders and rigidbodies, runs the fixed step and answers spatial queries
 * with components instead of body ids. A collider stays in known from the creation of its body
 * until it is forgotten, but is in colliders only while enabled. Changes in registration just
 * raise attachmentsDirty; the next sync works out who carries or follows whom. Each body's user
 * pointer is its Collider, which is how query results find their way back. Queries do not sync
 * first, so they see the bodies as they were last brought up to date.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine
{

INK_REGISTER_SYSTEM(PhysicsSystem, 100);

PhysicsSystem::PhysicsSystem() : world(std::make_unique<PhysicsWorld>(LayerMatrix::FromLayers())) {}

PhysicsSystem::~PhysicsSystem()
{
    // Components that outlive the system (never the case in a normal shutdown) must not call back into it.
    for (Collider* collider : known)
    {
        // known also covers disabled colliders, which still hold a body id that dies with the
        // world.
        collider->body = kNoBody;
        collider->isRegistered = false;
        collider->attached = nullptr;
    }
    for (Rigidbody* rigidbody : rigidbodies)
    {
        rigidbody->body = kNoBody;
        rigidbody->primary = nullptr;
        rigidbody->isRegistered = false;
    }
}

// The order matters: game changes must reach the bodies before they are simulated, followers are
// moved by WriteBack before contacts are looked for, and events come last so that handlers read
// transforms that already hold the step's result.
void PhysicsSystem::OnFixedStep(float dt)
{
    Sync(dt);
    world->Simulate(dt);
    WriteBack();
    world->FindContacts();
    DeliverEvents();
}

// The first enable builds the body, and later ones wake the body that RemoveCollider left
// disabled. If building fails the collider joins no list and stays unregistered, so another enable
// tries again.
void PhysicsSystem::AddCollider(Collider& collider)
{
    if (collider.isRegistered)
    {
        return;
    }
    const Transform& t = *collider.transform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    if (collider.body == kNoBody)
    {
        BodyDef def;
        def.shapes.push_back(collider.Shape(t.lossyScale()));
        def.position = position;
        def.rotation = rotation;
        def.isTrigger = collider.isTrigger;
        def.friction = collider.material.friction;
        def.restitution = collider.material.bounciness;
        const int layer = collider.gameObject()->layer();
        def.layer = layer >= 0 && layer < LayerMask::kLayerCount ? layer : 0;
        if (def.layer != layer)
        {
            Log::Error("physics", collider.gameObject()->Path() + ": layer " + std::to_string(layer) +
                                      " is outside 0..31; its collider goes on layer 0");
        }
        def.user = &collider;
        collider.body = world->CreateBody(def);
        if (collider.body == kNoBody)
        {
            Log::Error("physics", "collider on " + collider.gameObject()->Path() + " could not be built");
            return;
        }
        collider.appliedShape = def.shapes[0];
        collider.appliedTrigger = def.isTrigger;
        // Keeps the requested layer, not the one used: a collider asking for layer 40 sits on
        // layer 0 but records 40, so SyncConfig does not report it again until the layer changes.
        collider.appliedLayer = layer;
        collider.appliedMaterial = collider.material;
        collider.role = Collider::Role::Static;
        known.push_back(&collider);
    }
    else
    {
        world->SetEnabled(collider.body, true);
        // Sync visits enabled colliders only, so fields changed while this one was disabled are
        // caught up here.
        SyncConfig(collider);
        world->SetPose(collider.body, position, rotation);
    }
    collider.lastPosition = position;
    collider.lastRotation = rotation;
    collider.poseStamp = 0;
    collider.scaleStamp = 0;
    // The applied fields, center and scale are not filled in here, so the next SyncConfig must
    // build the shape instead of comparing against them.
    collider.appliedShapeIsSettled = false;
    collider.appliedParent = t.parent();
    collider.isRegistered = true;
    colliders.push_back(&collider);
    attachmentsDirty = true;
}

// The body is disabled, not destroyed, and the collider stays in known and keeps its attached
// pointer, which ForgetCollider relies on.
void PhysicsSystem::RemoveCollider(Collider& collider)
{
    if (!collider.isRegistered)
    {
        return;
    }
    collider.isRegistered = false;
    std::erase(colliders, &collider);
    std::erase(followers, &collider);
    world->SetEnabled(collider.body, false);
    if (collider.role != Collider::Role::Static)
    {
        // A rigidbody may have lost its carrier; until another is chosen, WriteBack skips it
        // because its primary is no longer registered.
        attachmentsDirty = true;
    }
}

// Velocities have to be read before DestroyBody, and the rigidbody's body id cleared with them, or
// it would go on naming a destroyed body.
void PhysicsSystem::ForgetCollider(Collider& collider)
{
    RemoveCollider(collider);
    if (collider.body == kNoBody)
    {
        return;
    }
    if (Rigidbody* rb = collider.attached; rb != nullptr && rb->primary == &collider)
    {
        // Keep the body's motion for whichever collider carries the rigidbody next.
        rb->storedVelocity = world->Velocity(collider.body);
        rb->storedAngularVelocity = world->AngularVelocity(collider.body);
        rb->primary = nullptr;
        rb->body = kNoBody;
        attachmentsDirty = true;
    }
    world->DestroyBody(collider.body);
    collider.body = kNoBody;
    collider.attached = nullptr;
    collider.role = Collider::Role::Static;
    std::erase(known, &collider);
}

void PhysicsSystem::AddRigidbody(Rigidbody& rigidbody)
{
    if (rigidbody.isRegistered)
    {
        return;
    }
    if (rigidbody.group == 0)
    {
        // The group is handed out once and survives disabling. Numbers start at 1 because 0 marks
        // a collider without a rigidbody in ApplyRole.
        rigidbody.group = nextGroup++;
    }
    rigidbody.isRegistered = true;
    rigidbodies.push_back(&rigidbody);
    attachmentsDirty = true;
}

void PhysicsSystem::RemoveRigidbody(Rigidbody& rigidbody)
{
    if (!rigidbody.isRegistered)
    {
        return;
    }
    rigidbody.isRegistered = false;
    std::erase(rigidbodies, &rigidbody);
    if (rigidbody.body != kNoBody)
    {
        // Saved so that a rigidbody enabled again resumes its motion: ResolveAttachments gives
        // these values to the carrier it picks.
        rigidbody.storedVelocity = world->Velocity(rigidbody.body);
        rigidbody.storedAngularVelocity = world->AngularVelocity(rigidbody.body);
    }
    rigidbody.body = kNoBody;
    rigidbody.primary = nullptr;
    // Its colliders turn static (or join an outer rigidbody) when attachments are next resolved; until then
    // nothing may reach this rigidbody through them.
    for (Collider* collider : known)
    {
        // Searches known, not colliders, so that disabled colliders drop the pointer too.
        if (collider->attached == &rigidbody)
        {
            collider->attached = nullptr;
        }
    }
    attachmentsDirty = true;
}

bool PhysicsSystem::IncludesTriggers(QueryTriggerInteraction triggers) const
{
    return triggers == QueryTriggerInteraction::Collide ||
           (triggers == QueryTriggerInteraction::UseGlobal && hitTriggers);
}

std::vector<Collider*> PhysicsSystem::CollidersOf(const std::vector<BodyId>& found) const
{
    std::vector<Collider*> result;
    result.reserve(found.size());
    for (BodyId id : found)
    {
        // The cast relies on AddCollider having stored a Collider pointer as the body's user;
        // bodies without one are left out of the result.
        if (auto* collider = static_cast<Collider*>(world->User(id)))
        {
            result.push_back(collider);
        }
    }
    return result;
}

std::vector<Collider*> PhysicsSystem::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                 const Quaternion& orientation, int layerMask,
                                                 QueryTriggerInteraction triggers)
{
    // ids is a member reused from call to call, so overlap queries on one system must not run at
    // the same time.
    world->OverlapBox(center, halfExtents, orientation, layerMask, IncludesTriggers(triggers), ids);
    return CollidersOf(ids);
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                    QueryTriggerInteraction triggers)
{
    world->OverlapSphere(center, radius, layerMask, IncludesTriggers(triggers), ids);
    return CollidersOf(ids);
}

bool PhysicsSystem::CheckCapsule(const Vector3& p0, const Vector3& p1, float radius, int layerMask,
                                 QueryTriggerInteraction triggers)
{
    return world->CheckCapsule(p0, p1, radius, layerMask, IncludesTriggers(triggers));
}

std::optional<RaycastHit> PhysicsSystem::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) const
{
    const std::optional<RayHit> found =
        world->Raycast(origin, direction, maxDistance, layerMask, IncludesTriggers(triggers));
    if (!found)
    {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.point = found->point;
    hit.normal = found->normal;
    hit.distance = found->distance;
    hit.collider = static_cast<Collider*>(found->user);
    return hit;
}

} // namespace engine
