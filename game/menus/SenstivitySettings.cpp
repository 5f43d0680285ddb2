/*
 * Keeps a slider, its number label and the stored sensitivity in step. Enabling the component
 * copies the profile value to both widgets; moving the slider runs Test, which rounds the
 * position, shows it and stores it through PlayerPrefsManager. Each reference is checked before
 * use, so a screen may leave out any of them.
 */
#include "game/menus/SenstivitySettings.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/profile/PlayerPrefsManager.h"

#include <cmath>
#include <string>

namespace game
{
namespace
{
/// Halves go to the even neighbour: 2.5 -> 2, 3.5 -> 4.
int RoundHalfToEven(float v)
{
    const float nearest = std::round(v);
    if (std::fabs(v - std::trunc(v)) == 0.5f)
    {
        // v / 2 ends in .25 or .75 here, so this round never meets a tie itself: 2.5 gives 1.25,
        // then 1, then 2, where std::round alone gives 3.
        return static_cast<int>(2.0f * std::round(v / 2.0f));
    }
    return static_cast<int>(nearest);
}
} // namespace

void SenstivitySettings::OnEnable()
{
    LoadSensitivity();
}

void SenstivitySettings::LoadSensitivity()
{
    const int stored = PlayerPrefsManager::GetSensitivity();
    sen = static_cast<float>(stored);
    // Without notifying: opening the panel must neither click nor store.
    if (slider)
    {
        slider->SetValueWithoutNotify(sen);
    }
    if (settingText)
    {
        settingText->text = std::to_string(stored);
    }
}

void SenstivitySettings::Test()
{
    if (source)
    {
        source->Play();
    }
    if (!slider)
    {
        // With no slider there is no value to take, so the stored one stays.
        return;
    }
    const int value = RoundHalfToEven(slider->value());
    sen = static_cast<float>(value);
    if (settingText)
    {
        settingText->text = std::to_string(value);
    }
    PlayerPrefsManager::SetSensitivity(value);
}

void SenstivitySettings::Reflect(engine::TypeBuilder<SenstivitySettings>& t)
{
    t.Field("settingText", &SenstivitySettings::settingText)
        .Field("sen", &SenstivitySettings::sen)
        .Field("slider", &SenstivitySettings::slider)
        .Field("source", &SenstivitySettings::source)
        .Operation("Test", &SenstivitySettings::Test);
}

INK_REGISTER_COMPONENT(SenstivitySettings)

} // namespace game
