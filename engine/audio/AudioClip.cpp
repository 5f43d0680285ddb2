/*
 * Loads WAV data into clips of interleaved float samples at the mixer's rate, and writes clips
 * back as 16-bit PCM. Both loaders, from a path or from memory, end in DecodeWav, which checks the
 * chunk lengths, lets SDL parse and convert the sound, then cleans up the samples. A load that
 * fails returns no clip but a message naming its source. Samples sit behind a shared pointer to
 * const data, so clips can share them.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine
{
namespace
{
// Relaxed order is enough, since ids only have to differ between threads and no other data is
// published through the counter.
std::uint32_t NextClipId()
{
    static std::atomic<std::uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Writes the low byte first whatever the host's byte order, as RIFF needs: 0x1234 becomes 34 12.
void PutU16(std::vector<unsigned char>& out, std::uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void PutU32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
    }
}

AudioClipLoad Fail(const std::string& sourceName, const std::string& what)
{
    return AudioClipLoad{std::nullopt, "audio clip '" + sourceName + "': " + what};
}

AudioClipLoad DecodeWav(const void* data, std::size_t size, const std::string& sourceName, const std::string& clipName);
} // namespace

// A channel count other than 2 is taken as mono; the samples are stored as given, not remixed.
AudioClip::AudioClip(std::string clipName, int channelCount, std::vector<float> frames)
    : name(std::move(clipName)), channels(channelCount == 2 ? 2 : 1),
      samples(std::make_shared<const std::vector<float>>(std::move(frames))), id(NextClipId())
{
}

// Copying does not run the constructor above, so no new id is drawn and the sample data is shared,
// not duplicated.
AudioClip AudioClip::WithName(std::string otherName) const
{
    AudioClip copy = *this;
    copy.name = std::move(otherName);
    return copy;
}

// Works on absolute values, so -0.8 outranks 0.5; a clip without samples gives 0.
float AudioClip::Peak() const
{
    float peak = 0.0f;
    for (float s : *samples)
    {
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

AudioClipLoad AudioClip::LoadWav(const std::string& path)
{
    // With an error code the check returns false instead of throwing; a directory also counts as
    // not found.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
    {
        return Fail(path, "file not found");
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that exists but could not be opened has its fail bit set and ends here.
    if (!in.good() && !in.eof())
    {
        return Fail(path, "cannot be read");
    }
    // Errors carry the full path, but the clip is named by the stem: "sounds/hit.wav" becomes
    // "hit".
    return DecodeWav(bytes.data(), bytes.size(), path, std::filesystem::path(path).stem().string());
}

AudioClipLoad AudioClip::LoadWavFromMemory(const void* data, std::size_t size, const std::string& sourceName)
{
    return DecodeWav(data, size, sourceName, sourceName);
}

namespace
{
std::uint32_t ReadU32(const unsigned char* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

/// Walks the file's chunks before the decoder sees them: a chunk that claims more bytes than the file holds
/// (a file cut short, or a damaged header) would make the decoder reserve that much memory, up to 4 GB.
std::string FindChunkProblem(const unsigned char* bytes, std::size_t size)
{
    constexpr std::size_t kHeader = 12; // "RIFF", the size, "WAVE"
    constexpr std::size_t kChunkHeader = 8;
    // The size test comes first, so the comparisons never read past a short buffer.
    if (size < kHeader || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    {
        return "not a readable WAV file (no RIFF/WAVE header)";
    }
    for (std::size_t at = kHeader; at + kChunkHeader <= size;)
    {
        const std::uint32_t length = ReadU32(bytes + at + 4);
        // The loop condition keeps this from wrapping below zero. With size 100 and a chunk at 36,
        // room is 56, so a claimed length of 60 is refused.
        const std::size_t room = size - at - kChunkHeader;
        if (length > room)
        {
            std::string id;
            for (std::size_t i = 0; i < 4; ++i)
            {
                const char c = static_cast<char>(bytes[at + i]);
                id += c >= 0x20 && c < 0x7f ? c : '?';
            }
            return "not a readable WAV file (chunk '" + id + "' claims " + std::to_string(length) + " bytes but only " +
                   std::to_string(room) + " follow: cut short?)";
        }
        // A length of 5 advances 14 bytes: 8 of header, 5 of data, 1 of padding. If the last chunk
        // lacks its pad byte, `at` lands one past the end and the loop simply stops.
        at += kChunkHeader + length + (length & 1u); // chunks are padded to an even length
    }
    return {};
}

AudioClipLoad DecodeWav(const void* data, std::size_t size, const std::string& sourceName, const std::string& clipName)
{
    if (data == nullptr || size == 0)
    {
        return Fail(sourceName, "empty file, not a WAV");
    }
    if (const std::string problem = FindChunkProblem(static_cast<const unsigned char*>(data), size); !problem.empty())
    {
        return Fail(sourceName, problem);
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr)
    {
        return Fail(sourceName, std::string("cannot be opened (") + SDL_GetError() + ")");
    }
    // The file's own sample layout (format, channels, rate), converted below to the mixer's float layout.
    SDL_AudioSpec fileFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close `rw` on success and failure alike, so no path below does. `buffer` is
    // SDL's and must be freed on each way out.
    if (SDL_LoadWAV_RW(rw, 1, &fileFormat, &buffer, &length) == nullptr)
    {
        return Fail(sourceName, std::string("not a readable WAV file (") + SDL_GetError() + ")");
    }
    if (length == 0)
    {
        SDL_FreeWAV(buffer);
        return Fail(sourceName, "holds no samples");
    }
    // Mono stays mono; files with more than two channels are brought down to stereo by the
    // conversion.
    const int outChannels = fileFormat.channels == 1 ? 1 : 2;
    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels, fileFormat.freq, AUDIO_F32SYS,
                          static_cast<Uint8>(outChannels), AudioClip::kSampleRate) < 0)
    {
        SDL_FreeWAV(buffer);
        return Fail(sourceName, std::string("unsupported sample format (") + SDL_GetError() + ")");
    }
    // SDL converts in place, and intermediate stages can outgrow the source: 1000 bytes with a
    // len_mult of 4 need 4000.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) < 0)
    {
        return Fail(sourceName, std::string("conversion failed (") + SDL_GetError() + ")");
    }
    // When no conversion is needed SDL_ConvertAudio is skipped and len_cvt is not the result's
    // size, so the source length stands.
    const std::size_t byteCount = cvt.needed != 0 ? static_cast<std::size_t>(cvt.len_cvt) : length;
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(outChannels);
    // The division drops a partial frame at the end: 20 bytes of stereo at 8 bytes a frame give 2
    // frames, 4 floats.
    std::vector<float> out(byteCount / frameBytes * static_cast<std::size_t>(outChannels));
    if (out.empty())
    {
        return Fail(sourceName, "holds no samples");
    }
    std::memcpy(out.data(), work.data(), out.size() * sizeof(float));
    for (float& s : out)
    {
        // Integer sources convert into -1..1 already; clamp guards float files written out of range.
        s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    }
    return AudioClipLoad{AudioClip(clipName, outChannels, std::move(out)), {}};
}
} // namespace

bool AudioClip::SaveWav(const std::string& path) const
{
    const std::vector<float>& data = *samples;
    const auto dataBytes = static_cast<std::uint32_t>(data.size() * sizeof(std::int16_t));
    std::vector<unsigned char> out;
    // 44 is the header: 12 bytes of RIFF/WAVE, 24 of format chunk and 8 of data chunk header.
    out.reserve(44 + dataBytes);
    const char* riff = "RIFF";
    out.insert(out.end(), riff, riff + 4);
    // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36.
    PutU32(out, 36 + dataBytes);
    const char* wavefmt = "WAVEfmt ";
    out.insert(out.end(), wavefmt, wavefmt + 8);
    PutU32(out, 16);
    PutU16(out, 1); // integer PCM
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, kSampleRate);
    PutU32(out, static_cast<std::uint32_t>(kSampleRate * channels * 2));
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    const char* dataTag = "data";
    out.insert(out.end(), dataTag, dataTag + 4);
    PutU32(out, dataBytes);
    for (float s : data)
    {
        // Clamping before scaling keeps the result within 16 bits. Both signs use 32767, so -1
        // gives -32767, and 0.5 gives 16383.5, rounded to 16384.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        PutU16(out, static_cast<std::uint16_t>(v));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
    {
        return false;
    }
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

} // namespace engine
