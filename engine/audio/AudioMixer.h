#pragma once
// The sound output the engine talks to: one-shot and looping voices, one music track, and the player's
// volume settings. Two backends: SdlAudioBackend on a real device, NullAudioBackend when there is no
// device or the run is headless. The AudioSystem owns the mixer; AudioSource components play through it.
// Main thread only.

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>

namespace engine
{

using VoiceId = std::uint32_t;
/// Returned when a voice could not start; every call accepts it and does nothing.
constexpr VoiceId kNoVoice = 0;

class AudioMixer
{
public:
    static constexpr int kMaxVoices = 32; // simultaneous sound effects, music not counted

    AudioMixer() = default;
    virtual ~AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// Opens the device backend unless `headless`; falls back to the null backend (logging one line) when
    /// no device opens. Never returns null.
    [[nodiscard]] static std::unique_ptr<AudioMixer> Create(bool headless);

    /// Starts the clip; volume 0..1, pan -1 (left) .. 1 (right). The clip's samples must stay alive while
    /// it plays (clips share their buffer, so keeping any copy is enough). Returns kNoVoice when no
    /// voice is free.
    virtual VoiceId Play(const AudioClip& clip, float volume, float pan, bool loop) = 0;
    /// Stops a voice; unknown or finished voices are ignored.
    virtual void Stop(VoiceId voice) = 0;
    virtual void StopAll() = 0;
    virtual void SetVoiceVolume(VoiceId voice, float volume) = 0;
    virtual void SetVoicePan(VoiceId voice, float pan) = 0;
    /// Holds a voice where it is (paused) or lets it go on; a paused voice still counts as playing and
    /// keeps its place among the kMaxVoices.
    virtual void SetVoicePaused(VoiceId voice, bool paused) = 0;
    [[nodiscard]] virtual bool IsPlaying(VoiceId voice) const = 0;

    /// Plays the clip as the looping music track, replacing any music playing.
    virtual void PlayMusic(const AudioClip& clip, float volume) = 0;
    virtual void StopMusic() = 0;
    [[nodiscard]] virtual bool IsMusicPlaying() const = 0;

    /// Moves the backend's clock by dt real seconds; only the null backend uses it (a device keeps its own
    /// time), so the frame loop can call it on any backend.
    virtual void Advance(float dt) { (void)dt; }

    /// Overall level 0..1, applied to every voice and the music.
    void SetMasterVolume(float volume);
    /// Music level 0..1, on top of the volume given to PlayMusic.
    void SetMusicVolume(float volume);
    void SetSfxMuted(bool muted);
    void SetMusicMuted(bool muted);
    [[nodiscard]] float MasterVolume() const { return masterVolume; }
    [[nodiscard]] float MusicVolume() const { return musicVolume; }
    [[nodiscard]] bool IsSfxMuted() const { return isSfxMuted; }
    [[nodiscard]] bool IsMusicMuted() const { return isMusicMuted; }

protected:
    /// Gain every voice is multiplied by: master level, 0 when effects are muted.
    [[nodiscard]] float SfxGain() const { return isSfxMuted ? 0.0f : masterVolume; }
    /// Gain the music track is multiplied by.
    [[nodiscard]] float MusicGain() const { return isMusicMuted ? 0.0f : masterVolume * musicVolume; }
    /// Called after any level or mute change so the backend can re-apply gains to what is playing.
    virtual void ApplyLevels() = 0;

private:
    float masterVolume = 1.0f;
    float musicVolume = 1.0f;
    bool isSfxMuted = false;
    bool isMusicMuted = false;
};

} // namespace engine
