#pragma once
// The game's window on the physics world of the running engine: gravity, the layer collision matrix and the
// scene queries. Each call goes to the engine's PhysicsSystem; with no engine or no physics system the
// queries find nothing. Queries see bodies as of the last physics step plus what has been added, removed,
// enabled or disabled since; Physics::SyncTransforms brings moved transforms and changed fields in first.

#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

#include <limits>
#include <vector>

namespace engine
{

class Collider;
class Rigidbody;
class Transform;

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction
{
    UseGlobal, ///< as Physics::queriesHitTriggers says (true unless changed)
    Ignore,
    Collide,
};

struct RaycastHit
{
    Vector3 point{0.0f};
    Vector3 normal{0.0f};  ///< of the surface hit, pointing out of it
    float distance = 0.0f; ///< metres from the ray's origin
    Collider* collider = nullptr;

    [[nodiscard]] Rigidbody* rigidbody() const;
    [[nodiscard]] Transform* transform() const;
};

class Physics
{
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// Metres per second squared; (0, -9.81, 0) in a fresh engine.
    [[nodiscard]] static Vector3 gravity();
    static void SetGravity(const Vector3& value);
    [[nodiscard]] static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    /// Writes the project's layer matrix (engine::Layers); the world filters with it from now on.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    [[nodiscard]] static bool GetIgnoreLayerCollision(int layerA, int layerB);

    /// Applies moved transforms and changed collider and rigidbody fields to the bodies now, rather than at
    /// the next physics step.
    static void SyncTransforms();

    /// Colliders overlapping the box, in a stable order (the order their bodies were created).
    [[nodiscard]] static std::vector<Collider*>
    OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation = Quat::identity,
               int layerMask = LayerMask::kAll, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    [[nodiscard]] static std::vector<Collider*>
    OverlapSphere(const Vector3& center, float radius, int layerMask = LayerMask::kAll,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// True when a capsule with cap spheres centred on p0 and p1 overlaps any matching collider.
    [[nodiscard]] static bool CheckCapsule(const Vector3& p0, const Vector3& p1, float radius,
                                           int layerMask = LayerMask::kAll,
                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// The first collider along the ray within maxDistance metres; `direction` need not be unit length. A
    /// ray starting inside a collider does not hit that collider. `hit` is written only on a hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    [[nodiscard]] static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                                      int layerMask = LayerMask::kDefaultRaycastLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// A ray from start that stops at end.
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = LayerMask::kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    [[nodiscard]] static bool Linecast(const Vector3& start, const Vector3& end,
                                       int layerMask = LayerMask::kDefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

} // namespace engine
