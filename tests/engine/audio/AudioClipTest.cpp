/*
 * Checks how audio clips are loaded, saved and identified. The tests build WAV files in memory,
 * write them to a temporary folder and load them through AudioClip::LoadWav, which returns either
 * a clip or an error text. Good files must come out at 44100 Hz with their channels, length and
 * loudness kept; bad ones must be refused with a message that names the path and the reason. The
 * last test needs no files and covers which clips share an id and sample storage.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace engine
{
namespace
{
// The process id in the folder name keeps test runs going on at the same time from overwriting
// each other's files. An empty file name gives the path of the folder itself, which one of the
// error cases uses.
std::string TempPath(const std::string& file)
{
    const auto dir = std::filesystem::temp_directory_path() / ("inkfist-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / file).string();
}

// Writes the lowest byte first, as WAV requires: 44100 is 0xAC44, so two bytes come out as 44 AC
// and four as 44 AC 00 00.
void Put(std::vector<unsigned char>& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
    }
}

/// A PCM WAV written byte by byte, independent of the clip's own writer. Each frame's value is
/// 0.5 * sin(2 pi 441 t) on every channel.
std::vector<unsigned char> MakeWav(int rate, int bits, int channels, int frames)
{
    std::vector<unsigned char> data;
    for (int f = 0; f < frames; ++f)
    {
        const double v = 0.5 * std::sin(2.0 * 3.14159265358979 * 441.0 * f / rate);
        for (int c = 0; c < channels; ++c)
        {
            if (bits == 8)
            {
                // 8-bit WAV samples are unsigned with silence at 128, so a peak of 0.5 becomes 128
                // + 63.5, rounded to 192.
                data.push_back(static_cast<unsigned char>(std::lround(128.0 + v * 127.0)));
            }
            else
            {
                // 16-bit samples are signed. Going through int16 and then uint16 keeps the two's
                // complement bits, so -1 is written as FF FF.
                Put(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0))), 2);
            }
        }
    }
    std::vector<unsigned char> wav = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte header: 44 header bytes less 8 is 36, plus the data.
    Put(wav, static_cast<std::uint32_t>(36 + data.size()), 4);
    for (char ch : std::string("WAVEfmt "))
    {
        wav.push_back(static_cast<unsigned char>(ch));
    }
    // The format block: its length of 16 bytes, then 1 for PCM, channels, rate, bytes per second,
    // bytes per frame and bits. For 44100 Hz, 16-bit mono that is 88200 bytes per second and 2 per
    // frame.
    Put(wav, 16, 4);
    Put(wav, 1, 2);
    Put(wav, static_cast<std::uint32_t>(channels), 2);
    Put(wav, static_cast<std::uint32_t>(rate), 4);
    Put(wav, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    Put(wav, static_cast<std::uint32_t>(channels * bits / 8), 2);
    Put(wav, static_cast<std::uint32_t>(bits), 2);
    for (char ch : std::string("data"))
    {
        wav.push_back(static_cast<unsigned char>(ch));
    }
    Put(wav, static_cast<std::uint32_t>(data.size()), 4);
    wav.insert(wav.end(), data.begin(), data.end());
    return wav;
}

// The stream closes when the function returns, so the bytes are in the file before a test loads
// it.
void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(AudioClip, LoadsWavFilesAndConvertsToTheMixerRate)
{
    struct Format
    {
        int rate;
        int bits;
        int channels;
    };
    const Format formats[] = {{44100, 16, 1}, {22050, 16, 2}, {48000, 16, 1}, {11025, 8, 1}, {44100, 8, 2}};
    for (const Format& f : formats)
    {
        const std::string label =
            std::to_string(f.rate) + " Hz " + std::to_string(f.bits) + "-bit x" + std::to_string(f.channels);
        const int frames = f.rate / 4; // a quarter second
        // Rate, bits and channels all go into the name, since several formats share a rate, and
        // the clip's name is checked against it below.
        const std::string path = TempPath("tone" + std::to_string(f.rate) + "_" + std::to_string(f.bits) + "_" +
                                          std::to_string(f.channels) + ".wav");
        WriteFile(path, MakeWav(f.rate, f.bits, f.channels, frames));

        const AudioClipLoad load = AudioClip::LoadWav(path);
        ASSERT_TRUE(load.clip.has_value()) << label << ": " << load.error;
        const AudioClip& clip = *load.clip;
        // The clip reports the mixer's rate whatever the file had, while the channel count stays
        // that of the file.
        EXPECT_EQ(clip.SampleRate(), 44100) << label;
        EXPECT_EQ(clip.Channels(), f.channels) << label;
        EXPECT_NEAR(clip.Length(), 0.25f, 0.005f) << label;
        // A 0.5 sine has an RMS of 0.354; judged away from the ends, where resampling filters ring.
        const std::vector<float>& s = clip.Samples();
        // Samples of all channels are stored interleaved. MakeWav gives each channel the same
        // value, so a cut in the middle of a frame does not disturb the RMS.
        const std::size_t from = s.size() / 4;
        const std::size_t to = 3 * s.size() / 4;
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i)
        {
            sum += static_cast<double>(s[i]) * s[i];
        }
        EXPECT_NEAR(std::sqrt(sum / static_cast<double>(to - from)), 0.3536, 0.01) << label;
        EXPECT_EQ(clip.Name(), std::filesystem::path(path).stem().string()) << label;
    }
}

TEST(AudioClip, SavedWavLoadsBackSampleForSample)
{
    std::vector<float> samples;
    for (int i = 0; i < 2000; ++i)
    {
        // One stereo frame per turn: a sine on the first channel, a sawtooth from -0.5 to 0.49 on
        // the second. The shapes differ so that swapped or merged channels would be noticed.
        samples.push_back(std::sin(static_cast<float>(i) * 0.05f) * 0.7f);
        samples.push_back(static_cast<float>(i % 100) / 100.0f - 0.5f);
    }
    const AudioClip original("Original", 2, samples);
    const std::string path = TempPath("roundtrip.wav");
    ASSERT_TRUE(original.SaveWav(path));
    const AudioClipLoad load = AudioClip::LoadWav(path);
    ASSERT_TRUE(load.clip.has_value()) << load.error;
    ASSERT_EQ(load.clip->Channels(), 2);
    ASSERT_EQ(load.clip->Samples().size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        // The tolerance is about two steps of a 16-bit sample, leaving room for rounding on the
        // way out and back.
        ASSERT_NEAR(load.clip->Samples()[i], samples[i], 1.0f / 16000.0f) << "sample " << i;
    }
}

TEST(AudioClip, MissingOrDamagedFilesGiveAClearError)
{
    const std::string garbage = TempPath("garbage.wav");
    WriteFile(garbage, {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', ' ', 'f', 'i', 'l', 'e'});
    std::vector<unsigned char> truncated = MakeWav(44100, 16, 1, 100);
    // The format block's content occupies bytes 20 to 35, so 30 bytes end in the middle of it.
    truncated.resize(30); // cut inside the format block
    const std::string cut = TempPath("truncated.wav");
    WriteFile(cut, truncated);
    const std::string empty = TempPath("empty.wav");
    WriteFile(empty, {});
    // A header that claims far more samples than follow must be refused before anything reserves room for
    // them (the decoder would ask for about 4 GB).
    std::vector<unsigned char> boastful = MakeWav(44100, 16, 1, 4);
    // Bytes 40 to 43 hold the data chunk's size. Four times F0 reads as 4042322160, while 4 mono
    // frames of 2 bytes leave just 8, the numbers the error must quote.
    for (std::size_t i = 40; i < 44; ++i)
    {
        boastful[i] = 0xF0;
    }
    const std::string claims = TempPath("claims.wav");
    WriteFile(claims, boastful);
    const std::string silent = TempPath("silent.wav");
    WriteFile(silent, MakeWav(44100, 16, 1, 0)); // a whole header and an empty data chunk

    struct Case
    {
        std::string path;
        const char* mentions;
    };
    // The second path exists but is a folder, and must be reported like a missing file.
    const Case cases[] = {{"/no/such/dir/Punch.wav", "not found"},
                          {TempPath(""), "not found"},
                          {garbage, "not a readable WAV"},
                          {cut, "not a readable WAV"},
                          {empty, "empty"},
                          {claims, "chunk 'data' claims 4042322160 bytes but only 8 follow"},
                          {silent, "holds no samples"}};
    for (const Case& c : cases)
    {
        const AudioClipLoad load = AudioClip::LoadWav(c.path);
        EXPECT_FALSE(load.clip.has_value()) << c.path;
        EXPECT_NE(load.error.find(c.path), std::string::npos) << load.error;
        EXPECT_NE(load.error.find(c.mentions), std::string::npos) << load.error;
    }
}

TEST(AudioClip, CopiesAndAliasesShareIdButNewClipsDoNot)
{
    const AudioClip a("A", 1, {0.1f, 0.2f});
    // The same samples as the first clip on purpose: ids tell clips apart by where they came from,
    // not by content.
    const AudioClip b("B", 1, {0.1f, 0.2f});
    const AudioClip copy = a;
    const AudioClip alias = a.WithName("Alias");
    EXPECT_NE(a.Id(), 0u);
    EXPECT_NE(a.Id(), b.Id());
    EXPECT_EQ(copy.Id(), a.Id());
    EXPECT_EQ(alias.Id(), a.Id());
    EXPECT_EQ(alias.Name(), "Alias");
    // Compares addresses, not values: an alias must share the sample storage and not duplicate it.
    EXPECT_EQ(&alias.Samples(), &a.Samples());
}

} // namespace
} // namespace engine
