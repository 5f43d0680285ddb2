#pragma once
// Puts its object under the physics simulation: gravity, velocity, collisions. The body is made from the
// colliders attached to it (see below); after each physics step the body's pose is written back into the
// object's transform, and a transform moved by game code in between teleports the body (game code wins).
//
// Attached colliders are those on this object and on descendants with no nearer Rigidbody. One of them is
// the primary collider, the body that carries the mass and velocity: the first solid collider on this
// object, else the first solid one below it, else the first trigger (a trigger-only body flies through
// everything and reports what it passes). The other attached colliders follow the object they sit on after
// each step; they block and report like any collider but do not add to this body's shape or mass, and the
// colliders of one Rigidbody never touch each other. Fighters (a capsule on the root, trigger boxes on
// children) are exactly this case. A Rigidbody with no enabled collider moves as a point under gravity.

#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"

#include <optional>

namespace engine
{

class Collider;
class PhysicsSystem;

enum class ForceMode
{
    Force,          ///< newtons, spread over one physics step
    Acceleration,   ///< metres per second squared over one physics step, whatever the mass
    Impulse,        ///< newton-seconds, at once
    VelocityChange, ///< metres per second, at once, whatever the mass
};

class Rigidbody : public Component
{
    INK_COMPONENT(Rigidbody)
public:
    /// Kilograms; values below kMinimumMass are simulated as kMinimumMass.
    float mass = 1.0f;
    bool useGravity = true;
    /// Moved only by its transform (or MovePosition): pushes dynamic bodies, is not pushed, ignores gravity.
    bool isKinematic = false;
    /// No rotation from contacts or hits on any axis: fighters never tip over.
    bool freezeRotation = false;

    static constexpr float kMinimumMass = 1e-3f; // kg; a lighter body would turn static in Bullet

    Rigidbody() = default;
    ~Rigidbody() override;

    /// Metres per second. A write is what the next physics step integrates from.
    [[nodiscard]] Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    /// Radians per second about each world axis.
    [[nodiscard]] Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);

    /// The object's world pose (as of the last step, or wherever game code has put it since).
    [[nodiscard]] Vector3 position() const;
    [[nodiscard]] Quaternion rotation() const;
    /// Moves the body there at the next physics step; a kinematic body sweeps there, pushing what it meets.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    /// Changes the velocity at once (Force and Acceleration count as one physics step's worth); no effect
    /// on a kinematic body.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<Rigidbody>& t);

private:
    friend class PhysicsSystem;
    [[nodiscard]] PhysicsSystem* System() const;
    [[nodiscard]] float SimulatedMass() const;

    BodyId body = kNoBody;       ///< the primary collider's body, or none
    Collider* primary = nullptr; ///< as last resolved by the system
    std::uint32_t group = 0;     ///< shared by the bodies of this rigidbody's colliders
    bool isRegistered = false;
    int depth = 0; ///< ancestors above the object: parents are written back first
    // What the primary body was last given, to spot field changes.
    float appliedMass = 0.0f;
    bool appliedKinematic = false;
    bool appliedGravity = true;
    bool appliedFreeze = false;
    /// The velocity while there is no body (before the first step, or with no collider).
    Vector3 storedVelocity{0.0f};
    Vector3 storedAngularVelocity{0.0f};
    /// The velocity just before the last step: what a collision's relative velocity is made of.
    Vector3 velocityBeforeStep{0.0f};
    std::optional<Vector3> pendingPosition;
    std::optional<Quaternion> pendingRotation;
    Collider* candidate = nullptr; ///< scratch of the system while it picks the primary collider
};

} // namespace engine
