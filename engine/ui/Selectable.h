#pragma once
// Base of the widgets a player presses (buttons, toggles, sliders, text fields): the interactable switch and
// the colour tint of the target graphic for the normal, highlighted, pressed and disabled states. Each
// pointer is tracked on its own, so a second finger lifting elsewhere does not end the press of the first.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

#include <array>
#include <utility>
#include <vector>

namespace engine
{

enum class SelectableTransition
{
    None,
    ColorTint,
};

template <> struct EnumNames<SelectableTransition>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, SelectableTransition>, 2> names = {{
        {"None", SelectableTransition::None},
        {"ColorTint", SelectableTransition::ColorTint},
    }};
};

class Selectable : public Component
{
    INK_COMPONENT(Selectable)
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    /// The graphic tinted by the state; the Graphic on the same object when the content file names none.
    Ref<Graphic> targetGraphic;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Fires when a pointer comes over the widget (the first one, while none was over it) and when the
    /// keyboard or gamepad focus moves onto it. A pointer also fires it on a locked widget, so a panel can
    /// preview what a choice not yet open holds.
    UiEvent<> onHighlight;

    enum class State
    {
        Normal,
        Highlighted,
        Pressed,
        Disabled,
    };

    /// interactable, on an active object, under no canvas group that locks it.
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] State CurrentState() const;
    /// Lays the state's colour over the target graphic; the UI calls it before drawing.
    /// groupsAllow is false when a canvas group above locks this widget.
    void ApplyTint(bool groupsAllow);
    /// Runs onHighlight; the UI calls it as the focus arrives.
    void Highlight();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;

    static void Reflect(TypeBuilder<Selectable>& t);

protected:
    /// Pointer ids currently pressed on this widget and currently over it.
    std::vector<int> pressingPointers;
    std::vector<int> hoveringPointers;
};

} // namespace engine
