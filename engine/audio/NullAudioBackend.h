#pragma once
// The mixer used when there is no audio device and in headless runs: it plays nothing but keeps the
// book on every voice (clip, level, pan, position) on a clock moved by Advance, so tests can ask what
// is playing. Voices end when their clip's length has passed; looping voices run until stopped.

#include "engine/audio/AudioMixer.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

/// What the null backend knows about one voice.
struct NullVoice
{
    std::string clipName;
    std::uint32_t clipId = 0;
    float length = 0.0f;  // seconds
    float elapsed = 0.0f; // seconds into the clip (wraps for loops)
    float volume = 1.0f;  // as given to Play / SetVoiceVolume
    float pan = 0.0f;
    bool loop = false;
    bool paused = false; // a paused voice's clock stands still
};

class NullAudioBackend : public AudioMixer
{
public:
    VoiceId Play(const AudioClip& clip, float volume, float pan, bool loop) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetVoicePan(VoiceId voice, float pan) override;
    void SetVoicePaused(VoiceId voice, bool paused) override;
    [[nodiscard]] bool IsPlaying(VoiceId voice) const override;

    void PlayMusic(const AudioClip& clip, float volume) override;
    void StopMusic() override;
    [[nodiscard]] bool IsMusicPlaying() const override { return music.has_value(); }

    /// Moves every voice that is not paused forward by dt seconds and drops the one-shots that have finished.
    void Advance(float dt) override;

    /// The voice while it plays; empty once it has finished or been stopped.
    [[nodiscard]] std::optional<NullVoice> Voice(VoiceId voice) const;
    /// Names of the clips playing now, in the order they started.
    [[nodiscard]] std::vector<std::string> PlayingClipNames() const;
    [[nodiscard]] int PlayingCount() const { return static_cast<int>(voices.size()); }
    /// Level the voice would reach the speakers at: its volume times master, 0 when effects are muted.
    [[nodiscard]] float EffectiveVolume(VoiceId voice) const;
    /// The music track while it plays.
    [[nodiscard]] std::optional<NullVoice> Music() const { return music; }
    /// Level the music would reach the speakers at.
    [[nodiscard]] float EffectiveMusicVolume() const;

protected:
    void ApplyLevels() override {}

private:
    std::map<VoiceId, NullVoice> voices; // ids only grow, so map order is start order
    std::optional<NullVoice> music;
    VoiceId nextVoice = 1;
};

} // namespace engine
