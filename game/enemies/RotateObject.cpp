/*
 * Turns a model as one pointer drags over this element. The first pointer down claims the gesture
 * and fixes its origin, drags by that pointer rotate the target, and its release frees the element
 * for the next one.
 */
#include "game/enemies/RotateObject.h"

#include "engine/ui/PointerEventData.h"

#include <glm/geometric.hpp>

namespace game
{

void RotateObject::Reflect(engine::TypeBuilder<RotateObject>& t)
{
    t.Field("whatToRotate", &RotateObject::whatToRotate)
        .Field("smoothing", &RotateObject::smoothing)
        .Field("origin", &RotateObject::origin)
        .Field("direction", &RotateObject::direction)
        .Field("touched", &RotateObject::touched)
        .Field("pointerID", &RotateObject::pointerID)
        .Operation("SetWhatToRotate", &RotateObject::SetWhatToRotate);
}

INK_REGISTER_COMPONENT(RotateObject)

void RotateObject::Awake()
{
    direction = engine::Vector2(0.0f);
    touched = false;
}

void RotateObject::SetWhatToRotate(engine::Transform* target)
{
    whatToRotate = target;
}

void RotateObject::OnPointerDown(const engine::PointerEventData& eventData)
{
    // A second finger must not replace the origin or the pointer of the gesture under way.
    if (touched)
    {
        return;
    }
    touched = true;
    pointerID = eventData.pointerId;
    origin = eventData.position;
}

void RotateObject::OnDrag(const engine::PointerEventData& eventData)
{
    if (!touched || eventData.pointerId != pointerID)
    {
        return;
    }
    // Measured from the starting point, not from the previous event.
    const engine::Vector2 offset = eventData.position - origin;
    // A pointer back on its starting point has no direction.
    direction = glm::length(offset) > 1e-5f ? glm::normalize(offset) : engine::Vector2(0.0f);
    if (!whatToRotate)
    {
        return;
    }
    // World-axis turns about the model's own position: only its rotation changes.
    engine::Transform& model = *whatToRotate;
    // The direction has unit length, so distance does not affect the turn: an offset of (3, 4)
    // becomes (0.6, 0.8), and a smoothing of 2 gives angles of -0.3 and 0.4 per drag event.
    const engine::Quaternion turnUp = engine::Quat::AngleAxis(-(direction.x / smoothing), engine::Vec3::up);
    // Multiplying on the left turns about the world axis; on the right it would turn about the
    // model's own.
    model.SetRotation(turnUp * model.rotation());
    const engine::Quaternion turnForward = engine::Quat::AngleAxis(direction.y / smoothing, engine::Vec3::forward);
    model.SetRotation(turnForward * model.rotation());
}

void RotateObject::OnPointerUp(const engine::PointerEventData& eventData)
{
    // Lifting another finger leaves the gesture running.
    if (eventData.pointerId != pointerID)
    {
        return;
    }
    direction = engine::Vector2(0.0f);
    touched = false;
}

} // namespace game
