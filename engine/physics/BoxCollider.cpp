/*
 * Builds the scaled box shape and exposes the size it is made from.
 */
#include "engine/physics/BoxCollider.h"

namespace engine
{

INK_REGISTER_COMPONENT(BoxCollider)

ShapeDef BoxCollider::Shape(const Vector3& scale) const
{
    ShapeDef shape;
    shape.type = ShapeType::Box;
    // A mirrored scale must not give negative extents: size 2 at scale -3 gives 3.
    shape.halfExtents = glm::abs(size * scale) * 0.5f;
    shape.center = center * scale;
    return shape;
}

glm::vec4 BoxCollider::ShapeFields() const
{
    return {size, 0.0f};
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t)
{
    ReflectCollider(t);
    t.NonNegativeField("size", &BoxCollider::size);
}

} // namespace engine
