/*
 * Checks the audio system as the link between scene objects and the mixer. One test turns listener
 * and source transforms into volume and pan during a step, two switch from the null backend to a
 * device while sounds are playing, and the last looks clips up by name. The device tests steer SDL
 * through an environment variable, which they set just before UseDeviceBackend and clear right
 * after it.
 */
#include "engine/audio/AudioSystem.h"

#include "AudioEngineFixture.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine
{
namespace
{
using AudioSystemTest = AudioEngineFixture;

TEST_F(AudioSystemTest, PositionalSourcesFallOffAndPanAroundTheListener)
{
    GameObject* camera = engine->CreateGameObject("Camera");
    camera->AddComponent<AudioListener>();
    // The listener stands away from the origin, so distances measured from the origin instead of
    // from the listener would give wrong levels.
    camera->transform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    AudioClip* clip = Silent("Hum", 5.0f);

    struct Case
    {
        const char* what;
        Vector3 offset; // from the listener
        float spatialBlend;
        float listenerYaw; // degrees
        float volume;
        float pan;
    };
    // minDistance 4 and maxDistance 50: full level within 4, then 4 / d, silent past 50.
    const Case cases[] = {
        {"inside the minimum distance", {0.0f, 0.0f, 3.0f}, 1.0f, 0.0f, 1.0f, 0.0f},
        {"twice the minimum distance", {0.0f, 0.0f, 8.0f}, 1.0f, 0.0f, 0.5f, 0.0f},
        {"to the right", {8.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 0.5f, 1.0f},
        {"to the right of a listener turned half round", {8.0f, 0.0f, 0.0f}, 1.0f, 180.0f, 0.5f, -1.0f},
        {"past the maximum distance", {0.0f, 0.0f, 60.0f}, 1.0f, 0.0f, 0.0f, 0.0f},
        {"half positional", {8.0f, 0.0f, 0.0f}, 0.5f, 0.0f, 0.75f, 0.5f},
        {"flat", {40.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 1.0f, 0.0f},
    };
    // For the half positional case the distance of 8 gives 4 / 8 = 0.5, and half way from there to
    // the flat level of 1 is 0.75. The pan of 1 is halved to 0.5.
    for (const Case& c : cases)
    {
        camera->transform().SetEulerAngles(Vector3(0.0f, c.listenerYaw, 0.0f));
        AudioSource* source = MakeSource("Source", clip, Vector3(0.0f));
        source->loop = true;
        source->spatialBlend = c.spatialBlend;
        source->minDistance = 4.0f;
        source->maxDistance = 50.0f;
        source->Play();
        // The source starts at the origin, 10 units from the listener, and moves only after Play.
        // The expected values therefore need the step to work out volume and pan again from the
        // current transforms.
        source->transform()->SetPosition(camera->transform().position() + c.offset);
        engine->Step();
        EXPECT_NEAR(mixer->EffectiveVolume(source->Voice()), c.volume, 1e-4f) << c.what;
        EXPECT_NEAR(mixer->Voice(source->Voice())->pan, c.pan, 1e-4f) << c.what;
        Destroy(source->gameObject());
        // Lets the destroyed source go before the next case creates another one with the same
        // name.
        engine->Step();
    }
}

TEST_F(AudioSystemTest, WithoutADeviceItStaysOnTheNullBackendWithOneLogLine)
{
    AudioSource* music = MakeSource("Music", Silent("Tune", 2.0f));
    music->loop = true;
    music->Play();
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    const bool opened = audio->UseDeviceBackend();
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(opened);
    // The same pointer shows that the running backend was kept, not replaced by a fresh null one,
    // which would have lost the playing voices.
    EXPECT_EQ(audio->NullBackend(), mixer);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count("no audio device"), 1);
    EXPECT_TRUE(music->isPlaying()) << "what plays goes on";
}

TEST_F(AudioSystemTest, OnADeviceLoopsCarryOverAndNewSoundsPlay)
{
    AudioSource* music = MakeSource("Music", Silent("Tune", 2.0f));
    music->loop = true;
    music->Play();
    AudioSource* hit = MakeSource("Hit", Silent("Hit", 0.2f));
    hit->Play();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const bool opened = audio->UseDeviceBackend();
    ::unsetenv("SDL_AUDIODRIVER");
    if (!opened)
    {
        // Some SDL builds lack this driver, and then the rest of the test has nothing to check.
        GTEST_SKIP() << "SDL's dummy audio driver is not available";
    }
    // From here on the fixture's `mixer` is no longer the active backend, so the checks ask the
    // sources instead.
    EXPECT_EQ(audio->NullBackend(), nullptr);
    EXPECT_TRUE(music->isPlaying()) << "looping main clips start again on the device";
    EXPECT_FALSE(hit->isPlaying()) << "one-shot sounds end at the switch";
    hit->Play();
    EXPECT_TRUE(hit->isPlaying());
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioSystemTest, GameCodeFindsClipsByName)
{
    // The static lookup takes no engine argument, yet it finds the clips of the fixture's engine.
    AudioClip* coin = AudioClips::Get("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Name(), "Coin");
    EXPECT_GT(coin->length(), 0.0f);
    EXPECT_EQ(AudioClips::Get("Coin"), coin) << "made once, then kept";
    AudioClip* made = Silent("Procedural", 0.1f);
    // A clip added through the audio system is found by the same lookup as the content's own
    // sounds.
    EXPECT_EQ(AudioClips::Get("Procedural"), made);
}

} // namespace
} // namespace engine
