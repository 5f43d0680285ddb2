#pragma once
// The settings panel of the menu scene: sound, music and colour-effect switches, graphics quality and
// resolution choices, and the screen-shake and vibration switches. Every choice is stored in the profile
// at once; sound and music are heard (or not) at once and quality reaches the renderer from the next frame.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine
{
class AudioSource;
class Toggle;
} // namespace engine

namespace game
{

class Settings : public engine::Behaviour
{
    INK_COMPONENT(Settings)
public:
    engine::Ref<engine::Toggle> AmbientSound;
    engine::Ref<engine::Toggle> AmbientMusic;
    engine::Ref<engine::Toggle> colorEffect;
    engine::Ref<engine::Toggle> lowQualityToggle;
    engine::Ref<engine::Toggle> midQualityToggle;
    engine::Ref<engine::Toggle> highQualityToggle;
    engine::Ref<engine::Toggle> lowResToggle;
    engine::Ref<engine::Toggle> medResToggle;
    engine::Ref<engine::Toggle> highResToggle;
    /// The menu's click; its object is switched off while sound is off.
    engine::Ref<engine::AudioSource> buttonAudioSource;
    /// The menu's music; its object is switched off while music is off.
    engine::Ref<engine::AudioSource> bgMusicAudioSource;
    /// Desktop extras: camera shake in fights and controller rumble.
    engine::Ref<engine::Toggle> screenShakeToggle;
    engine::Ref<engine::Toggle> vibrationToggle;

    static constexpr int LowQuality = 0;
    static constexpr int MidQuality = 3;
    static constexpr int HighQuality = 5;
    static constexpr int LowResolution = 506;
    static constexpr int MediumResolution = 720;
    static constexpr int HighResolution = 1080;

    /// Opening the panel shows what is stored, whichever screen opened it.
    void OnEnable() override;
    /// Redraws every switch from the profile (values outside the sets leave their toggles alone) and
    /// applies sound and music. Toggles are set without firing their bindings.
    void Initialization();
    void Set_AmbientSound();
    void Set_AmbientMusic();
    void Set_ColorEffect();
    /// Click, store, and hand the level to the renderer.
    void SetQualityLevel(int id);
    /// Click and store; the window keeps its size.
    void SetResolution(int id);
    void Set_ScreenShake();
    void Set_Vibration();

    static void Reflect(engine::TypeBuilder<Settings>& t);

private:
    void TurnSound();
    void TurnMusic();
    void Click();
};

} // namespace game
