/*
 * Refills the stored energy count over time and shows it. Update gathers unscaled seconds in
 * progress, turns full waits into points and writes them to the profile. Redraw reads the profile
 * again and notes the second it showed, so that Update touches the labels only when something
 * visible changes.
 */
#include "game/menus/EnergyMeter.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/profile/PlayerPrefsManager.h"

#include <algorithm>
#include <cmath>

namespace game
{

void EnergyMeter::Reflect(engine::TypeBuilder<EnergyMeter>& t)
{
    t.Field("energyText", &EnergyMeter::energyText)
        .Field("energyFill", &EnergyMeter::energyFill)
        .Field("refillText", &EnergyMeter::refillText)
        .Field("maxEnergy", &EnergyMeter::maxEnergy)
        .NonNegativeField("secondsPerPoint", &EnergyMeter::secondsPerPoint)
        .Operation("Redraw", &EnergyMeter::Redraw);
}

int EnergyMeter::Energy() const
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    return std::clamp(PlayerPrefsManager::GetEnergy(), 0, std::max(0, maxEnergy));
}

float EnergyMeter::SecondsToNextPoint() const
{
    if (Energy() >= maxEnergy)
    {
        return 0.0f;
    }
    return std::max(0.0f, secondsPerPoint - progress);
}

std::string EnergyMeter::FormatWait(float seconds)
{
    // 299.2 seconds round up to 300 and read "5:00"; 61 seconds read "1:01".
    const int whole = std::max(0, static_cast<int>(std::ceil(seconds)));
    const int secondsPart = whole % 60;
    return std::to_string(whole / 60) + ":" + (secondsPart < 10 ? "0" : "") + std::to_string(secondsPart);
}

void EnergyMeter::OnEnable()
{
    Redraw();
}

void EnergyMeter::Update()
{
    const int stored = PlayerPrefsManager::GetEnergy();
    if (stored >= maxEnergy)
    {
        // A full meter gathers nothing: the next point starts its full wait once a point is missing.
        progress = 0.0f;
        // Redraw stores 0 for a full meter, so a meter that has just become full is redrawn once
        // and then left alone.
        if (lastShownSecond != 0)
        {
            Redraw();
        }
        return;
    }
    progress += engine::Time::unscaledDeltaTime();
    // A wait of zero fills the meter at once, and returning here keeps the division below from
    // dividing by zero.
    if (secondsPerPoint <= 0.0f)
    {
        progress = 0.0f;
        PlayerPrefsManager::SetEnergy(maxEnergy);
        Redraw();
        return;
    }
    if (progress >= secondsPerPoint)
    {
        // A long frame may cover several points; a count below zero (a damaged value) refills from zero.
        const int points = static_cast<int>(progress / secondsPerPoint);
        // The remainder counts towards the next point: at 300 seconds per point, 650 gathered
        // seconds give 2 points and leave 50.
        progress -= static_cast<float>(points) * secondsPerPoint;
        const int refilled = std::min(maxEnergy, std::max(0, stored) + points);
        PlayerPrefsManager::SetEnergy(refilled);
        if (refilled >= maxEnergy)
        {
            progress = 0.0f;
        }
        Redraw();
        return;
    }
    // Comparing rounded-up seconds limits the countdown's redraws to about one per second.
    if (static_cast<int>(std::ceil(SecondsToNextPoint())) != lastShownSecond)
    {
        Redraw();
    }
}

void EnergyMeter::Redraw()
{
    const int energy = Energy();
    if (energyText)
    {
        energyText->text = std::to_string(energy) + "/" + std::to_string(maxEnergy);
    }
    if (energyFill)
    {
        energyFill->fillAmount = maxEnergy > 0 ? static_cast<float>(energy) / static_cast<float>(maxEnergy) : 1.0f;
    }
    const float wait = SecondsToNextPoint();
    lastShownSecond = static_cast<int>(std::ceil(wait));
    if (refillText)
    {
        refillText->text = energy >= maxEnergy ? "Full" : "+1 in " + FormatWait(wait);
    }
}

INK_REGISTER_COMPONENT(EnergyMeter)

} // namespace game
