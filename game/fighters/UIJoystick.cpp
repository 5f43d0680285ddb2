/*
 * Turns a finger on the stick into a direction for the input component. Pressing and dragging move
 * the knob, clamp it to the travel and send the direction at once; lifting only sets
 * returnToStartPos, and Update then glides the knob home while sending a zero direction. The
 * travel depends on the sensitivity read at the press.
 */
#include "game/fighters/UIJoystick.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/PointerEventData.h"
#include "game/fighters/InputManager.h"
#include "game/profile/PlayerPrefsManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

namespace game
{

INK_REGISTER_COMPONENT(UIJoystick)

void UIJoystick::Reflect(engine::TypeBuilder<UIJoystick>& t)
{
    t.Field("handle", &UIJoystick::handle);
    t.Field("radius", &UIJoystick::radius);
    t.Field("autoReturnSpeed", &UIJoystick::autoReturnSpeed);
    t.Field("returnToStartPos", &UIJoystick::returnToStartPos);
    t.Field("parentRect", &UIJoystick::parentRect);
    t.Field("inputmanager", &UIJoystick::inputmanager);
}

// A higher sensitivity shortens the travel: with radius 100, a setting of 3 gives 100, 6 gives 50,
// and 10 or more gives 30. Zero or less counts as 3.
float UIJoystick::Travel() const
{
    constexpr int kNeutral = 3; // a fresh profile's sensitivity
    constexpr int kMost = 10;   // past this the knob would hardly move
    const int s = sensitivity <= 0 ? kNeutral : std::min(sensitivity, kMost);
    return radius * static_cast<float>(kNeutral) / static_cast<float>(s);
}

engine::Vector2 UIJoystick::Coordinates() const
{
    if (!handle)
    {
        return engine::Vector2(0.0f);
    }
    const engine::Vector2 offset = handle->anchoredPosition;
    const float travel = Travel();
    // The second test also keeps a zero radius from reaching the division below.
    if (glm::length(offset) >= travel || travel <= 0.0f)
    {
        return InputManager::SafeNormalize(offset);
    }
    return offset / travel;
}

void UIJoystick::OnEnable()
{
    returnToStartPos = true;
    if (handle)
    {
        // The knob's anchored position is read as its offset from the stick's centre.
        handle->transform()->SetParent(transform(), false);
    }
    parentRect = &engine::RectTransform::Ensure(*gameObject());
}

void UIJoystick::Update()
{
    if (!inputmanager)
    {
        inputmanager = engine::FindObjectOfType<InputManager>();
    }
    // False while a finger holds the knob, so the glide does not pull against it.
    if (!returnToStartPos)
    {
        return;
    }
    if (!handle)
    {
        returnToStartPos = false;
        return;
    }
    engine::Vector2& p = handle->anchoredPosition;
    if (glm::length(p) <= std::numeric_limits<float>::denorm_min())
    {
        returnToStartPos = false;
        return;
    }
    // The knob loses autoReturnSpeed x its offset per second. A long frame (speed x frame time of 1 or more)
    // lands it on the centre rather than past it, so it never swings through to the other side.
    const float keep = std::max(0.0f, 1.0f - autoReturnSpeed * engine::Time::deltaTime());
    p *= keep;
    if (inputmanager)
    {
        // Zero goes out on each frame of the glide, so steering stops well before the knob reaches
        // the centre.
        inputmanager->OnTouchScreenJoystickEvent(engine::Vector2(0.0f));
    }
}

engine::Vector2 UIJoystick::KnobOffset(const engine::PointerEventData& data)
{
    if (!handle)
    {
        return engine::Vector2(0.0f);
    }
    // The finger's screen position becomes an anchored offset here, which is what the clamp below
    // works on.
    handle->SetScreenPosition(data.position);
    engine::Vector2 p = handle->anchoredPosition;
    const float travel = Travel();
    if (glm::length(p) > travel)
    {
        p = InputManager::SafeNormalize(p) * travel;
        handle->anchoredPosition = p;
    }
    return p;
}

void UIJoystick::Steer(const engine::PointerEventData& data)
{
    const engine::Vector2 offset = KnobOffset(data);
    if (inputmanager)
    {
        // Only the direction is sent; how far the knob is pushed does not reach the input
        // component.
        inputmanager->OnTouchScreenJoystickEvent(InputManager::SafeNormalize(offset));
    }
}

void UIJoystick::OnPointerDown(const engine::PointerEventData& data)
{
    // Must come before Steer, whose clamp uses it; a setting changed during a drag counts from the
    // next press.
    sensitivity = PlayerPrefsManager::GetSensitivity();
    returnToStartPos = false;
    Steer(data);
}

void UIJoystick::OnDrag(const engine::PointerEventData& data)
{
    Steer(data);
}

void UIJoystick::OnPointerUp(const engine::PointerEventData&)
{
    returnToStartPos = true;
}

} // namespace game
