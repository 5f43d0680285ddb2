/*
 * Keeps three things in step: the toggles on screen, the flags in the profile and what is audible.
 * Initialization goes from profile to toggles; the Set_ handlers go the other way, reading the
 * toggle back and storing it. TurnSound and TurnMusic then take the audio object's state from the
 * toggle but the mixer's mutes from the stored flags, so a handler has to store before it calls
 * them. Quality and resolution arrive as a number from the caller instead of being read from their
 * toggles.
 */
#include "game/menus/Settings.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Toggle.h"
#include "game/menus/SoundSwitches.h"
#include "game/profile/PlayerPrefsManager.h"

namespace game
{
namespace
{
using PPM = PlayerPrefsManager;

// An unassigned toggle reads as off, so the handlers need no null checks of their own.
bool IsOn(const engine::Ref<engine::Toggle>& toggle)
{
    return toggle && toggle->isOn();
}

int Flag(bool on)
{
    return on ? PPM::FlagSet : PPM::FlagUnset;
}

void Show(const engine::Ref<engine::Toggle>& toggle, bool on)
{
    if (toggle)
    {
        toggle->SetIsOnWithoutNotify(on);
    }
}

/// Switches exactly one of three toggles on when `value` is one of the three choices; otherwise leaves them.
void ShowChoice(int value, const int (&choices)[3], const engine::Ref<engine::Toggle>* (&toggles)[3])
{
    // With 720 stored, the resolution row matches at i = 1: low goes off, medium on, high off. A
    // stored 900 matches nothing and the three toggles stay as they were.
    for (int i = 0; i < 3; ++i)
    {
        if (value == choices[i])
        {
            for (int j = 0; j < 3; ++j)
            {
                Show(*toggles[j], i == j);
            }
            return;
        }
    }
}
} // namespace

void Settings::Reflect(engine::TypeBuilder<Settings>& t)
{
    t.Field("AmbientSound", &Settings::AmbientSound)
        .Field("AmbientMusic", &Settings::AmbientMusic)
        .Field("colorEffect", &Settings::colorEffect)
        .Field("lowQualityToggle", &Settings::lowQualityToggle)
        .Field("midQualityToggle", &Settings::midQualityToggle)
        .Field("highQualityToggle", &Settings::highQualityToggle)
        .Field("lowResToggle", &Settings::lowResToggle)
        .Field("medResToggle", &Settings::medResToggle)
        .Field("highResToggle", &Settings::highResToggle)
        .Field("buttonAudioSource", &Settings::buttonAudioSource)
        .Field("bgMusicAudioSource", &Settings::bgMusicAudioSource)
        .Field("screenShakeToggle", &Settings::screenShakeToggle)
        .Field("vibrationToggle", &Settings::vibrationToggle)
        .Operation("Initialization", &Settings::Initialization)
        .Operation("Set_AmbientSound", &Settings::Set_AmbientSound)
        .Operation("Set_AmbientMusic", &Settings::Set_AmbientMusic)
        .Operation("Set_ColorEffect", &Settings::Set_ColorEffect)
        .Operation("SetQualityLevel", &Settings::SetQualityLevel)
        .Operation("SetResolution", &Settings::SetResolution)
        .Operation("Set_ScreenShake", &Settings::Set_ScreenShake)
        .Operation("Set_Vibration", &Settings::Set_Vibration);
}

void Settings::OnEnable()
{
    Initialization();
}

void Settings::Initialization()
{
    Show(AmbientSound, PPM::GetAmbientSound() == PPM::FlagSet);
    Show(colorEffect, PPM::GetAmbientColor() == PPM::FlagSet);
    Show(AmbientMusic, PPM::GetAmbientMusic() == PPM::FlagSet);

    // Pointers to the members, in the same order as the choices passed below; ShowChoice pairs the
    // two arrays by index.
    const engine::Ref<engine::Toggle>* resolutions[3] = {&lowResToggle, &medResToggle, &highResToggle};
    ShowChoice(PPM::GetResolution(), {LowResolution, MediumResolution, HighResolution}, resolutions);
    const engine::Ref<engine::Toggle>* qualities[3] = {&lowQualityToggle, &midQualityToggle, &highQualityToggle};
    ShowChoice(PPM::GetQuality(), {LowQuality, MidQuality, HighQuality}, qualities);

    // Shake and vibration are stored as "off" flags, so the test is inverted: whatever is not
    // FlagSet shows the toggle as on.
    Show(screenShakeToggle, PPM::GetScreenShakeOff() != PPM::FlagSet);
    Show(vibrationToggle, PPM::GetVibrationOff() != PPM::FlagSet);

    // Has to follow the Show calls above, because both helpers read the toggles to decide which
    // audio objects are active.
    TurnSound();
    TurnMusic();
}

void Settings::Set_AmbientSound()
{
    // Stored first, since TurnSound ends by setting the mixer from the profile; the other order
    // would apply the previous choice.
    PPM::SetAmbientSound(Flag(IsOn(AmbientSound)));
    TurnSound();
    // After TurnSound: switching sound off has already silenced the click, switching it on lets it play.
    Click();
}

void Settings::Set_AmbientMusic()
{
    PPM::SetAmbientMusic(Flag(IsOn(AmbientMusic)));
    TurnMusic();
    Click();
}

void Settings::Set_ColorEffect()
{
    PPM::SetAmbientColor(Flag(IsOn(colorEffect)));
    Click();
}

void Settings::SetQualityLevel(int id)
{
    Click();
    // The renderer is given the value read back from the profile, not id itself, so it follows
    // what is actually stored.
    PPM::SetQuality(id);
    // Expensive changes (multisampling) are not forced through now; the renderer picks them up next frame.
    engine::QualitySettings::SetQualityLevel(PPM::GetQuality());
}

void Settings::SetResolution(int id)
{
    Click();
    PPM::SetResolution(id);
}

void Settings::Set_ScreenShake()
{
    PPM::SetScreenShakeOff(IsOn(screenShakeToggle) ? PPM::FlagUnset : PPM::FlagSet);
    Click();
}

void Settings::Set_Vibration()
{
    PPM::SetVibrationOff(IsOn(vibrationToggle) ? PPM::FlagUnset : PPM::FlagSet);
    Click();
}

void Settings::TurnSound()
{
    if (buttonAudioSource)
    {
        buttonAudioSource->gameObject()->SetActive(IsOn(AmbientSound));
    }
    // Sets the effects and music mutes together, so calling it from both helpers merely repeats
    // the same result.
    SoundSwitches::ApplyStored();
}

void Settings::TurnMusic()
{
    if (bgMusicAudioSource)
    {
        bgMusicAudioSource->gameObject()->SetActive(IsOn(AmbientMusic));
    }
    SoundSwitches::ApplyStored();
}

void Settings::Click()
{
    // Playing needs an active object, which TurnSound switches off together with the sound toggle.
    if (buttonAudioSource && buttonAudioSource->isActiveAndEnabled())
    {
        buttonAudioSource->Play();
    }
}

INK_REGISTER_COMPONENT(Settings)

} // namespace game
