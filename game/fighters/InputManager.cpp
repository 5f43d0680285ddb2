#include "game/fighters/InputManager.h"

#include "engine/core/Engine.h"
#include "engine/platform/InputActions.h"

#include <glm/geometric.hpp>

namespace game
{

INK_REGISTER_COMPONENT(InputManager)

InputManager::ActionEvent InputManager::onInputEvent;
InputManager::DirectionInputEvent InputManager::onDirectionInputEvent;
bool InputManager::defendKeyDown = false;

namespace
{
/// Shorter stick vectors count as centred: normalising them would only amplify noise (or divide by 0).
constexpr float kMinDirectionLength = 1e-5f;

engine::InputActions* PlatformActions()
{
    return engine::Engine::Exists() ? engine::Engine::Get().GetSystem<engine::InputActions>() : nullptr;
}
} // namespace

void InputControl::Reflect(engine::TypeBuilder<InputControl>& t)
{
    t.Field("Action", &InputControl::Action);
    t.Field("inputType", &InputControl::inputType);
    t.Field("key", &InputControl::key);
}

void InputManager::Reflect(engine::TypeBuilder<InputManager>& t)
{
    t.Field("inputType", &InputManager::inputType);
    t.Field("keyBoardControls", &InputManager::keyBoardControls);
    t.Field("joypadControls", &InputManager::joypadControls);
}

engine::Vector2 InputManager::SafeNormalize(engine::Vector2 v)
{
    const float length = glm::length(v);
    // The negated test also turns NaN into a centred stick.
    if (!(length >= kMinDirectionLength))
    {
        return engine::Vector2(0.0f);
    }
    return v / length;
}

void InputManager::OnTouchScreenInputEvent(const std::string& action, BUTTONSTATE buttonState)
{
    onInputEvent.Raise(action, buttonState);
    if (action == "Defend")
    {
        defendKeyDown = buttonState == BUTTONSTATE::PRESS;
    }
}

void InputManager::OnTouchScreenJoystickEvent(engine::Vector2 joystickDir)
{
    DirectionEvent(SafeNormalize(joystickDir), false);
}

void InputManager::DirectionEvent(engine::Vector2 dir, bool doubleTapActive)
{
    if (onDirectionInputEvent.HasSubscribers())
    {
        onDirectionInputEvent.Raise(dir, doubleTapActive);
    }
}

void InputManager::OnEnable()
{
    // Before the first frame Start subscribes, so that a key pressed while the level is being set up is not
    // wiped by Start clearing the defend flag.
    if (hasStarted)
    {
        SubscribeToPlatform();
    }
}

void InputManager::Start()
{
    inputType = INPUTTYPE::TOUCHSCREEN;
    // A release lost in the previous level (its scene went away under a held button) must not start this
    // level defending.
    defendKeyDown = false;
    hasStarted = true;
    SubscribeToPlatform();
}

void InputManager::LateUpdate()
{
    // The keyboard and gamepad report a direction only when it changes, while a finger on the stick keeps
    // reporting as it moves. Repeating a held direction every frame gives them the same feel: the movement's
    // facing, which follows the previous direction event, turns at once, and a released stick still gliding
    // home (it reports (0, 0) every frame from Update) does not cancel a held key.
    const engine::InputActions* actions = PlatformActions();
    if (platformListener != 0 && actions != nullptr)
    {
        const engine::Vector2 held = SafeNormalize(actions->Direction());
        if (held != engine::Vector2(0.0f))
        {
            DirectionEvent(held, false);
        }
    }
}

void InputManager::OnDisable()
{
    if (engine::InputActions* actions = PlatformActions(); actions != nullptr && platformListener != 0)
    {
        actions->RemoveListener(platformListener);
    }
    platformListener = 0;
}

void InputManager::SubscribeToPlatform()
{
    engine::InputActions* actions = PlatformActions();
    if (actions == nullptr || platformListener != 0)
    {
        return;
    }
    platformListener = actions->AddListener([this](const engine::InputActionEvent& e) { OnPlatformInput(e); });
}

void InputManager::OnPlatformInput(const engine::InputActionEvent& event)
{
    switch (event.kind)
    {
    case engine::InputActionEvent::Kind::Press:
        OnTouchScreenInputEvent(event.action, BUTTONSTATE::PRESS);
        break;
    case engine::InputActionEvent::Kind::Release:
        OnTouchScreenInputEvent(event.action, BUTTONSTATE::RELEASE);
        break;
    case engine::InputActionEvent::Kind::Direction:
        // Normalised like the touch stick: every device walks at the same speed.
        OnTouchScreenJoystickEvent(event.direction);
        break;
    }
}

void InputManager::ResetClassWideState()
{
    onInputEvent.Clear();
    onDirectionInputEvent.Clear();
    defendKeyDown = false;
}

} // namespace game
