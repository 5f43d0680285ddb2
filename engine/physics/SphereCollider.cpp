/*
 * Builds a sphere definition from the component's fields and the object's scale.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace engine
{

INK_REGISTER_COMPONENT(SphereCollider)

ShapeDef SphereCollider::Shape(const Vector3& scale) const
{
    ShapeDef shape;
    shape.type = ShapeType::Sphere;
    // Magnitudes, so mirroring counts: radius 0.5 at scale (-3, 1, 2) gives 1.5.
    shape.radius = radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    // Signs stay here, so a mirrored object mirrors its offset.
    shape.center = center * scale;
    return shape;
}

glm::vec4 SphereCollider::ShapeFields() const
{
    return {radius, 0.0f, 0.0f, 0.0f};
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t)
{
    ReflectCollider(t);
    t.NonNegativeField("radius", &SphereCollider::radius);
}

} // namespace engine
