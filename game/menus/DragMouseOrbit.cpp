/*
 * Rebuilds the object's position and rotation around a target in each LateUpdate. Drag input adds
 * to two turning speeds, the speeds add to yaw and pitch, and the scroll axis changes the
 * distance; the pose is then computed afresh from those values. The speeds fade a little at the
 * end of the frame, which carries the turn on after the drag.
 */
#include "game/menus/DragMouseOrbit.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/ui/DragAxes.h"

#include <algorithm>

namespace game
{

namespace
{
/// The drag axes are per frame; this turns them into degrees of turning speed.
constexpr float kAxisToDegrees = 0.02f;
/// Metres of distance one unit of the scroll axis zooms.
constexpr float kScrollToMetres = 5.0f;
} // namespace

void DragMouseOrbit::SetTarget(engine::Transform* target)
{
    targetToLook = target;
}

float DragMouseOrbit::ClampAngle(float angle, float min, float max)
{
    // Only one turn is taken off: 370 becomes 10, while 725 becomes 365 and is then cut to max.
    if (angle < -360.0f)
    {
        angle += 360.0f;
    }
    if (angle > 360.0f)
    {
        angle -= 360.0f;
    }
    return std::clamp(angle, min, max);
}

void DragMouseOrbit::Start()
{
    const engine::Vector3 angles = engine::Quat::ToEuler(transform()->rotation());
    rotationYAxis = angles.y;
    // ToEuler reads 0..360; a camera looking down a little should start at a small positive pitch.
    rotationXAxis = angles.x > 180.0f ? angles.x - 360.0f : angles.x;
    // The fading in LateUpdate runs on deltaTime, so a time scale of 0 would leave the turning
    // speeds undiminished.
    engine::Time::SetTimeScale(1.0f);
}

void DragMouseOrbit::LateUpdate()
{
    engine::Transform* target = targetToLook.get();
    // Without a target the camera keeps its pose, and drag input is not gathered.
    if (target == nullptr)
    {
        return;
    }
    // Yaw speed grows with distance, pitch speed does not. With speed 120, distance 5 and an axis
    // value of 0.1, yaw gains 1.2 degrees per frame and pitch 0.24.
    velocityX += xSpeed * engine::DragAxes::GetAxis("Mouse X") * distance * kAxisToDegrees;
    velocityY += ySpeed * engine::DragAxes::GetAxis("Mouse Y") * kAxisToDegrees;
    rotationYAxis += velocityX;
    rotationXAxis -= velocityY;
    rotationXAxis = ClampAngle(rotationXAxis, yMinLimit, yMaxLimit);
    const engine::Quaternion rotation = engine::Quat::Euler(rotationXAxis, rotationYAxis, 0.0f);
    distance = std::clamp(distance - engine::DragAxes::GetAxis("Mouse ScrollWheel") * kScrollToMetres, distanceMin,
                          distanceMax);
    const engine::Vector3 centre = target->position();
    float shownDistance = distance;
    engine::RaycastHit hit;
    // The offset points backwards along the view direction, so the camera faces the target from
    // any angle.
    if (engine::Physics::Linecast(centre, centre + rotation * engine::Vector3(0.0f, 0.0f, -distance), hit))
    {
        // In front of the obstacle for this frame only: the zoom the player chose stays.
        shownDistance = hit.distance;
    }
    transform()->SetRotation(rotation);
    transform()->SetPosition(centre + rotation * engine::Vector3(0.0f, 0.0f, -shownDistance));
    const float damping = engine::Time::deltaTime() * smoothTime;
    velocityX = engine::Mathf::Lerp(velocityX, 0.0f, damping);
    velocityY = engine::Mathf::Lerp(velocityY, 0.0f, damping);
}

void DragMouseOrbit::Reflect(engine::TypeBuilder<DragMouseOrbit>& t)
{
    using D = DragMouseOrbit;
    t.Field("targetToLook", &D::targetToLook)
        .Field("distance", &D::distance)
        .Field("xSpeed", &D::xSpeed)
        .Field("ySpeed", &D::ySpeed)
        .Field("yMinLimit", &D::yMinLimit)
        .Field("yMaxLimit", &D::yMaxLimit)
        .Field("distanceMin", &D::distanceMin)
        .Field("distanceMax", &D::distanceMax)
        .Field("smoothTime", &D::smoothTime)
        .Field("rotationYAxis", &D::rotationYAxis)
        .Field("rotationXAxis", &D::rotationXAxis)
        .Field("velocityX", &D::velocityX)
        .Field("velocityY", &D::velocityY);
}

INK_REGISTER_COMPONENT(DragMouseOrbit)

} // namespace game
