/*
 * Builds the scaled capsule shape and exposes the radius and height it is made from.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

namespace engine
{

INK_REGISTER_COMPONENT(CapsuleCollider)

ShapeDef CapsuleCollider::Shape(const Vector3& scale) const
{
    ShapeDef shape;
    shape.type = ShapeType::Capsule;
    // The round section takes one factor: radius 0.5 at X 1, Z -3 gives 1.5.
    shape.radius = radius * std::max(std::abs(scale.x), std::abs(scale.z));
    shape.height = height * std::abs(scale.y);
    // No abs here: a negative scale mirrors the offset.
    shape.center = center * scale;
    return shape;
}

glm::vec4 CapsuleCollider::ShapeFields() const
{
    return {radius, height, 0.0f, 0.0f};
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t)
{
    ReflectCollider(t);
    t.NonNegativeField("radius", &CapsuleCollider::radius);
    t.NonNegativeField("height", &CapsuleCollider::height);
}

} // namespace engine
