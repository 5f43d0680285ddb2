#pragma once
// A ball-shaped collider: pickups, projectiles, round props.

#include "engine/physics/Collider.h"

namespace engine
{

class SphereCollider : public Collider
{
    INK_COMPONENT(SphereCollider)
public:
    float radius = 0.5f; ///< metres; scaled by the largest of the object's scale axes

    [[nodiscard]] ShapeDef Shape(const Vector3& scale) const override;
    [[nodiscard]] glm::vec4 ShapeFields() const override;
    static void Reflect(TypeBuilder<SphereCollider>& t);
};

} // namespace engine
