#pragma once
// Keeps at most one of its toggles on. Without allowSwitchOff one toggle always stays on: clicking the one
// that is on does nothing, and a group that finds none on switches its first toggle on.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace engine
{

class Toggle;

class ToggleGroup : public Component
{
    INK_COMPONENT(ToggleGroup)
public:
    bool allowSwitchOff = false;

    [[nodiscard]] bool AnyTogglesOn() const;
    /// The enabled toggles of the group that are on.
    [[nodiscard]] std::vector<Toggle*> ActiveToggles() const;
    /// Switches every toggle off, allowSwitchOff or not.
    void SetAllTogglesOff(bool notify = true);

    // Called by the toggles.
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    /// Switches every other toggle off, with their events.
    void NotifyToggleOn(Toggle& toggle, bool notify);
    /// When switching off is not allowed and none is on, the first toggle goes on; of several on, only the
    /// first stays on.
    void EnsureValidState();

    void Start() override;
    static void Reflect(TypeBuilder<ToggleGroup>& t);

private:
    [[nodiscard]] std::vector<Toggle*> Members() const;
    std::vector<Ref<Toggle>> toggles;
};

} // namespace engine
