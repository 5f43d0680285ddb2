/*
 * Runs the SDL mixer backend against SDL's dummy driver to check voice ids and channel handling.
 * Each test opens its own backend and skips itself if that fails. Playback is not stepped by hand
 * here, so the tests use looping voices, which cannot run out between two checks.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine
{
namespace
{
/// Opens the backend on SDL's dummy driver, which consumes audio without any sound hardware.
std::unique_ptr<SdlAudioBackend> OpenDummy()
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string reason;
    // SDL reads the variable when audio is opened, so it has to be set before this call. It is
    // removed afterwards to keep it from affecting later code in the process. A null result is
    // passed on, and the reason is dropped.
    std::unique_ptr<SdlAudioBackend> mixer = SdlAudioBackend::Open(reason);
    ::unsetenv("SDL_AUDIODRIVER");
    return mixer;
}

// A quiet sine: 0.06 radians per sample at 44100 samples per second is about 421 Hz.
AudioClip Tone(const char* name, float seconds)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * AudioClip::kSampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.06f);
    }
    return AudioClip(name, 1, std::move(samples));
}

TEST(SdlAudioBackend, LoopingVoicesPlayUntilStopped)
{
    std::unique_ptr<SdlAudioBackend> mixer = OpenDummy();
    if (!mixer)
    {
        GTEST_SKIP() << "SDL's dummy audio driver is not available";
    }
    const AudioClip clip = Tone("Alarm", 0.5f);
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
    // Takes up every effect channel, so the next Play must fail and a later one can only get the
    // channel that Stop frees.
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i)
    {
        voices.push_back(mixer->Play(clip, 1.0f, 0.0f, true));
        ASSERT_NE(voices.back(), kNoVoice) << i;
    }
    EXPECT_EQ(mixer->Play(clip, 1.0f, 0.0f, true), kNoVoice) << "every effect channel is busy";
    mixer->Stop(voices[3]);
    const VoiceId reused = mixer->Play(clip, 1.0f, 0.0f, true);
    ASSERT_NE(reused, kNoVoice);
    // The old id must not match the new voice on the same channel; otherwise a caller holding it
    // could stop or change someone else's sound.
    EXPECT_FALSE(mixer->IsPlaying(voices[3]));
    EXPECT_TRUE(mixer->IsPlaying(reused));

    mixer->PlayMusic(clip, 0.8f);
    EXPECT_TRUE(mixer->IsMusicPlaying()) << "music has its own channel even when effects are full";
    mixer->StopMusic();
    EXPECT_FALSE(mixer->IsMusicPlaying());
}

} // namespace
} // namespace engine
