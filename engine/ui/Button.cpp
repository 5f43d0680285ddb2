/*
 * Turns a left click on an interactable button into an onClick call that passes the button itself;
 * other clicks are dropped without effect.
 */
#include "engine/ui/Button.h"

#include "engine/ui/PointerEventData.h"

namespace engine
{

INK_REGISTER_COMPONENT(Button)

void Button::Reflect(TypeBuilder<Button>& t)
{
    t.Base<Selectable>();
    t.Field("onClick", &Button::onClick);
    t.Field("isCancel", &Button::isCancel);
}

void Button::OnPointerClick(const PointerEventData& data)
{
    if (data.button != PointerEventData::InputButton::Left || !IsInteractable())
    {
        return;
    }
    onClick.Invoke(*this);
}

} // namespace engine
