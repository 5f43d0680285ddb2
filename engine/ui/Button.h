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

    void OnPointerClick(const PointerEventData& data) override;
    static void Reflect(TypeBuilder<Button>& t);
};

} // namespace engine
