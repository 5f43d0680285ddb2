/*
 * Passes presses and releases on to the input manager as named actions. Update searches for the
 * manager every frame until one is found, and touches that arrive before that are dropped, not
 * stored for later.
 */
#include "game/fighters/UIButton.h"

#include "engine/core/Engine.h"
#include "game/fighters/InputManager.h"

namespace game
{

INK_REGISTER_COMPONENT(UIButton)

void UIButton::Reflect(engine::TypeBuilder<UIButton>& t)
{
    t.Field("actionDown", &UIButton::actionDown);
    t.Field("actionUp", &UIButton::actionUp);
    t.Field("inputmanager", &UIButton::inputmanager);
}

void UIButton::Update()
{
    if (!inputmanager)
    {
        inputmanager = engine::FindObjectOfType<InputManager>();
    }
}

void UIButton::OnPointerDown(const engine::PointerEventData&)
{
    if (inputmanager && !actionDown.empty())
    {
        inputmanager->OnTouchScreenInputEvent(actionDown, BUTTONSTATE::PRESS);
    }
}

void UIButton::OnPointerUp(const engine::PointerEventData&)
{
    // Press and release are tested separately, so a button may name just one of the two.
    if (inputmanager && !actionUp.empty())
    {
        inputmanager->OnTouchScreenInputEvent(actionUp, BUTTONSTATE::RELEASE);
    }
}

} // namespace game
