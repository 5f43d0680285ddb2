#pragma once
// A capsule standing along its object's Y axis: the body of every fighter. `height` counts both caps, so a
// height below twice the radius is a sphere.

#include "engine/physics/Collider.h"

namespace engine
{

class CapsuleCollider : public Collider
{
    INK_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f; ///< metres; scaled by the larger of the object's X and Z scale
    float height = 2.0f; ///< metres from the bottom of one cap to the top of the other; scaled by Y

    [[nodiscard]] ShapeDef Shape(const Vector3& scale) const override;
    [[nodiscard]] glm::vec4 ShapeFields() const override;
    static void Reflect(TypeBuilder<CapsuleCollider>& t);
};

} // namespace engine
