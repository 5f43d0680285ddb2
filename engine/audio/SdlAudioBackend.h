#pragma once
// The mixer on a real audio device, over SDL2_mixer at 44100 Hz. Channel 0 is reserved for the music
// track; the others carry one-shot and looping voices. Clips are converted once to the device format
// and cached by clip id; the converted buffers live until the backend closes.

#include "engine/audio/AudioMixer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine
{

class SdlAudioBackend : public AudioMixer
{
public:
    /// Opens the default device. Returns null and fills `reason` when no device can be opened.
    [[nodiscard]] static std::unique_ptr<SdlAudioBackend> Open(std::string& reason);
    ~SdlAudioBackend() override;

    VoiceId Play(const AudioClip& clip, float volume, float pan, bool loop) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void SetVoicePan(VoiceId voice, float pan) override;
    void SetVoicePaused(VoiceId voice, bool paused) override;
    [[nodiscard]] bool IsPlaying(VoiceId voice) const override;

    void PlayMusic(const AudioClip& clip, float volume) override;
    void StopMusic() override;
    [[nodiscard]] bool IsMusicPlaying() const override;

protected:
    void ApplyLevels() override;

private:
    struct CachedChunk
    {
        std::vector<std::uint8_t> data; // device-format PCM the chunk points into
        Mix_Chunk* chunk = nullptr;     // owns only the header, never `data`
    };

    static constexpr int kMusicChannel = 0;
    static constexpr int kChannelCount = kMaxVoices + 1;

    SdlAudioBackend(int deviceRate, std::uint16_t deviceFormat, int deviceChannels, bool ownsSubsystem);
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    /// Channel carrying the voice, or -1 when it has finished or was replaced.
    [[nodiscard]] int ChannelOf(VoiceId voice) const;
    void ApplyChannel(int channel) const;

    int deviceRate;
    std::uint16_t deviceFormat;
    int deviceChannels;
    bool ownsSubsystem;
    std::unordered_map<std::uint32_t, CachedChunk> chunks;
    std::array<VoiceId, kChannelCount> channelVoice{};
    std::array<float, kChannelCount> channelVolume{};
    std::array<float, kChannelCount> channelPan{};
    VoiceId nextVoice = 1;
};

} // namespace engine
