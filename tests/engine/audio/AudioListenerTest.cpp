/*
 * Checks that the static volume and pause switches on AudioListener reach sources that are already
 * playing. A test sets a switch, steps the engine so the audio system can apply it, and reads the
 * outcome from the null mixer's voices. The switches outlive an engine, so the tests depend on the
 * fixture to reset them.
 */
#include "engine/audio/AudioListener.h"

#include "AudioEngineFixture.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{
using AudioListenerTest = AudioEngineFixture;

TEST_F(AudioListenerTest, VolumeIsTheMasterLevelOfEverySource)
{
    AudioSource* a = MakeSource("A", Silent("Loop", 1.0f));
    AudioSource* b = MakeSource("B", Silent("Loop2", 1.0f));
    a->loop = b->loop = true;
    a->volume = 0.5f;
    a->Play();
    b->Play();
    for (const float level : {0.0f, 0.25f, 1.0f})
    {
        AudioListener::volume = level;
        engine->Step();
        // The levels multiply: at 0.25 source A plays at 0.125 and source B at 0.25.
        EXPECT_NEAR(mixer->EffectiveVolume(a->Voice()), 0.5f * level, 1e-5f) << level;
        EXPECT_NEAR(mixer->EffectiveVolume(b->Voice()), level, 1e-5f) << level;
    }
    AudioListener::volume = 0.0f;
    engine->Step();
    AudioSource* later = MakeSource("C", Silent("Hit", 0.5f));
    later->Play();
    // No step runs between Play and this check, so the master level must already be part of the
    // voice's starting volume.
    EXPECT_EQ(mixer->EffectiveVolume(later->Voice()), 0.0f) << "a sound started after the switch is silent at once";
}

TEST_F(AudioListenerTest, PauseHoldsEverySourceWhereItIs)
{
    AudioSource* source = MakeSource("Speaker", Silent("Speech", 1.0f));
    source->Play();
    engine->StepFrames(2);
    AudioListener::pause = true;
    // Thirty frames are 1.5 s, longer than the clip, so a voice that kept running would have
    // ended.
    engine->StepFrames(30);
    EXPECT_NEAR(source->time(), 0.1f, 1e-4f);
    EXPECT_TRUE(mixer->Voice(source->Voice())->paused);
    AudioListener::pause = false;
    engine->StepFrames(2);
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
    EXPECT_FALSE(mixer->Voice(source->Voice())->paused);
}

} // namespace
} // namespace engine
