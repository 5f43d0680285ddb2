#pragma once
// The showcase camera of the shop screens: orbits a target point as the player drags (mouse or finger),
// zooms with the wheel or a pinch, keeps turning a little after the drag ends, and never hides behind an
// obstacle between itself and the target.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game
{

class DragMouseOrbit : public engine::Behaviour
{
    INK_COMPONENT(DragMouseOrbit)
public:
    engine::Ref<engine::Transform> targetToLook;
    float distance = 5.0f;
    float xSpeed = 120.0f;
    float ySpeed = 120.0f;
    float yMinLimit = -20.0f; ///< lowest pitch, degrees
    float yMaxLimit = 80.0f;  ///< highest pitch, degrees
    float distanceMin = 0.5f;
    float distanceMax = 15.0f;
    /// How fast the drag's turning speed dies away, per second.
    float smoothTime = 2.0f;
    float rotationYAxis = 0.0f; ///< yaw, degrees
    float rotationXAxis = 0.0f; ///< pitch, degrees
    float velocityX = 0.0f;
    float velocityY = 0.0f;

    void SetTarget(engine::Transform* target);
    /// Wraps an angle once into -360..360, then clamps it to min..max.
    [[nodiscard]] static float ClampAngle(float angle, float min, float max);

    void Start() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<DragMouseOrbit>& t);
};

} // namespace game
