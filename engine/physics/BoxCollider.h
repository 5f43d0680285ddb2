#pragma once
// A box-shaped collider, aligned with its object's axes. Area walls, floors, props and hit volumes.

#include "engine/physics/Collider.h"

namespace engine
{

class BoxCollider : public Collider
{
    INK_COMPONENT(BoxCollider)
public:
    /// Full edge lengths in the object's local frame, metres (scaled with the object).
    Vector3 size{1.0f};

    [[nodiscard]] ShapeDef Shape(const Vector3& scale) const override;
    [[nodiscard]] glm::vec4 ShapeFields() const override;
    static void Reflect(TypeBuilder<BoxCollider>& t);
};

} // namespace engine
