/*
 * Checks which backend AudioMixer::Create picks: the null backend when headless is asked for, and
 * the same one when no audio device can be opened.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine
{
namespace
{
TEST(AudioMixer, HeadlessRunsGetTheNullBackend)
{
    const std::unique_ptr<AudioMixer> mixer = AudioMixer::Create(true);
    ASSERT_NE(mixer, nullptr);
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(mixer.get()), nullptr);
}

TEST(AudioMixer, NoDeviceFallsBackToTheNullBackendWithOneLogLine)
{
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    // SDL reads the driver name from the environment while it starts up, so the variable is
    // cleared only after Create returns.
    const std::unique_ptr<AudioMixer> mixer = AudioMixer::Create(false);
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(mixer, nullptr);
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(mixer.get()), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count("no audio device"), 1);
}

} // namespace
} // namespace engine
