#pragma once
// A pressable button: a press and release over it while it is interactable fires onClick, whose bindings
// come from the content file and whose listeners code adds.

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine
{

class Button : public Selectable
{
    INK_COMPONENT(Button)
public:
    UiEvent<> onClick;
    /// Pressed by the back key (Esc, a gamepad's B) while it is on the front panel: a back or close button.
    bool isCancel = false;

    void OnPointerClick(const PointerEventData& data) override;
    static void Reflect(TypeBuilder<Button>& t);
};

} // namespace engine
