#pragma once
// A sound held in memory as 32-bit float PCM at 44100 Hz, mono or stereo (interleaved). Clips are
// immutable once made, so copies share one sample buffer and one id; mixers cache their own converted
// data by that id. Clips come from WAV files (converted on load) or from the recipe synthesiser.
// Game code gets the engine's clips by name (AudioClips::Get) and names them in content files.

#include "engine/core/FieldCodec.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

struct AudioClipLoad;

class AudioClip
{
public:
    static constexpr int kSampleRate = 44100; // Hz; every clip is stored at the mixer's rate

    /// samples are interleaved frames of `channels` (1 or 2) values in -1..1 at kSampleRate.
    AudioClip(std::string name, int channels, std::vector<float> samples);

    /// Loads a WAV file of any rate, 8/16/32-bit or float, and converts it to float at kSampleRate.
    /// More than two channels are mixed down to stereo. The clip is named after the file's stem.
    [[nodiscard]] static AudioClipLoad LoadWav(const std::string& path);
    /// Parses a WAV file already in memory; `sourceName` is used in the error and as the clip's name.
    [[nodiscard]] static AudioClipLoad LoadWavFromMemory(const void* data, std::size_t size,
                                                         const std::string& sourceName);

    /// Writes 16-bit PCM WAV (for listening checks and tools). Returns false when the file cannot be written.
    bool SaveWav(const std::string& path) const;

    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] int Channels() const { return channels; }
    [[nodiscard]] int SampleRate() const { return kSampleRate; }
    /// Number of frames (one sample per channel each).
    [[nodiscard]] std::size_t FrameCount() const { return samples->size() / static_cast<std::size_t>(channels); }
    /// Length in seconds.
    [[nodiscard]] float Length() const { return static_cast<float>(FrameCount()) / kSampleRate; }
    /// Length in seconds, under the name game code uses for it.
    [[nodiscard]] float length() const { return Length(); }
    [[nodiscard]] const std::vector<float>& Samples() const { return *samples; }
    /// Unique per loaded or synthesised clip; copies keep it. Never 0.
    [[nodiscard]] std::uint32_t Id() const { return id; }
    /// The same sound under another name (an alias); shares the samples and the id.
    [[nodiscard]] AudioClip WithName(std::string otherName) const;
    /// Largest absolute sample value.
    [[nodiscard]] float Peak() const;

private:
    std::string name;
    int channels = 1;
    std::shared_ptr<const std::vector<float>> samples;
    std::uint32_t id = 0;
};

/// The outcome of loading a clip: the clip, or a message naming the file and what went wrong.
struct AudioClipLoad
{
    std::optional<AudioClip> clip;
    std::string error;
};

/// A clip field in a content file is the clip's name ("PunchHit") or null. The name is looked up in the
/// running engine's clip store when the file loads; an unknown name logs one warning naming the file, the
/// object and the field and leaves the field empty, and the load goes on. A clip made in code is written
/// by its name, so a copy finds it again only when it was added to the store.
template <> struct FieldCodec<AudioClip*>
{
    static bool Read(const Json& v, AudioClip*& out, LoadContext& ctx);
    static Json Write(AudioClip* const& v, SaveContext& ctx);
};

} // namespace engine
