/*
 * Plays clips through SDL_mixer and tracks which voice sits on which channel. Open prepares the
 * audio subsystem and the device, then hands the real device format to the constructor. Play and
 * PlayMusic fetch a converted chunk from ChunkFor, store level and pan in per-channel arrays, push
 * them with ApplyChannel and start the channel. Later calls name a voice by id, and ChannelOf
 * turns that id back into a channel if it is still sounding. Stored levels stay unscaled, so
 * ApplyLevels can recompute each channel when the shared gains change.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace engine
{
namespace
{
constexpr int kBufferFrames = 1024; // ~23 ms at 44100 Hz: low latency for hits without underruns

/// Sends standard error to /dev/null while it lives. The sound system's libraries print their own
/// complaints there when no device opens (ALSA a dozen lines of them); what went wrong still reaches us
/// through SDL's error text, and the player sees our one line about it instead.
class QuietStandardError
{
public:
    // The redirection covers the whole process, so anything else written to standard error
    // meanwhile is dropped too; keep the object's life short.
    QuietStandardError()
    {
        // Flushing first sends text already buffered to the real standard error rather than to the
        // sink.
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirect only if the original was duplicated, since otherwise the destructor would have
        // nothing to restore.
        if (saved >= 0 && sink >= 0)
        {
            ::dup2(sink, STDERR_FILENO);
        }
        // After dup2, descriptor 2 holds its own reference to the sink, so this one can go.
        if (sink >= 0)
        {
            ::close(sink);
        }
    }
    ~QuietStandardError()
    {
        // Text still buffered must leave while the sink is in place, or it would appear after the
        // restore.
        std::fflush(stderr);
        if (saved >= 0)
        {
            ::dup2(saved, STDERR_FILENO);
            ::close(saved);
        }
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved = -1;
};

// Maps a gain of 0..1 to SDL_mixer's 0..128, so 0.25 gives 32. The lower clamp matters because
// Mix_Volume treats a negative value as a query and changes nothing.
int MixVolume(float gain)
{
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& reason)
{
    // Remembered so that only a subsystem started here is shut down here; one that was already
    // running is left to whoever started it.
    const bool ownsSubsystem = SDL_WasInit(SDL_INIT_AUDIO) == 0;
    // Held in an optional so the silence can end before the function does, on both the failure and
    // the success path.
    std::optional<QuietStandardError> quiet(std::in_place);
    if (ownsSubsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        quiet.reset();
        reason = std::string("audio subsystem: ") + SDL_GetError();
        return nullptr;
    }
    const bool isOpen = Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, kBufferFrames) == 0;
    quiet.reset();
    if (!isOpen)
    {
        reason = std::string("open device: ") + Mix_GetError();
        if (ownsSubsystem)
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        return nullptr;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // The device may not run at the requested settings, so ChunkFor converts to what is reported
    // here.
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(kChannelCount);
    Mix_ReserveChannels(1); // channel 0 never picked for effects: it carries the music
    // The constructor is private, which puts it out of reach of std::make_unique.
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(rate, format, channels, ownsSubsystem));
}

SdlAudioBackend::SdlAudioBackend(int rate, std::uint16_t format, int channels, bool owns)
    : deviceRate(rate), deviceFormat(format), deviceChannels(channels), ownsSubsystem(owns)
{
}

SdlAudioBackend::~SdlAudioBackend()
{
    // Channels stop and the device closes before the chunks are freed, because the mixing callback
    // reads straight from the cached buffers.
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    for (auto& [id, cached] : chunks)
    {
        Mix_FreeChunk(cached.chunk);
    }
    if (ownsSubsystem)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Returns the cached chunk for the clip's id, converting on first use. An empty clip or a failed
// conversion gives null and is not cached, so the next request tries again.
Mix_Chunk* SdlAudioBackend::ChunkFor(const AudioClip& clip)
{
    if (auto it = chunks.find(clip.Id()); it != chunks.end())
    {
        return it->second.chunk;
    }
    const std::vector<float>& samples = clip.Samples();
    SDL_AudioCVT cvt{};
    if (samples.empty() ||
        SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip.Channels()), AudioClip::kSampleRate, deviceFormat,
                          static_cast<Uint8>(deviceChannels), deviceRate) < 0)
    {
        return nullptr;
    }
    const std::size_t bytes = samples.size() * sizeof(float);
    CachedChunk cached;
    // SDL converts in place and may need more room than the source or the result, so the buffer is
    // sized by len_mult first. 1000 stereo frames take 8000 bytes as floats and end as 4000 bytes
    // of 16-bit stereo at the same rate.
    cached.data.resize(bytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(cached.data.data(), samples.data(), bytes);
    cvt.buf = cached.data.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) < 0)
    {
        return nullptr;
    }
    cached.data.resize(cvt.needed != 0 ? static_cast<std::size_t>(cvt.len_cvt) : bytes);
    // The chunk keeps this pointer instead of copying, so it must be taken after the last resize.
    cached.chunk = Mix_QuickLoad_RAW(cached.data.data(), static_cast<Uint32>(cached.data.size()));
    if (cached.chunk == nullptr)
    {
        return nullptr;
    }
    Mix_Chunk* chunk = cached.chunk;
    chunks.emplace(clip.Id(), std::move(cached)); // moving the vector keeps its buffer in place
    return chunk;
}

// A voice that ends by itself leaves its id in channelVoice, hence the Mix_Playing check. Paused
// channels still count as playing, so a paused voice keeps its channel and can be resumed.
int SdlAudioBackend::ChannelOf(VoiceId voice) const
{
    if (voice == kNoVoice)
    {
        return -1;
    }
    for (int c = 1; c < kChannelCount; ++c)
    {
        if (channelVoice[c] == voice)
        {
            return Mix_Playing(c) != 0 ? c : -1;
        }
    }
    return -1;
}

void SdlAudioBackend::ApplyChannel(int channel) const
{
    const float gain = channel == kMusicChannel ? MusicGain() : SfxGain();
    Mix_Volume(channel, MixVolume(channelVolume[channel] * gain));
    const float pan = channelPan[channel];
    // Panning only lowers the far side: pan 0 gives 255/255, pan 0.5 gives 128/255 and pan -1
    // gives 255/0. Pan must already be within -1..1 for the result to fit a byte.
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
}

// Takes the first idle effect channel and never cuts off a sounding voice; with all of them busy
// the result is kNoVoice.
VoiceId SdlAudioBackend::Play(const AudioClip& clip, float volume, float pan, bool loop)
{
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr)
    {
        return kNoVoice;
    }
    for (int c = 1; c < kChannelCount; ++c)
    {
        if (Mix_Playing(c) == 0)
        {
            const VoiceId id = nextVoice++;
            channelVoice[c] = id;
            channelVolume[c] = std::clamp(volume, 0.0f, 1.0f);
            channelPan[c] = std::clamp(pan, -1.0f, 1.0f);
            // Level and pan go on before the chunk starts so its first buffer is already right.
            ApplyChannel(c);
            if (Mix_PlayChannel(c, chunk, loop ? -1 : 0) < 0)
            {
                // Undo the claim so that no channel keeps an id the caller never received.
                channelVoice[c] = kNoVoice;
                return kNoVoice;
            }
            return id;
        }
    }
    return kNoVoice;
}

void SdlAudioBackend::Stop(VoiceId voice)
{
    // ChannelOf gives -1 for a finished or unknown voice, so a stale id does nothing here or in
    // the setters below.
    if (const int c = ChannelOf(voice); c > 0)
    {
        Mix_HaltChannel(c);
        channelVoice[c] = kNoVoice;
    }
}

void SdlAudioBackend::StopAll()
{
    for (int c = 1; c < kChannelCount; ++c)
    {
        Mix_HaltChannel(c);
        channelVoice[c] = kNoVoice;
    }
}

void SdlAudioBackend::SetVoiceVolume(VoiceId voice, float volume)
{
    if (const int c = ChannelOf(voice); c > 0)
    {
        channelVolume[c] = std::clamp(volume, 0.0f, 1.0f);
        ApplyChannel(c);
    }
}

void SdlAudioBackend::SetVoicePan(VoiceId voice, float pan)
{
    if (const int c = ChannelOf(voice); c > 0)
    {
        channelPan[c] = std::clamp(pan, -1.0f, 1.0f);
        ApplyChannel(c);
    }
}

void SdlAudioBackend::SetVoicePaused(VoiceId voice, bool paused)
{
    if (const int c = ChannelOf(voice); c > 0)
    {
        if (paused)
        {
            Mix_Pause(c);
        }
        else
        {
            Mix_Resume(c);
        }
    }
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const
{
    return ChannelOf(voice) > 0;
}

void SdlAudioBackend::PlayMusic(const AudioClip& clip, float volume)
{
    // The old track stops before the new clip is converted, so a clip that yields no chunk leaves
    // silence.
    Mix_HaltChannel(kMusicChannel);
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr)
    {
        return;
    }
    channelVolume[kMusicChannel] = std::clamp(volume, 0.0f, 1.0f);
    channelPan[kMusicChannel] = 0.0f;
    ApplyChannel(kMusicChannel);
    Mix_PlayChannel(kMusicChannel, chunk, -1);
}

void SdlAudioBackend::StopMusic()
{
    Mix_HaltChannel(kMusicChannel);
}

bool SdlAudioBackend::IsMusicPlaying() const
{
    return Mix_Playing(kMusicChannel) != 0;
}

void SdlAudioBackend::ApplyLevels()
{
    // Starts at 0, unlike the voice loops, so the music follows level changes too.
    for (int c = 0; c < kChannelCount; ++c)
    {
        ApplyChannel(c);
    }
}

} // namespace engine
