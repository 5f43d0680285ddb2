/*
 * Runs the SDL backend without a sound card: once on ALSA to see how a failed open behaves,
 * otherwise on SDL's dummy driver. The driver is picked through an environment variable that is
 * set just before Open and removed right after, so the choice does not leak into later tests.
 * Tests skip themselves when the machine does not offer the situation they need. Voices are
 * followed only through the ids that Play returns.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace engine
{
namespace
{
/// Opens the backend on SDL's dummy driver, which consumes audio without any sound hardware.
std::unique_ptr<SdlAudioBackend> OpenDummy()
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string reason;
    // Null when the driver cannot be opened. The reason is dropped, and callers test the pointer
    // and skip.
    std::unique_ptr<SdlAudioBackend> mixer = SdlAudioBackend::Open(reason);
    ::unsetenv("SDL_AUDIODRIVER");
    return mixer;
}

// A mono sine at amplitude 0.3. It advances 0.06 radians per sample, which at 44100 Hz is about
// 421 Hz.
AudioClip Tone(const char* name, float seconds)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * AudioClip::kSampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.06f);
    }
    return AudioClip(name, 1, std::move(samples));
}

TEST(SdlAudioBackend, NoDeviceGivesAReasonAndNothingOnStandardError)
{
    // The sound library's drivers print their own complaints when they find no card; none may reach the
    // player. ALSA on a machine without a sound card (as test machines are) shows it.
    char pattern[] = "/tmp/inkfist-stderr-XXXXXX";
    // mkstemp writes the real name into `pattern`, so it must be a writable array, and unlink
    // below uses the filled-in name.
    const int capture = ::mkstemp(pattern);
    ASSERT_GE(capture, 0);
    std::fflush(stderr);
    // The descriptor itself is swapped, so output written by C libraries is caught too, not just
    // what goes through C++ streams.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture, STDERR_FILENO);
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    std::string reason;
    std::unique_ptr<SdlAudioBackend> mixer = SdlAudioBackend::Open(reason);
    ::unsetenv("SDL_AUDIODRIVER");
    // Flushed before the descriptor is put back, so buffered text lands in the capture file and is
    // counted.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // Seeking to the end returns the file size, which is the number of bytes printed during Open.
    const off_t printed = ::lseek(capture, 0, SEEK_END);
    ::close(capture);
    ::unlink(pattern);
    // The skip returns from the test, so it comes after standard error is restored and the
    // temporary file removed.
    if (mixer)
    {
        GTEST_SKIP() << "this machine has a sound card";
    }
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(printed, 0) << "bytes the sound library printed";
    // Standard error works again afterwards.
    EXPECT_GE(std::fprintf(stderr, "%s", ""), 0);
}

TEST(SdlAudioBackend, LoopingVoicesPlayUntilStopped)
{
    std::unique_ptr<SdlAudioBackend> mixer = OpenDummy();
    if (!mixer)
    {
        GTEST_SKIP() << "SDL's dummy audio driver is not available";
    }
    const AudioClip clip = Tone("Alarm", 0.5f);
    // One clip played twice must give two voices that can be stopped separately. Both loop, so
    // neither can run out during the checks.
    const VoiceId a = mixer->Play(clip, 1.0f, -1.0f, true);
    const VoiceId b = mixer->Play(clip, 0.5f, 1.0f, true);
    ASSERT_NE(a, kNoVoice);
    ASSERT_NE(b, kNoVoice);
    EXPECT_NE(a, b);
    EXPECT_TRUE(mixer->IsPlaying(a));
    mixer->SetVoiceVolume(a, 0.2f);
    mixer->SetMasterVolume(0.5f);
    mixer->Stop(a);
    EXPECT_FALSE(mixer->IsPlaying(a));
    EXPECT_TRUE(mixer->IsPlaying(b));
    mixer->StopAll();
    EXPECT_FALSE(mixer->IsPlaying(b));
}

TEST(SdlAudioBackend, AStoppedVoiceStaysStoppedWhenItsChannelIsReused)
{
    std::unique_ptr<SdlAudioBackend> mixer = OpenDummy();
    if (!mixer)
    {
        GTEST_SKIP() << "SDL's dummy audio driver is not available";
    }
    const AudioClip clip = Tone("Music", 1.0f);
    std::vector<VoiceId> voices;
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i)
    {
        voices.push_back(mixer->Play(clip, 1.0f, 0.0f, true));
        ASSERT_NE(voices.back(), kNoVoice) << i;
    }
    // A full mixer refuses the new sound instead of cutting off one that is playing.
    EXPECT_EQ(mixer->Play(clip, 1.0f, 0.0f, true), kNoVoice) << "every effect channel is busy";
    mixer->Stop(voices[3]);
    // Only the channel of voices[3] is free, so this voice must take it. The old id must not come
    // alive again, or its holder could stop a sound it does not own.
    const VoiceId reused = mixer->Play(clip, 1.0f, 0.0f, true);
    ASSERT_NE(reused, kNoVoice);
    EXPECT_FALSE(mixer->IsPlaying(voices[3]));
    EXPECT_TRUE(mixer->IsPlaying(reused));

    mixer->PlayMusic(clip, 0.8f);
    EXPECT_TRUE(mixer->IsMusicPlaying()) << "music has its own channel even when effects are full";
    mixer->StopMusic();
    EXPECT_FALSE(mixer->IsMusicPlaying());
}

} // namespace
} // namespace engine
