/*
 * Drives the mixer through its null backend, where time moves only when a test calls Advance. That
 * makes voice endings, loop positions and slot reuse exact and repeatable without a sound device.
 * Effect voices are followed through the id that Play returns, while music is a single separate
 * track with its own volume and mute. Effective volumes are checked as products of the voice or
 * track level and the master settings.
 */
#include "engine/audio/NullAudioBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine
{
namespace
{
/// A silent clip of the given length; the null backend only reads its length and name.
AudioClip ClipOf(const std::string& name, float seconds)
{
    // With one channel the sample count equals the frame count, so the clip lasts the requested
    // seconds, give or take the fraction cut off by the cast.
    return AudioClip(name, 1, std::vector<float>(static_cast<std::size_t>(seconds * AudioClip::kSampleRate), 0.0f));
}

TEST(NullAudioBackend, OneShotsEndWhenTheirClipLengthHasPassed)
{
    NullAudioBackend mixer;
    const AudioClip punch = ClipOf("Punch", 0.2f);
    const AudioClip whoosh = ClipOf("Whoosh", 0.5f);
    const VoiceId a = mixer.Play(punch, 1.0f, 0.0f, false);
    const VoiceId b = mixer.Play(whoosh, 0.5f, -0.5f, false);
    ASSERT_NE(a, kNoVoice);
    ASSERT_NE(b, kNoVoice);
    EXPECT_NE(a, b);
    // Names come back in the order the voices were started.
    EXPECT_EQ(mixer.PlayingClipNames(), (std::vector<std::string>{"Punch", "Whoosh"}));

    mixer.Advance(0.15f);
    EXPECT_TRUE(mixer.IsPlaying(a));
    EXPECT_NEAR(mixer.Voice(a)->elapsed, 0.15f, 1e-6f);
    mixer.Advance(0.1f);
    EXPECT_FALSE(mixer.IsPlaying(a)) << "0.25 s is past the 0.2 s clip";
    EXPECT_TRUE(mixer.IsPlaying(b));
    EXPECT_EQ(mixer.PlayingClipNames(), (std::vector<std::string>{"Whoosh"}));
    // The total is now 0.55 s, past the 0.5 s clip.
    mixer.Advance(0.3f);
    EXPECT_FALSE(mixer.IsPlaying(b));
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST(NullAudioBackend, LoopsRunUntilStopped)
{
    NullAudioBackend mixer;
    const AudioClip alarm = ClipOf("Alarm", 0.5f);
    const VoiceId v = mixer.Play(alarm, 1.0f, 0.0f, true);
    // 100 frames make about 1.67 s, so the 0.5 s clip wraps three times and ends near 0.17 s.
    for (int frame = 0; frame < 100; ++frame)
    {
        mixer.Advance(1.0f / 60.0f);
    }
    ASSERT_TRUE(mixer.IsPlaying(v));
    EXPECT_LT(mixer.Voice(v)->elapsed, 0.5f) << "a loop's position wraps";
    mixer.Stop(v);
    EXPECT_FALSE(mixer.IsPlaying(v));
    mixer.Stop(v); // stopping twice is harmless
}

TEST(NullAudioBackend, VoiceLevelsFollowMasterAndMute)
{
    NullAudioBackend mixer;
    const AudioClip clip = ClipOf("Kick", 1.0f);
    const VoiceId v = mixer.Play(clip, 0.8f, 2.0f, false);
    EXPECT_FLOAT_EQ(mixer.Voice(v)->pan, 1.0f) << "pan is clamped";
    EXPECT_FLOAT_EQ(mixer.EffectiveVolume(v), 0.8f);
    mixer.SetVoiceVolume(v, 0.5f);
    mixer.SetMasterVolume(0.5f);
    // The new voice volume replaces the 0.8 given to Play: 0.5 * 0.5 = 0.25, where stacking them
    // would give 0.2.
    EXPECT_FLOAT_EQ(mixer.EffectiveVolume(v), 0.25f);
    mixer.SetSfxMuted(true);
    EXPECT_FLOAT_EQ(mixer.EffectiveVolume(v), 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(v)) << "muting silences, it does not stop";
    mixer.SetSfxMuted(false);
    // Unmuting brings back the earlier level, so muting must not overwrite the stored volumes.
    EXPECT_FLOAT_EQ(mixer.EffectiveVolume(v), 0.25f);
    mixer.SetVoicePan(v, -0.25f);
    EXPECT_FLOAT_EQ(mixer.Voice(v)->pan, -0.25f);
}

TEST(NullAudioBackend, MusicLoopsAndHasItsOwnLevels)
{
    NullAudioBackend mixer;
    const AudioClip menu = ClipOf("MenuMusic", 2.0f);
    const AudioClip level = ClipOf("Music", 2.0f);
    mixer.PlayMusic(menu, 0.7f);
    mixer.PlayMusic(level, 0.9f);
    ASSERT_TRUE(mixer.IsMusicPlaying());
    EXPECT_EQ(mixer.Music()->clipName, "Music") << "new music replaces the old track";
    EXPECT_EQ(mixer.PlayingCount(), 0) << "music is not an effect voice";
    // 5 s is well past the 2 s track. PlayMusic takes no loop flag, so looping has to be built in.
    mixer.Advance(5.0f);
    EXPECT_TRUE(mixer.IsMusicPlaying());
    mixer.SetMusicVolume(0.5f);
    mixer.SetMasterVolume(0.5f);
    // Track, music and master volume multiply: 0.9 * 0.5 * 0.5 = 0.225.
    EXPECT_FLOAT_EQ(mixer.EffectiveMusicVolume(), 0.9f * 0.25f);
    mixer.SetMusicMuted(true);
    EXPECT_FLOAT_EQ(mixer.EffectiveMusicVolume(), 0.0f);
    mixer.SetSfxMuted(true);
    mixer.SetMusicMuted(false);
    EXPECT_FLOAT_EQ(mixer.EffectiveMusicVolume(), 0.9f * 0.25f) << "muting effects leaves music alone";
    mixer.StopMusic();
    EXPECT_FALSE(mixer.IsMusicPlaying());
}

TEST(NullAudioBackend, RefusesVoicesPastTheLimitAndEmptyClips)
{
    NullAudioBackend mixer;
    const AudioClip clip = ClipOf("FootStep", 1.0f);
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i)
    {
        ASSERT_NE(mixer.Play(clip, 1.0f, 0.0f, false), kNoVoice) << i;
    }
    EXPECT_EQ(mixer.Play(clip, 1.0f, 0.0f, false), kNoVoice);
    // Advances by exactly the clip length, so a voice must count as finished on reaching its end,
    // not only after passing it.
    mixer.Advance(1.0f);
    EXPECT_NE(mixer.Play(clip, 1.0f, 0.0f, false), kNoVoice) << "finished voices free their slots";

    // Only one voice is playing now, so this refusal comes from the empty clip and not from the
    // voice limit.
    EXPECT_EQ(mixer.Play(AudioClip("Empty", 1, {}), 1.0f, 0.0f, false), kNoVoice);
    EXPECT_FALSE(mixer.IsPlaying(kNoVoice));
    // A failed Play returns kNoVoice, and callers may pass it on without checking, so these calls
    // must do nothing.
    mixer.SetVoiceVolume(kNoVoice, 1.0f);
    mixer.Stop(kNoVoice);
    mixer.StopAll();
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

} // namespace
} // namespace engine
