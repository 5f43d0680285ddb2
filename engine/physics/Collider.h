#pragma once
// Base of the box, capsule and sphere colliders: the shape a scene object has in the physics world. A
// collider under a Rigidbody (on its object, or below it with no nearer Rigidbody) moves with that body;
// without one it is static, and moving its transform teleports it. Each collider is one body of the
// PhysicsSystem's world from its first OnEnable to its OnDestroy; while disabled it is out of the world.
//
// Fields are read at the next physics step (or Physics::SyncTransforms): a changed isTrigger, size, center,
// material, scale or object layer is applied then. `bounds` is always computed from the fields as they are.

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine
{

class Rigidbody;
class PhysicsSystem;

/// How a collider's surface treats what slides or bounces on it. Bullet multiplies the values of the two
/// bodies in contact, so a collider with friction 0 slides along everything (fighters along walls).
struct PhysicsMaterial
{
    float friction = 0.6f;   ///< 0 = ice; around 1 = rubber on concrete
    float bounciness = 0.0f; ///< 0..1: share of the approach speed kept when bouncing off

    bool operator==(const PhysicsMaterial&) const = default;
    static void Reflect(TypeBuilder<PhysicsMaterial>& t);
};

class Collider : public Component
{
public:
    Collider() = default;
    ~Collider() override;

    /// A trigger does not block; it reports every collider entering and leaving it.
    bool isTrigger = false;
    /// Offset of the shape from the object's origin, in the object's local frame (scaled with it).
    Vector3 center{0.0f};
    PhysicsMaterial material;

    /// World-space box around the shape, from the current fields and transform.
    [[nodiscard]] Bounds bounds() const;
    /// The Rigidbody this collider moves with, or nullptr for a static collider.
    [[nodiscard]] Rigidbody* attachedRigidbody() const;

    /// The shape in the object's frame with the object's world scale applied (the body's shape).
    [[nodiscard]] virtual ShapeDef Shape(const Vector3& scale) const = 0;
    /// The fields of this kind of collider that Shape reads besides `center` (unused places 0): a step
    /// that finds them, the center and the scale as they were rebuilds nothing.
    [[nodiscard]] virtual glm::vec4 ShapeFields() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// Registers the fields every collider shares; called from each collider's Reflect.
    template <class T> static void ReflectCollider(TypeBuilder<T>& t)
    {
        t.Field("isTrigger", &Collider::isTrigger);
        t.Field("center", &Collider::center);
        t.Field("material", &Collider::material);
    }

private:
    friend class PhysicsSystem;
    enum class Role : std::uint8_t
    {
        Static,   ///< no rigidbody: moved only by teleport
        Primary,  ///< the body that carries its rigidbody's mass and velocity
        Follower, ///< another collider of a rigidbody: moved to its transform after each step
    };

    BodyId body = kNoBody;
    bool isRegistered = false; ///< in the system's list of enabled colliders
    Role role = Role::Static;
    Rigidbody* attached = nullptr; ///< as last resolved by the system; cleared when that rigidbody leaves
    // What the body was last built from, to spot field changes.
    ShapeDef appliedShape;
    /// The inputs appliedShape was made from; `appliedShapeIsSettled` is false while they cannot be trusted
    /// (never recorded, or a shape that differs from itself: a NaN is compared afresh every step).
    glm::vec4 appliedFields{0.0f};
    Vector3 appliedCenter{0.0f};
    Vector3 appliedScale{1.0f};
    bool appliedShapeIsSettled = false;
    /// The transform's WorldStamp when appliedScale was read (0: read it again). Only for a transform with
    /// a parent: a root's scale is its own field, read as cheaply as a stamp.
    std::uint64_t scaleStamp = 0;
    /// The transform's WorldStamp when lastPosition and lastRotation were read from it (0: read them again;
    /// whatever else writes them clears it). Only for a transform with a parent, as above.
    std::uint64_t poseStamp = 0;
    /// The stamp SyncConfig read this step (0 for a root transform).
    std::uint64_t stepStamp = 0;
    bool appliedTrigger = false;
    int appliedLayer = 0;
    PhysicsMaterial appliedMaterial;
    /// The object's parent when attachments were last decided: moving the object under another parent
    /// may hand it to another rigidbody.
    const Transform* appliedParent = nullptr;
    Vector3 lastPosition{0.0f};
    Quaternion lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace engine
