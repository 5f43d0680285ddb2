/*
 * Ties a collider's component hooks to the physics system and answers questions about its world
 * box and rigidbody. Enabling adds it to the system, disabling removes it, and destruction makes
 * the system forget it. The box is computed afresh from the derived class's Shape and the
 * transform, without consulting the physics body.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

namespace engine
{
namespace
{
PhysicsSystem* System()
{
    // Null when no engine exists, as can happen during teardown, so each caller tests the result.
    return Engine::Exists() ? Engine::Get().GetSystem<PhysicsSystem>() : nullptr;
}

// Half-size of a shape's world box, given the shape's world rotation.
Vector3 WorldExtents(const ShapeDef& shape, const Quaternion& rotation)
{
    switch (shape.type)
    {
    case ShapeType::Box:
    {
        const glm::mat3 turn = glm::mat3_cast(rotation * shape.rotation);
        // With absolute columns, the product sums each box axis's reach along the world axes. A
        // unit half-size box turned 45 degrees about Y reaches about 1.41 on X and Z, and 1 on Y.
        const glm::mat3 spread(glm::abs(turn[0]), glm::abs(turn[1]), glm::abs(turn[2]));
        return spread * shape.halfExtents;
    }
    case ShapeType::Capsule:
    {
        const Vector3 axis = rotation * (shape.rotation * Vec3::up);
        // Height includes the caps, so height 2 with radius 0.5 leaves a half segment of 0.5. The
        // clamp makes a shorter capsule a sphere.
        const float halfSegment = std::max(0.0f, shape.height * 0.5f - shape.radius);
        return glm::abs(axis) * halfSegment + Vector3(shape.radius);
    }
    case ShapeType::Sphere:
        return Vector3(shape.radius);
    }
    return Vector3(0.0f);
}
} // namespace

void PhysicsMaterial::Reflect(TypeBuilder<PhysicsMaterial>& t)
{
    t.Field("friction", &PhysicsMaterial::friction);
    t.Field("bounciness", &PhysicsMaterial::bounciness);
}

Collider::~Collider()
{
    // A collider removed without its hooks (an engine torn down around it) must not leave a body behind
    // pointing at freed memory.
    if (body != kNoBody)
    {
        if (PhysicsSystem* system = System())
        {
            system->ForgetCollider(*this);
        }
    }
}

Bounds Collider::bounds() const
{
    const Transform& t = *transform();
    const ShapeDef shape = Shape(t.lossyScale());
    const Quaternion rotation = t.rotation();
    Bounds box;
    // Shape has already scaled the center, so only rotation and position remain to be applied.
    box.center = t.position() + rotation * shape.center;
    box.extents = WorldExtents(shape, rotation);
    return box;
}

Rigidbody* Collider::attachedRigidbody() const
{
    // The search starts at the collider's own object; an inactive or disabled Rigidbody is passed
    // over and the walk continues upward.
    for (const Transform* t = transform(); t != nullptr; t = t->parent())
    {
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>(); rb != nullptr && rb->isActiveAndEnabled())
        {
            return rb;
        }
    }
    return nullptr;
}

void Collider::OnEnable()
{
    if (PhysicsSystem* system = System())
    {
        system->AddCollider(*this);
    }
}

void Collider::OnDisable()
{
    if (PhysicsSystem* system = System())
    {
        system->RemoveCollider(*this);
    }
}

void Collider::OnDestroy()
{
    if (PhysicsSystem* system = System())
    {
        system->ForgetCollider(*this);
    }
}

} // namespace engine
