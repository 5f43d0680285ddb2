#pragma once
// The engine's physics: one PhysicsWorld shared by the active scene and the scene of objects kept across
// loads (a scene's colliders leave it as the scene is torn down). Each fixed step it brings moved
// transforms and changed fields into the bodies, simulates, writes body poses back into the transforms of
// dynamic rigidbodies, moves the colliders that follow them, and then delivers the step's collision and
// trigger events to the enabled components of both objects. Colliders and rigidbodies register themselves
// from their enable/disable/destroy hooks; game code uses the Physics facade.

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine
{

class Collider;
class Rigidbody;

class PhysicsSystem final : public EngineSystem
{
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void OnFixedStep(float dt) override;

    [[nodiscard]] PhysicsWorld& World() { return *world; }
    [[nodiscard]] const PhysicsWorld& World() const { return *world; }

    // From the component hooks. Adding creates the collider's body on its first enable; removing takes it
    // out of the world (its pairs exit at the next step); forgetting destroys it (no exits: the collider
    // is going away and could not be named).
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ForgetCollider(Collider& collider);
    void AddRigidbody(Rigidbody& rigidbody);
    void RemoveRigidbody(Rigidbody& rigidbody);

    /// Brings transforms and fields into the bodies (what every step does first).
    void SyncTransforms();
    [[nodiscard]] bool queriesHitTriggers() const { return hitTriggers; }
    void SetQueriesHitTriggers(bool value) { hitTriggers = value; }

    [[nodiscard]] std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                    const Quaternion& orientation, int layerMask,
                                                    QueryTriggerInteraction triggers);
    [[nodiscard]] std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                       QueryTriggerInteraction triggers);
    [[nodiscard]] bool CheckCapsule(const Vector3& p0, const Vector3& p1, float radius, int layerMask,
                                    QueryTriggerInteraction triggers);
    [[nodiscard]] std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                    int layerMask, QueryTriggerInteraction triggers) const;

private:
    [[nodiscard]] bool IncludesTriggers(QueryTriggerInteraction triggers) const;
    std::vector<Collider*> CollidersOf(const std::vector<BodyId>& ids) const;

    // Bringing state in (PhysicsSystemSync.cpp).
    void Sync(float dt);
    void SyncMatrix();
    void SyncConfig(Collider& collider);
    void SyncRigidbody(Rigidbody& rigidbody, float dt);
    /// With useStepStamp, the transform's stamp taken by SyncConfig this step still holds.
    void SyncPose(Collider& collider, bool useStepStamp);
    /// Decides which rigidbody each collider moves with, and which collider carries each rigidbody.
    void ResolveAttachments();
    void ApplyRole(Collider& collider, Rigidbody* rigidbody, bool isPrimary);
    void ApplyRigidbodySettings(Rigidbody& rigidbody);
    void WriteBack();

    // Reporting (PhysicsSystemEvents.cpp).
    void DeliverEvents();

    std::unique_ptr<PhysicsWorld> world;
    std::vector<Collider*> known;        ///< every collider with a body, enabled or not
    std::vector<Collider*> colliders;    ///< the enabled ones
    std::vector<Collider*> followers;    ///< enabled colliders moved after each step
    std::vector<Rigidbody*> rigidbodies; ///< enabled, parents before children once resolved
    std::vector<BodyId> ids;             ///< query scratch
    std::uint32_t nextGroup = 1;
    bool attachmentsDirty = false;
    bool movedInSync = false; ///< a rigidbody's transform was moved by this step's sync
    bool hitTriggers = true;
};

} // namespace engine
