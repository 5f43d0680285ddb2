#pragma once
// One rigid-body world per scene: bodies made of box, capsule and sphere shapes, fixed steps, layer filtering,
// overlap and ray queries, and the collision/trigger enter and exit events of each step. The PhysicsSystem
// owns the game's world; each collider component maps onto one body through its id.

#include "engine/physics/LayerMatrix.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine
{

/// Names a body of one world. Ids are never reused within a world, so sorting by id is creation order.
using BodyId = std::uint32_t;
inline constexpr BodyId kNoBody = 0;

enum class ShapeType
{
    Box,
    Capsule,
    Sphere,
};

/// One collision shape of a body, placed in the body's local frame.
struct ShapeDef
{
    ShapeType type = ShapeType::Box;
    glm::vec3 halfExtents{0.5f}; ///< box, metres
    float radius = 0.5f;         ///< capsule and sphere, metres
    float height = 2.0f;         ///< capsule along local Y, total height including both caps, metres
    glm::vec3 center{0.0f};      ///< offset from the body's origin, metres
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// Everything a body is made from. A mass of 0 makes a static body: a collider without a rigidbody.
struct BodyDef
{
    std::vector<ShapeDef> shapes;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float mass = 0.0f; ///< kilograms; 0 = static
    bool isKinematic = false;
    bool useGravity = true;
    glm::bvec3 freezeRotation{false}; ///< per world axis: no angular motion about it
    float friction = 0.6f;
    float restitution = 0.0f;
    bool isTrigger = false; ///< no contact response; overlaps are still reported as trigger events
    bool isEnabled = true;  ///< a disabled body is out of the simulation and of every query
    int layer = 0;          ///< 0..31
    /// Bodies sharing a non-zero group never touch each other and report no pairs (the colliders of one
    /// rigidbody); 0 is no group.
    std::uint32_t group = 0;
    void* user = nullptr; ///< not owned; handed back in hits and events (the collider component)
};

struct RayHit
{
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f}; ///< surface normal at the hit, pointing out of the body hit
    float distance = 0.0f;  ///< metres from the ray's origin
    BodyId body = kNoBody;
    void* user = nullptr;
};

/// A pair of bodies that started or stopped touching during the last step. `a` has the lower id.
struct ContactEvent
{
    BodyId a = kNoBody;
    BodyId b = kNoBody;
    void* userA = nullptr;
    void* userB = nullptr;
    bool isTrigger = false; ///< at least one of the two is a trigger
    glm::vec3 point{0.0f};  ///< collisions: the deepest contact point (for exits: the last one seen)
    glm::vec3 normal{0.0f}; ///< collisions: contact normal pointing from b towards a
};

class PhysicsWorld
{
public:
    /// The most threads a world steps on.
    static constexpr int kMaxThreads = 8;

    /// A world stepping on DefaultThreadCount() threads.
    explicit PhysicsWorld(const LayerMatrix& matrix = LayerMatrix::FromLayers());
    /// One thread is Bullet's serial world; more spread the contact tests, the per-body loops and the solve of
    /// a large island over that many threads (the caller's included). Results depend on the inputs and on
    /// whether there is more than one thread, never on the threads' timing.
    PhysicsWorld(const LayerMatrix& matrix, int threadCount);
    [[nodiscard]] int ThreadCount() const;
    /// The thread count of new worlds: SetDefaultThreadCount's, else INKFIST_PHYSICS_THREADS, else the
    /// machine's cores minus one, at most 4.
    [[nodiscard]] static int DefaultThreadCount();
    /// 0 goes back to the environment's or the machine's count.
    static void SetDefaultThreadCount(int threadCount);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void SetGravity(const glm::vec3& gravity);
    [[nodiscard]] glm::vec3 Gravity() const;
    /// Applies to every body at once; pairs that stop colliding produce exit events at the next step.
    void SetLayerMatrix(const LayerMatrix& matrix);
    [[nodiscard]] const LayerMatrix& Matrix() const;

    /// Advances exactly one step of `dt` seconds (no substeps, no interpolation), then recomputes the
    /// touching pairs and the enter/exit lists: Simulate, then FindContacts. Must not be called from inside
    /// a query or event handler.
    void Step(float dt);
    /// The two halves of Step, for a caller that moves bodies following others in between.
    void Simulate(float dt);
    void FindContacts();

    /// Returns kNoBody and logs an error for a bad definition (no shapes, a negative or non-finite size or
    /// mass, a layer outside 0..31).
    [[nodiscard]] BodyId CreateBody(const BodyDef& def);
    /// Removes the body at once. It produces no exit events: its pairs are dropped from the tracked set and
    /// from the current enter/exit lists, so no event ever names a destroyed body. Unknown ids are ignored.
    void DestroyBody(BodyId id);
    [[nodiscard]] bool Exists(BodyId id) const;
    [[nodiscard]] std::size_t BodyCount() const;

    /// Body origin in world space (the shapes' centers are offsets from it). Setting teleports: no sweep.
    [[nodiscard]] glm::vec3 Position(BodyId id) const;
    [[nodiscard]] glm::quat Rotation(BodyId id) const;
    /// Position and Rotation in one look-up (the same values); both untouched for an unknown id.
    void Pose(BodyId id, glm::vec3& position, glm::quat& rotation) const;
    void SetPosition(BodyId id, const glm::vec3& position);
    void SetRotation(BodyId id, const glm::quat& rotation);
    /// Both at once: one teleport. A kinematic body moved so is swept by the next step (it pushes).
    void SetPose(BodyId id, const glm::vec3& position, const glm::quat& rotation);
    /// Metres per second. A set velocity is what the next Step integrates from.
    [[nodiscard]] glm::vec3 Velocity(BodyId id) const;
    void SetVelocity(BodyId id, const glm::vec3& velocity);
    /// Radians per second about each world axis.
    [[nodiscard]] glm::vec3 AngularVelocity(BodyId id) const;
    void SetAngularVelocity(BodyId id, const glm::vec3& velocity);
    /// Newtons for one step, at the center of mass.
    void AddForce(BodyId id, const glm::vec3& force);

    /// Turns a static body dynamic and back too; a non-positive or non-finite mass is rejected with an error.
    bool SetMass(BodyId id, float mass);
    void SetKinematic(BodyId id, bool isKinematic);
    void SetUseGravity(BodyId id, bool useGravity);
    void SetFreezeRotation(BodyId id, const glm::bvec3& freeze);
    void SetFriction(BodyId id, float friction);
    void SetRestitution(BodyId id, float restitution);
    /// Takes effect for the next step: a body made trigger stops blocking and reports overlaps instead.
    void SetTrigger(BodyId id, bool isTrigger);
    void SetEnabled(BodyId id, bool isEnabled);
    bool SetLayer(BodyId id, int layer);
    void SetGroup(BodyId id, std::uint32_t group);
    void SetUser(BodyId id, void* user);
    /// Rebuilds the body's shapes in place (same id, origin, velocity and pairs); false with an error for a
    /// bad shape list, which leaves the body as it was.
    bool SetShapes(BodyId id, const std::vector<ShapeDef>& shapes);

    [[nodiscard]] bool IsTrigger(BodyId id) const;
    [[nodiscard]] bool IsEnabled(BodyId id) const;
    [[nodiscard]] bool IsKinematic(BodyId id) const;
    [[nodiscard]] float Mass(BodyId id) const;
    [[nodiscard]] int Layer(BodyId id) const;
    [[nodiscard]] void* User(BodyId id) const;
    /// World-space axis-aligned bounds of the body's shapes; both corners are zero for an unknown id.
    void Bounds(BodyId id, glm::vec3& min, glm::vec3& max) const;

    /// Bodies whose shapes overlap the box, sorted by id, written into `out` (cleared first) so a caller
    /// that queries every step can reuse one vector. Only bodies on a layer in `layerMask`; triggers only
    /// when `includeTriggers`. A negative size logs an error and finds nothing.
    void OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation, int layerMask,
                    bool includeTriggers, std::vector<BodyId>& out);
    [[nodiscard]] std::vector<BodyId> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                 const glm::quat& rotation, int layerMask, bool includeTriggers);
    void OverlapSphere(const glm::vec3& center, float radius, int layerMask, bool includeTriggers,
                       std::vector<BodyId>& out);
    [[nodiscard]] std::vector<BodyId> OverlapSphere(const glm::vec3& center, float radius, int layerMask,
                                                    bool includeTriggers);
    /// True when a capsule whose cap spheres are centred on p0 and p1 overlaps any matching body.
    [[nodiscard]] bool CheckCapsule(const glm::vec3& p0, const glm::vec3& p1, float radius, int layerMask,
                                    bool includeTriggers);
    /// The first body the ray meets within maxDistance metres; `direction` need not be unit length.
    /// A ray starting inside a shape does not hit that shape.
    [[nodiscard]] std::optional<RayHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                int layerMask, bool includeTriggers) const;
    [[nodiscard]] std::optional<RayHit> Linecast(const glm::vec3& from, const glm::vec3& to, int layerMask,
                                                 bool includeTriggers) const;

    /// The pairs that began or stopped touching in the last Step, sorted by (a, b). Collisions first need a
    /// contact point within a few millimetres; trigger pairs need overlapping shapes. A body disabled or
    /// moved apart exits at the next Step. Valid until the next Step or DestroyBody.
    [[nodiscard]] const std::vector<ContactEvent>& Enters() const;
    [[nodiscard]] const std::vector<ContactEvent>& Exits() const;
    /// Every pair touching after the last Step, sorted by (a, b).
    [[nodiscard]] const std::vector<ContactEvent>& Touching() const;

    struct Impl;

private:
    static std::atomic<int> defaultThreadCount;
    std::unique_ptr<Impl> impl;
};

} // namespace engine
