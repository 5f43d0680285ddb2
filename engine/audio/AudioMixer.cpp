/*
 * Chooses which backend makes the sound and keeps the player's level settings for whichever one is
 * chosen. Each setter stores its value before calling the virtual ApplyLevels, so a backend that
 * reads SfxGain or MusicGain there gets the new level.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine
{

std::unique_ptr<AudioMixer> AudioMixer::Create(bool headless)
{
    if (headless)
    {
        Log::Debug("audio", "headless run: sound goes to the null backend");
        return std::make_unique<NullAudioBackend>();
    }
    std::string reason;
    if (std::unique_ptr<SdlAudioBackend> device = SdlAudioBackend::Open(reason))
    {
        return device;
    }
    Log::Info("audio", "no audio device (" + reason + "); playing silently");
    return std::make_unique<NullAudioBackend>();
}

void AudioMixer::SetMasterVolume(float volume)
{
    masterVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyLevels();
}

void AudioMixer::SetMusicVolume(float volume)
{
    // Multiplied with the master level in MusicGain: master 0.5 and music 0.4 give the track a
    // gain of 0.2.
    musicVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyLevels();
}

void AudioMixer::SetSfxMuted(bool muted)
{
    isSfxMuted = muted;
    ApplyLevels();
}

void AudioMixer::SetMusicMuted(bool muted)
{
    isMusicMuted = muted;
    ApplyLevels();
}

} // namespace engine
