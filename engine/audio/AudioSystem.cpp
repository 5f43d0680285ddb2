/*
 * Drives the playing sources once a frame and owns the mixer that holds their voices. OnInput
 * brings pauses up to date, advances the mixer and drops sources with nothing left to play;
 * OnRender then sets volume and pan from the final positions. Both walk the sounding list, which
 * StartVoice fills and Forget or a finished Tick empties. Voice ids are valid only for the mixer
 * that issued them, so swapping the backend has to clear them.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMath.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
std::string AudioFolder(const std::string& contentRoot)
{
    // An empty root stays empty; appending to it would give "/audio", an absolute path.
    return contentRoot.empty() ? std::string() : contentRoot + "/audio";
}

std::string RunningContentRoot()
{
    return Engine::Exists() ? Engine::Get().Options().contentRoot : std::string();
}
} // namespace

AudioSystem::AudioSystem() : AudioSystem(RunningContentRoot()) {}

AudioSystem::AudioSystem(const std::string& contentRoot)
    // Made directly rather than through AudioMixer::Create so that starting an engine logs nothing.
    : mixer(std::make_unique<NullAudioBackend>()), store(AudioFolder(contentRoot))
{
}

AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::Current()
{
    return Engine::Exists() ? Engine::Get().GetSystem<AudioSystem>() : nullptr;
}

NullAudioBackend* AudioSystem::NullBackend() const
{
    return dynamic_cast<NullAudioBackend*>(mixer.get());
}

bool AudioSystem::UseDeviceBackend()
{
    // Already on a device, so a repeated call leaves the playing voices alone.
    if (NullBackend() == nullptr)
    {
        return true;
    }
    std::unique_ptr<AudioMixer> device = AudioMixer::Create(false); // logs the reason when it falls back
    // Create never returns null, so a failed open shows only in the type. The new null backend is
    // thrown away and the current one keeps its voices and levels.
    if (dynamic_cast<NullAudioBackend*>(device.get()) != nullptr)
    {
        return false;
    }
    // Levels move across before the swap, so restarted clips begin at the player's settings.
    device->SetMasterVolume(mixer->MasterVolume());
    device->SetMusicVolume(mixer->MusicVolume());
    device->SetSfxMuted(mixer->IsSfxMuted());
    device->SetMusicMuted(mixer->IsMusicMuted());
    // Voice ids of the old backend mean nothing to the new one (and may name its voices), so every
    // source lets go of them first; then the looping main clips start again on the device.
    std::vector<AudioSource*> restart;
    for (AudioSource* source : sounding)
    {
        // Must be read before DropVoices, which clears main.id.
        if (source->main.id != kNoVoice && source->mainLoops)
        {
            restart.push_back(source);
        }
        source->DropVoices();
    }
    sounding.clear();
    mixer = std::move(device);
    // Runs after the swap because Play starts its voice in the current mixer. It also puts the
    // source back in the list just cleared, which is why a separate vector is walked here.
    for (AudioSource* source : restart)
    {
        source->Play();
    }
    return true;
}

AudioListener* AudioSystem::ActiveListener() const
{
    // The listener enabled last wins; when it is removed, the one enabled before it takes over.
    return listeners.empty() ? nullptr : listeners.back();
}

void AudioSystem::AddListener(AudioListener& listener)
{
    // Removing first keeps each listener in the list once and moves one added again to the back,
    // making it the active one.
    RemoveListener(listener);
    listeners.push_back(&listener);
}

void AudioSystem::RemoveListener(const AudioListener& listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), &listener), listeners.end());
}

void AudioSystem::SyncListenerLevels()
{
    // Any non-finite level counts as silence, even positive infinity, which a plain clamp would
    // turn into full volume.
    const float level = std::isfinite(AudioListener::volume) ? std::clamp(AudioListener::volume, 0.0f, 1.0f) : 0.0f;
    // Called every frame and at each voice start, so an unchanged level skips the backend's pass
    // over its voices.
    if (level != mixer->MasterVolume())
    {
        mixer->SetMasterVolume(level);
    }
}

AudioSystem::Mix AudioSystem::MixOf(const AudioSource& source) const
{
    Mix mix;
    mix.gain = source.mute ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f);
    const AudioListener* listener = ActiveListener();
    // With no listener a positional source is heard flat and centred, not silenced.
    if (listener == nullptr || source.spatialBlend <= 0.0f)
    {
        return mix;
    }
    const Transform* ears = listener->transform();
    const glm::vec3 relative =
        AudioMath::ListenerRelative(ears->position(), ears->rotation(), source.transform()->position());
    // For example, volume 0.8 at distance 8 with minDistance 2 and full blend: the rolloff is 2 /
    // 8 = 0.25, so the gain is 0.2.
    mix.gain *=
        AudioMath::Attenuation(glm::length(relative), source.minDistance, source.maxDistance, source.spatialBlend);
    mix.pan = AudioMath::Pan(relative, source.spatialBlend);
    return mix;
}

VoiceId AudioSystem::StartVoice(AudioSource& source, const AudioClip& clip, bool loop, float volumeScale)
{
    // A voice can start before this frame's OnRender, so the listener level is brought up to date
    // first.
    SyncListenerLevels();
    // The mixer has no pitch control, so pitch is settled by the clip handed to it. Later changes
    // to source.pitch reach only voices started afterwards.
    const AudioClip& played = store.AtPitch(clip, source.pitch);
    const Mix mix = MixOf(source);
    const VoiceId id = mixer->Play(played, mix.gain * volumeScale, mix.pan, loop);
    // A source with several voices is listed once, and one whose voice failed to start isn't
    // added.
    if (id != kNoVoice && std::find(sounding.begin(), sounding.end(), &source) == sounding.end())
    {
        sounding.push_back(&source);
    }
    return id;
}

void AudioSystem::ApplyPause(AudioSource& source)
{
    // Either pause is enough to hold the voices, so ending one while the other is on releases
    // nothing.
    const bool paused = source.isPaused || AudioListener::pause;
    auto apply = [&](AudioSource::SourceVoice& voice)
    {
        // The mixer is told only when the state changes; voice.isPaused remembers what it was last
        // told.
        if (voice.id != kNoVoice && voice.isPaused != paused)
        {
            mixer->SetVoicePaused(voice.id, paused);
            voice.isPaused = paused;
        }
    };
    apply(source.main);
    for (AudioSource::SourceVoice& voice : source.oneShots)
    {
        apply(voice);
    }
}

void AudioSystem::Refresh(AudioSource& source)
{
    const Mix mix = MixOf(source);
    auto apply = [&](const AudioSource::SourceVoice& voice)
    {
        if (voice.id != kNoVoice)
        {
            mixer->SetVoiceVolume(voice.id, mix.gain * voice.volumeScale);
            mixer->SetVoicePan(voice.id, mix.pan);
        }
    };
    apply(source.main);
    for (const AudioSource::SourceVoice& voice : source.oneShots)
    {
        apply(voice);
    }
    ApplyPause(source);
}

bool AudioSystem::Tick(AudioSource& source, float dt)
{
    if (source.main.id != kNoVoice)
    {
        // The ended voice's id is dropped so that later calls can't use it, and time() goes back
        // to 0.
        if (!mixer->IsPlaying(source.main.id))
        {
            source.main = {};
            source.mainElapsed = 0.0f;
        }
        else if (!source.main.isPaused)
        {
            // Counts real seconds without wrapping, even for loops; time() applies the rate and
            // the wrap.
            source.mainElapsed += dt;
        }
    }
    auto& shots = source.oneShots;
    shots.erase(std::remove_if(shots.begin(), shots.end(),
                               [&](const AudioSource::SourceVoice& v) { return !mixer->IsPlaying(v.id); }),
                shots.end());
    return source.main.id != kNoVoice || !shots.empty();
}

void AudioSystem::Forget(const AudioSource& source)
{
    // Does nothing when the source isn't listed, so Stop and the destructor can both call it.
    sounding.erase(std::remove(sounding.begin(), sounding.end(), &source), sounding.end());
}

void AudioSystem::OnInput()
{
    // Unscaled time, so slowing or stopping game time doesn't slow the sound clock.
    const float dt = Time::unscaledDeltaTime();
    // A pause switched on since the last frame already held the sound for the time that passed.
    for (AudioSource* source : sounding)
    {
        ApplyPause(*source);
    }
    // Advanced before the ticks, so voices that end within this step are dropped in the same
    // frame.
    mixer->Advance(dt);
    // Tick must not add to or remove from sounding, since it runs while the list is being
    // compacted; it reports through its result instead.
    std::erase_if(sounding, [&](AudioSource* source) { return !Tick(*source, dt); });
}

void AudioSystem::OnRender()
{
    SyncListenerLevels();
    for (AudioSource* source : sounding)
    {
        Refresh(*source);
    }
}

INK_REGISTER_SYSTEM(AudioSystem, 400);

} // namespace engine
