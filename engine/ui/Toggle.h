#pragma once
// An on/off switch. A click flips it; in a ToggleGroup switching one on switches the others off first, so
// the toggle switched on reports last. Its graphic (a check mark) shows while it is on.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine
{

class ToggleGroup;

class Toggle : public Selectable
{
    INK_COMPONENT(Toggle)
public:
    /// Shown while the toggle is on.
    Ref<Graphic> graphic;
    /// Fires with the new state whenever it changes (an empty binding arg receives it).
    UiEvent<bool> onValueChanged;
    /// Fires on every press of an interactable toggle, after its state has changed (or stayed, for the last
    /// toggle of a group that is on): a choice made again, which onValueChanged does not report.
    UiEvent<> onClick;

    [[nodiscard]] bool isOn() const { return on; }
    /// Changes the state and fires onValueChanged when it changed. In a group that does not allow switching
    /// off, the last toggle that is on stays on.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    [[nodiscard]] ToggleGroup* group() const { return toggleGroup.get(); }
    void SetGroup(ToggleGroup* newGroup);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& data) override;
    static void Reflect(TypeBuilder<Toggle>& t);

private:
    void Set(bool value, bool notify);
    void ShowGraphic();
    [[nodiscard]] bool InActiveGroup() const;

    bool on = true;
    Ref<ToggleGroup> toggleGroup;
};

} // namespace engine
