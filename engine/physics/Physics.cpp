/*
 * Forwards static calls to the running engine's PhysicsSystem, which is looked up afresh on each
 * call, so no pointer is held across an engine's shutdown. Without a system, setters do nothing
 * and getters and queries return a neutral answer. The layer matrix is the exception: it is read
 * and written in engine::Layers, so it works with no engine at all. The shorter Raycast and
 * Linecast forms funnel into the one Raycast that fills a hit.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine
{
namespace
{
constexpr Vector3 kStandardGravity{0.0f, -9.81f, 0.0f}; // m/s^2

PhysicsSystem* System()
{
    // Exists() is asked before Get(), so these calls can be made before the engine starts or after
    // it has gone.
    return Engine::Exists() ? Engine::Get().GetSystem<PhysicsSystem>() : nullptr;
}
} // namespace

Rigidbody* RaycastHit::rigidbody() const
{
    return collider != nullptr ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const
{
    return collider != nullptr ? collider->transform() : nullptr;
}

Vector3 Physics::gravity()
{
    PhysicsSystem* system = System();
    return system != nullptr ? system->World().Gravity() : kStandardGravity;
}

void Physics::SetGravity(const Vector3& value)
{
    if (PhysicsSystem* system = System())
    {
        system->World().SetGravity(value);
    }
}

bool Physics::queriesHitTriggers()
{
    PhysicsSystem* system = System();
    // Without a system the answer is true, the same default PhysicsSystem starts with.
    return system == nullptr || system->queriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool value)
{
    if (PhysicsSystem* system = System())
    {
        system->SetQueriesHitTriggers(value);
    }
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    // Layers is written first because the world's matrix is then rebuilt from it. Pushing it at
    // once lets queries made before the next step filter with the new pair.
    Layers::SetCollides(layerA, layerB, !ignore);
    if (PhysicsSystem* system = System())
    {
        system->World().SetLayerMatrix(LayerMatrix::FromLayers());
    }
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB)
{
    return !Layers::Collides(layerA, layerB);
}

void Physics::SyncTransforms()
{
    if (PhysicsSystem* system = System())
    {
        system->SyncTransforms();
    }
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction triggers)
{
    PhysicsSystem* system = System();
    return system != nullptr ? system->OverlapBox(center, halfExtents, orientation, layerMask, triggers)
                             : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers)
{
    PhysicsSystem* system = System();
    return system != nullptr ? system->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

bool Physics::CheckCapsule(const Vector3& p0, const Vector3& p1, float radius, int layerMask,
                           QueryTriggerInteraction triggers)
{
    PhysicsSystem* system = System();
    return system != nullptr && system->CheckCapsule(p0, p1, radius, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers)
{
    PhysicsSystem* system = System();
    if (system == nullptr)
    {
        return false;
    }
    const std::optional<RaycastHit> found = system->Raycast(origin, direction, maxDistance, layerMask, triggers);
    if (found)
    {
        // Copied only on success, so the caller's previous hit survives a miss.
        hit = *found;
    }
    return found.has_value();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers)
{
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers)
{
    const Vector3 span = end - start;
    const float length = glm::length(span);
    // Written as a negated comparison so that a NaN length is rejected along with zero, where the
    // ray would have no direction.
    if (!(length > 0.0f))
    {
        return false;
    }
    // The span goes in unnormalised and its length becomes the limit: from (0, 0, 0) to (0, 3, 4)
    // the ray stops after 5 metres.
    return Raycast(start, span, hit, length, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask, QueryTriggerInteraction triggers)
{
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers);
}

} // namespace engine
