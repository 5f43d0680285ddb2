#pragma once
// An on-screen action button of touch play: a finger going down sends `actionDown` with PRESS and lifting
// it sends `actionUp` with RELEASE to the level's input component. A control that is held (defend) names
// the same action in both. Each finger is its own pointer, so a button works while another finger steers.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace game
{

class InputManager;

class UIButton : public engine::Behaviour
{
    INK_COMPONENT(UIButton)
public:
    /// Sent with PRESS when the button goes down; "" sends nothing.
    std::string actionDown;
    /// Sent with RELEASE when the button is let go; "" sends nothing.
    std::string actionUp;
    /// Found by type until there is one; the button is silent while it is missing.
    engine::Ref<InputManager> inputmanager;

    static void Reflect(engine::TypeBuilder<UIButton>& t);

    void Update() override;
    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
};

} // namespace game
