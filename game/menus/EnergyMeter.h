#pragma once
// The energy meter in the menus' top bar: ten points that refill one at a time on a timer. Nothing in
// this game spends energy; the meter shows what a level would cost (the level-details panel shows the
// cost) and refills a profile that holds less than the full ten. Runs on the engine's unscaled clock, so
// a paused or slowed game does not speed up or stall the refill.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace engine
{
class Image;
class Text;
} // namespace engine

namespace game
{

class EnergyMeter : public engine::Behaviour
{
    INK_COMPONENT(EnergyMeter)
public:
    /// "7/10".
    engine::Ref<engine::Text> energyText;
    /// Filled by the share of the ten points held.
    engine::Ref<engine::Image> energyFill;
    /// "Full", or the time to the next point ("+1 in 4:59").
    engine::Ref<engine::Text> refillText;
    int maxEnergy = 10;
    /// Seconds of unscaled engine time per refilled point.
    float secondsPerPoint = 300.0f;

    /// The stored count, clamped to 0..maxEnergy for showing (the stored value itself is left alone).
    [[nodiscard]] int Energy() const;
    /// Seconds until the next point; 0 when full.
    [[nodiscard]] float SecondsToNextPoint() const;
    /// "m:ss" of whole seconds, rounded up so the label never reads 0:00 before the point arrives.
    [[nodiscard]] static std::string FormatWait(float seconds);

    void OnEnable() override;
    void Update() override;
    /// Redraws the labels and the fill from the profile.
    void Redraw();

    static void Reflect(engine::TypeBuilder<EnergyMeter>& t);

private:
    /// Unscaled seconds gathered towards the next point while the meter is not full.
    float progress = 0.0f;
    int lastShownSecond = -1;
};

} // namespace game
