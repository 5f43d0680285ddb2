#pragma once
// The on-screen stick of touch play: a finger on the stick's area places the knob (clamped to `radius`)
// and sends its direction to the level's input component; a released knob glides back to the centre,
// reporting a (0, 0) direction every frame until it is there. Lives on the "TouchScreenControls" screen.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace game
{

class InputManager;

class UIJoystick : public engine::Behaviour
{
    INK_COMPONENT(UIJoystick)
public:
    /// The knob; anchored at the stick's centre, so its anchored position is its offset.
    engine::Ref<engine::RectTransform> handle;
    /// Largest knob offset from the centre, in anchored-position units.
    float radius = 40.0f;
    /// Fraction of its offset a released knob loses per second.
    float autoReturnSpeed = 8.0f;
    /// The knob is gliding back.
    bool returnToStartPos = false;
    /// The stick's area: its own rectangle, looked up when enabled.
    engine::Ref<engine::RectTransform> parentRect;
    /// Found by type until there is one; the stick is silent while it is missing.
    engine::Ref<InputManager> inputmanager;

    /// The player's stick sensitivity from the settings (the neutral value 3 when none is stored): the knob's
    /// full travel is radius x 3 / sensitivity, so a more sensitive stick reaches full tilt sooner.
    [[nodiscard]] float Travel() const;

    /// The knob offset divided by its travel, or the offset normalised when it is at or beyond radius.
    [[nodiscard]] engine::Vector2 Coordinates() const;

    static void Reflect(engine::TypeBuilder<UIJoystick>& t);

    void OnEnable() override;
    void Update() override;
    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnDrag(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;

private:
    /// Sensitivity read from the profile when a finger goes down (the settings may change it between touches).
    int sensitivity = 0;
    /// Puts the knob under the pointer, clamped to radius, and returns its offset.
    engine::Vector2 KnobOffset(const engine::PointerEventData& data);
    void Steer(const engine::PointerEventData& data);
};

} // namespace game
