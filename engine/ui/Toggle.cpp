/*
 * Holds an on/off state and keeps it in step with a group and a graphic. Clicks and both setters
 * go through Set, which may refuse a change, and otherwise tells the group, updates the graphic
 * and then fires onValueChanged if asked to. Enabling and disabling register and unregister the
 * toggle with its group.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/PointerEventData.h"
#include "engine/ui/ToggleGroup.h"

namespace engine
{

INK_REGISTER_COMPONENT(Toggle)

void Toggle::Reflect(TypeBuilder<Toggle>& t)
{
    t.Base<Selectable>();
    // Bound to the member itself, not to Set, so writing it fires no event; Awake and OnEnable
    // bring the graphic and the group in line.
    t.Field("isOn", &Toggle::on);
    t.Field("group", &Toggle::toggleGroup);
    t.Field("graphic", &Toggle::graphic);
    t.Field("onValueChanged", &Toggle::onValueChanged);
    t.Field("onClick", &Toggle::onClick);
}

void Toggle::Awake()
{
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    if (ToggleGroup* g = toggleGroup.get())
    {
        g->RegisterToggle(*this);
        // The toggle that comes on last wins. Settling the state while a screen opens runs no bindings.
        if (on && InActiveGroup())
        {
            g->NotifyToggleOn(*this, false);
        }
    }
    ShowGraphic();
}

void Toggle::OnDisable()
{
    Selectable::OnDisable();
    if (ToggleGroup* g = toggleGroup.get())
    {
        g->UnregisterToggle(*this);
    }
}

void Toggle::SetGroup(ToggleGroup* newGroup)
{
    if (ToggleGroup* old = toggleGroup.get())
    {
        old->UnregisterToggle(*this);
    }
    toggleGroup = newGroup;
    if (newGroup != nullptr && isActiveAndEnabled())
    {
        newGroup->RegisterToggle(*this);
        if (on && InActiveGroup())
        {
            // Unlike OnEnable, this asks for the other toggles' events to run.
            newGroup->NotifyToggleOn(*this, true);
        }
    }
}

void Toggle::SetIsOn(bool value)
{
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value)
{
    Set(value, false);
}

bool Toggle::InActiveGroup() const
{
    const ToggleGroup* g = toggleGroup.get();
    return g != nullptr && g->isActiveAndEnabled() && isActiveAndEnabled();
}

void Toggle::Set(bool value, bool notify)
{
    if (on == value)
    {
        return;
    }
    // With A on and B off, switching A off finds only A among ActiveToggles, so otherOn stays
    // false and A stays on. The rule is skipped while the toggle or its group is disabled.
    if (!value && InActiveGroup() && !toggleGroup->allowSwitchOff)
    {
        bool otherOn = false;
        for (Toggle* t : toggleGroup->ActiveToggles())
        {
            otherOn = otherOn || t != this;
        }
        if (!otherOn)
        {
            return;
        }
    }
    on = value;
    if (on && InActiveGroup())
    {
        // on is stored before this call, so isOn already gives the new state while the group
        // switches the others off.
        toggleGroup->NotifyToggleOn(*this, notify);
    }
    ShowGraphic();
    if (notify)
    {
        onValueChanged.Invoke(*this, on);
    }
}

void Toggle::ShowGraphic()
{
    if (Graphic* g = graphic.get())
    {
        g->crossFadeAlpha = on ? 1.0f : 0.0f;
    }
}

void Toggle::OnPointerClick(const PointerEventData& data)
{
    if (data.button != PointerEventData::InputButton::Left || !IsInteractable())
    {
        return;
    }
    Set(!on, true);
    onClick.Invoke(*this);
}

} // namespace engine
