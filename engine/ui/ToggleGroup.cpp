/*
 * Holds the registered toggles and changes them only through their own setters, so each toggle's
 * checks, graphic and events still run. A toggle going on calls NotifyToggleOn, which re-enters
 * Toggle::Set for each other one that is on. Start settles the initial state without events.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine
{

INK_REGISTER_COMPONENT(ToggleGroup)

void ToggleGroup::Reflect(TypeBuilder<ToggleGroup>& t)
{
    t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

void ToggleGroup::Start()
{
    // Every toggle of a freshly built screen has registered by now.
    EnsureValidState();
}

// Returns a separate list, so toggles registering or unregistering from an event do not disturb a
// caller's loop over it.
std::vector<Toggle*> ToggleGroup::Members() const
{
    std::vector<Toggle*> members;
    for (const Ref<Toggle>& r : toggles)
    {
        if (Toggle* t = r.get(); t != nullptr && !t->IsDestroyPending())
        {
            members.push_back(t);
        }
    }
    return members;
}

bool ToggleGroup::AnyTogglesOn() const
{
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> active;
    for (Toggle* t : Members())
    {
        if (t->isOn() && t->isActiveAndEnabled())
        {
            active.push_back(t);
        }
    }
    return active;
}

void ToggleGroup::SetAllTogglesOff(bool notify)
{
    // The rule is lifted during the loop because the last toggle on would refuse to go off, then
    // put back as it was.
    const bool allowed = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* t : Members())
    {
        if (notify)
        {
            t->SetIsOn(false);
        }
        else
        {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::RegisterToggle(Toggle& toggle)
{
    // Dead references are dropped here, and registering twice adds nothing. Registration order
    // matters, since EnsureValidState favours the earliest.
    std::erase_if(toggles, [](const Ref<Toggle>& r) { return !r; });
    if (std::none_of(toggles.begin(), toggles.end(), [&](const Ref<Toggle>& r) { return r.get() == &toggle; }))
    {
        toggles.emplace_back(&toggle);
    }
}

void ToggleGroup::UnregisterToggle(Toggle& toggle)
{
    std::erase_if(toggles, [&](const Ref<Toggle>& r) { return !r || r.get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify)
{
    for (Toggle* t : Members())
    {
        if (t == &toggle || !t->isOn())
        {
            continue;
        }
        if (notify)
        {
            t->SetIsOn(false);
        }
        else
        {
            t->SetIsOnWithoutNotify(false);
        }
    }
}

void ToggleGroup::EnsureValidState()
{
    const std::vector<Toggle*> members = Members();
    if (!allowSwitchOff && !AnyTogglesOn() && !members.empty())
    {
        members.front()->SetIsOnWithoutNotify(true);
    }
    const std::vector<Toggle*> active = ActiveToggles();
    // Index 0 is kept: with three on, the second and third go off, which the first one being on
    // permits.
    for (size_t i = 1; i < active.size(); ++i)
    {
        active[i]->SetIsOnWithoutNotify(false);
    }
}

} // namespace engine
