#pragma once
// What OnCollisionEnter and OnCollisionExit receive: the other side of a contact, seen from the object the
// hook runs on. Valid only during the call; keep Ref<> handles, not these pointers, beyond it.

#include "engine/core/Math.h"

namespace engine
{

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision
{
    Collider* collider = nullptr;     ///< the other collider
    GameObject* gameObject = nullptr; ///< the other collider's object
    Rigidbody* rigidbody = nullptr;   ///< the other collider's rigidbody, or nullptr when it is static
    Transform* transform = nullptr;   ///< the other collider's transform
    /// Where the two surfaces meet, world space. For an exit: the last point seen while touching.
    Vector3 point{0.0f};
    /// Unit normal at that point, pointing from the other collider toward this one.
    Vector3 normal{0.0f};
    /// The other body's velocity minus this body's, just before the step they met in (m/s); a ball falling
    /// onto a static floor reads an upward vector. Static colliders count as still.
    Vector3 relativeVelocity{0.0f};
};

} // namespace engine
