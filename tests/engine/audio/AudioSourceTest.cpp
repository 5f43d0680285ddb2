/*
 * Checks the playback life of an AudioSource: starting, looping, one-shots, pausing, pitch,
 * shutting off and loading from a scene. A test sets up a source with a silent clip, moves time on
 * with engine steps of 0.05 s, and compares what the source reports with the voices the null mixer
 * holds. Clip lengths are often chosen a little past a frame boundary, so that rounding cannot
 * decide in which frame a clip ends.
 */
#include "engine/audio/AudioSource.h"

#include "AudioEngineFixture.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace engine
{
namespace
{
using AudioSourceTest = AudioEngineFixture;

TEST_F(AudioSourceTest, MainClipPlaysForItsLengthThenStops)
{
    // Ten frames make 0.50 s, still inside the clip, and the eleventh reaches 0.55 s and ends it.
    AudioSource* source = MakeSource("Speaker", Silent("Bell", 0.52f));
    source->Play();
    ASSERT_TRUE(source->isPlaying());
    EXPECT_EQ(mixer->PlayingClipNames(), std::vector<std::string>{"Bell"});

    engine->StepFrames(4);
    EXPECT_NEAR(source->time(), 4 * kFrame, 1e-4f);
    engine->StepFrames(6);
    EXPECT_TRUE(source->isPlaying()) << "0.50 s into a 0.52 s clip";
    engine->Step();
    EXPECT_FALSE(source->isPlaying());
    // The position goes back to zero once the clip ends, so it cannot be used to tell a finished
    // clip from one never started.
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(mixer->PlayingCount(), 0);

    source->Play();
    engine->StepFrames(3);
    source->Play();
    EXPECT_EQ(source->time(), 0.0f) << "Play restarts from the beginning";
    EXPECT_EQ(mixer->PlayingCount(), 1) << "and does not leave the old voice running";
}

TEST_F(AudioSourceTest, LoopingClipWrapsUntilStopped)
{
    AudioSource* source = MakeSource("Engine", Silent("Hum", 0.3f));
    source->loop = true;
    source->Play();
    engine->StepFrames(8);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.1f, 1e-3f) << "0.4 s into a 0.3 s loop";
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(mixer->PlayingCount(), 0);
}

TEST_F(AudioSourceTest, OneShotsOverlapAtTheirOwnScaleAndStopWithTheSource)
{
    AudioSource* source = MakeSource("Fighter", Silent("Loop", 1.0f));
    source->loop = true;
    source->volume = 0.8f;
    source->Play();
    source->PlayOneShot(Silent("Hit", 0.22f), 0.5f);
    source->PlayOneShot(Silent("Hit2", 0.42f));
    EXPECT_EQ(mixer->PlayingClipNames(), (std::vector<std::string>{"Loop", "Hit", "Hit2"}));
    EXPECT_EQ(source->time(), 0.0f) << "one-shots do not move the main clip";

    engine->Step();
    std::vector<float> levels;
    // Relies on the mixer handing out voice ids in a row: the main clip first, then the one-shots
    // in the order they started. A sound started in between would shift the ids.
    for (VoiceId v = source->Voice(); v < source->Voice() + 3; ++v)
    {
        levels.push_back(mixer->EffectiveVolume(v));
    }
    EXPECT_NEAR(levels[0], 0.8f, 1e-5f);
    EXPECT_NEAR(levels[1], 0.4f, 1e-5f) << "source volume times the one-shot's scale";
    EXPECT_NEAR(levels[2], 0.8f, 1e-5f);

    // With the step above this makes five frames, 0.25 s: past the 0.22 s hit but short of the
    // 0.42 s one.
    engine->StepFrames(4);
    EXPECT_EQ(mixer->PlayingClipNames(), (std::vector<std::string>{"Loop", "Hit2"})) << "the short hit has ended";
    source->Stop();
    EXPECT_EQ(mixer->PlayingCount(), 0) << "Stop ends the one-shots too";

    // A one-shot alone keeps the source playing until it ends.
    source->PlayOneShot(Silent("Hit", 0.22f));
    EXPECT_TRUE(source->isPlaying());
    engine->StepFrames(5);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsEverything)
{
    struct Case
    {
        const char* what;
        // Takes both the source and its parent, so that each case can act at its own level of the
        // hierarchy.
        std::function<void(AudioSource&, GameObject& parent)> shutOff;
    };
    const Case cases[] = {
        {"component disabled", [](AudioSource& s, GameObject&) { s.SetEnabled(false); }},
        {"object deactivated", [](AudioSource& s, GameObject&) { s.gameObject()->SetActive(false); }},
        {"parent deactivated", [](AudioSource&, GameObject& parent) { parent.SetActive(false); }},
        {"object destroyed", [](AudioSource& s, GameObject&) { Destroy(s.gameObject()); }},
        {"parent destroyed", [](AudioSource&, GameObject& parent) { Destroy(&parent); }},
    };
    for (const Case& c : cases)
    {
        GameObject* parent = engine->CreateGameObject("Rig");
        // The reference tests false once the parent is gone, so the clean-up below does not
        // destroy it a second time in the case that already did.
        const Ref<GameObject> rig(parent);
        AudioSource* source = MakeSource("Speaker", Silent("Music", 2.0f));
        source->gameObject()->transform().SetParent(&parent->transform());
        source->loop = true;
        source->Play();
        source->PlayOneShot(Silent("Hit", 0.5f));
        // Makes sure that the loop and the one-shot are both running, as the later count of zero
        // would prove nothing otherwise.
        ASSERT_EQ(mixer->PlayingCount(), 2) << c.what;
        c.shutOff(*source, *parent);
        // One frame is far shorter than either clip, so an empty mixer after it means that the
        // voices were stopped and did not run out.
        engine->Step();
        EXPECT_EQ(mixer->PlayingCount(), 0) << c.what;
        if (rig)
        {
            Destroy(rig.get());
        }
        // Lets the destruction go through, so the next case starts without leftovers from this
        // rig.
        engine->Step();
    }
}

TEST_F(AudioSourceTest, InactiveSourcesStaySilentAndPlayOnAwakeRestartsOnActivation)
{
    // The sound switch hides the click source before the click: nothing may be heard.
    AudioSource* click = MakeSource("Click", Silent("Click", 0.1f));
    click->gameObject()->SetActive(false);
    // Both calls are dropped while the object is inactive; neither may leave a voice in the mixer.
    click->Play();
    click->PlayOneShot(click->clip);
    EXPECT_EQ(mixer->PlayingCount(), 0);

    // Music comes back every time its object is switched on again.
    AudioSource* music = MakeSource("Music", Silent("Tune", 3.0f));
    music->loop = true;
    music->playOnAwake = true;
    // MakeSource has already activated the object with playOnAwake off, so it takes an off and on
    // cycle for the new setting to act.
    music->gameObject()->SetActive(false);
    music->gameObject()->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
    music->gameObject()->SetActive(false);
    EXPECT_FALSE(music->isPlaying());
    music->gameObject()->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
    // A single entry shows that switching on again replaces the old voice and does not stack a
    // second one.
    EXPECT_EQ(mixer->PlayingClipNames(), std::vector<std::string>{"Tune"});
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseGoesOn)
{
    // Only unpaused frames count: 4 + 16 make 1.00 s, and the next one passes 1.02 s.
    AudioSource* source = MakeSource("Speaker", Silent("Speech", 1.02f));
    source->Play();
    engine->StepFrames(4);
    source->Pause();
    // A paused source reports that it is not playing although its voice still exists, so isPlaying
    // alone cannot tell paused from stopped.
    EXPECT_FALSE(source->isPlaying());
    engine->StepFrames(40);
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f) << "two seconds passed while paused";
    ASSERT_TRUE(mixer->Voice(source->Voice()).has_value()) << "a paused clip keeps its voice";
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    engine->StepFrames(16);
    EXPECT_TRUE(source->isPlaying()) << "1.0 s of the 1.02 s clip played";
    engine->Step();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PitchChangesSpeedAndLength)
{
    AudioSource* source = MakeSource("Speaker", Silent("Chirp", 1.0f));
    source->pitch = 2.0f;
    source->Play();
    engine->StepFrames(4);
    // The source's time counts in seconds of the original clip, 0.2 * 2 = 0.4, while the voice's
    // length is in real seconds, 1 / 2 = 0.5.
    EXPECT_NEAR(source->time(), 0.4f, 1e-3f) << "0.2 s at double speed";
    EXPECT_NEAR(mixer->Voice(source->Voice())->length, 0.5f, 1e-3f);
    // Eleven frames in total, 0.55 s, go past the half second.
    engine->StepFrames(7);
    EXPECT_FALSE(source->isPlaying()) << "a 1 s clip at pitch 2 lasts half a second";
}

TEST_F(AudioSourceTest, ContentFilesNameTheClipAndPlayOnAwakeStartsIt)
{
    // Neither object sets playOnAwake, so the speaker starts through the component's default. The
    // test adds no clip either, so PunchHit has to come from the engine's own content.
    const Json doc = Json::parse(R"({"objects": [
        {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "PunchHit", "volume": 0.5}]},
        {"name": "Broken", "components": [{"type": "AudioSource", "clip": "NoSuchSound"}]}]})");
    LogCapture log;
    std::string error;
    // An unknown clip name does not make the load fail: the scene loads, that source keeps a null
    // clip, and a warning is logged.
    ASSERT_TRUE(engine->LoadSceneJson(doc, "level.json", &error)) << error;
    GameObject* speaker = FindGameObject("Speaker");
    ASSERT_NE(speaker, nullptr);
    auto* source = speaker->GetComponent<AudioSource>();
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip->Name(), "PunchHit");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(mixer->PlayingClipNames(), std::vector<std::string>{"PunchHit"});

    EXPECT_EQ(FindGameObject("Broken")->GetComponent<AudioSource>()->clip, nullptr);
    EXPECT_EQ(log.Count("unknown sound clip \"NoSuchSound\""), 1);
    EXPECT_TRUE(log.Contains("level.json: Broken")) << "the warning names the file and the object";

    GameObject* copy = Instantiate(speaker);
    EXPECT_EQ(copy->GetComponent<AudioSource>()->clip, source->clip) << "a copy plays the same clip";
}

} // namespace
} // namespace engine
