/*
 * Checks a component that types text into a label letter by letter, by stepping the engine clock
 * and comparing what the label shows. The scene sets a pause of 0.1 s and the plain StartTexting
 * form waits half a second, so the first letter is due at 0.5 s, the second at 0.6 s and so on;
 * the times in the test tables follow from this. Parameterised groups cover timing, replacing,
 * stopping and switching off, and the last test counts sounds.
 */
#include "game/menus/TextTyper.h"

#include "MenusTestKit.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"

#include <functional>
#include <utility>
#include <vector>

using game::TextTyper;

namespace
{
// One object carries the label, the sound source and the typer, and both references point back to
// it. The label starts with text so that clearing it can be seen.
constexpr const char* kTyperScene = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "components": [
            {"type": "RectTransform"},
            {"type": "Text", "text": "old text"},
            {"type": "AudioSource", "playOnAwake": false},
            {"type": "TextTyper", "textt": {"ref": "Canvas/Label"}, "letterPause": 0.1,
             "audioSource": {"ref": "Canvas/Label"}}
        ]}
    ]}
]})";

struct TextTyperTest : MenusTest
{
    TextTyper* typer = nullptr;

    void SetUp() override
    {
        MenusTest::SetUp();
        Load(kTyperScene);
        typer = Get<TextTyper>("Canvas/Label");
        // A fatal failure in SetUp keeps the test body from running, so the tests use typer
        // without checking it again.
        ASSERT_NE(typer, nullptr);
    }

    [[nodiscard]] std::string Label() const { return typer->textt->text; }

    /// Runs frames for the given seconds and returns what the label showed on each of them.
    std::vector<std::string> Watch(float seconds)
    {
        std::vector<std::string> shown;
        const double end = Now() + seconds;
        while (Now() < end)
        {
            engine->Step();
            shown.push_back(Label());
        }
        return shown;
    }
};

/// The label at given seconds after the call.
struct TimingCase
{
    const char* name;
    std::function<void(TextTyper&)> start;
    std::vector<std::pair<float, std::string>> timeline;
};

class TextTyperTiming : public TextTyperTest, public ::testing::WithParamInterface<TimingCase>
{
};

TEST_P(TextTyperTiming, TypesOneCharacterPerPauseAfterTheStartDelay)
{
    const TimingCase& c = GetParam();
    const double start = Now();
    c.start(*typer);
    EXPECT_EQ(Label(), "") << "a new text clears the label at once";
    for (const auto& [at, expected] : c.timeline)
    {
        // Steps only what is left until the next point, counted from the start, so overshoot by
        // part of a frame does not add up along the timeline.
        engine->StepSeconds(static_cast<float>(start + at - Now()));
        EXPECT_EQ(Label(), expected) << "at " << at << " s";
    }
}

// The points around each letter lie 0.05 s before or after it is due, which leaves room for the
// length of a frame. The point at 2.0 s checks that the finished text stays.
INSTANTIATE_TEST_SUITE_P(
    TextTyper, TextTyperTiming,
    ::testing::Values(TimingCase{"PlainFormWaitsHalfASecond",
                                 [](TextTyper& typerUnderTest) { typerUnderTest.StartTexting("abc"); },
                                 {{0.45f, ""}, {0.55f, "a"}, {0.65f, "ab"}, {0.75f, "abc"}, {2.0f, "abc"}}},
                      TimingCase{"DelayFormWaitsItsDelay",
                                 [](TextTyper& typerUnderTest) { typerUnderTest.StartTexting("xy", 1.0f); },
                                 {{0.95f, ""}, {1.05f, "x"}, {1.15f, "xy"}}},
                      TimingCase{"ZeroDelayStartsOnTheNextFrame",
                                 [](TextTyper& typerUnderTest) { typerUnderTest.StartTexting("xy", 0.0f); },
                                 {{0.05f, "x"}, {0.15f, "xy"}}},
                      TimingCase{"MultiByteCharactersAreTypedWhole",
                                 [](TextTyper& typerUnderTest)
                                 {
                                     // The literal is split because a hex escape takes in all hex
                                     // digits that follow, and "a" is one. The two bytes form a
                                     // single UTF-8 character, so they must appear together.
                                     typerUnderTest.StartTexting("\xC3\xA9"
                                                                 "a");
                                 },
                                 {{0.55f, "\xC3\xA9"},
                                  {0.65f, "\xC3\xA9"
                                          "a"}}}),
    [](const ::testing::TestParamInfo<TimingCase>& p) { return std::string(p.param.name); });

/// A second text arriving while the first is typed (or still waiting to start) replaces it.
struct ReplaceCase
{
    const char* name;
    float replaceAt;
    std::function<void(TextTyper&)> replace;
};

class TextTyperReplace : public TextTyperTest, public ::testing::WithParamInterface<ReplaceCase>
{
};

TEST_P(TextTyperReplace, LaterTextReplacesTheEarlierOne)
{
    const ReplaceCase& c = GetParam();
    typer->StartTexting("AAAA");
    engine->StepSeconds(c.replaceAt);
    c.replace(*typer);
    EXPECT_EQ(Label(), "");
    // Each frame is checked, because letters of the first text, which would have run until 0.8 s,
    // could show up briefly and be gone by the end.
    for (const std::string& shown : Watch(2.0f))
    {
        ASSERT_EQ(shown.find('A'), std::string::npos) << "the earlier text went on typing: " << shown;
    }
    EXPECT_EQ(Label(), "BB");
}

// At 0.65 s two letters of the first text are out; at 0.2 s it is still waiting to start.
INSTANTIATE_TEST_SUITE_P(
    TextTyper, TextTyperReplace,
    ::testing::Values(
        ReplaceCase{"PlainWhileTyping", 0.65f, [](TextTyper& typerUnderTest) { typerUnderTest.StartTexting("BB"); }},
        ReplaceCase{"PlainWhileWaiting", 0.2f, [](TextTyper& typerUnderTest) { typerUnderTest.StartTexting("BB"); }},
        ReplaceCase{"DelayedWhileTyping", 0.65f,
                    [](TextTyper& typerUnderTest) { typerUnderTest.StartTexting("BB", 0.3f); }}),
    [](const ::testing::TestParamInfo<ReplaceCase>& p) { return std::string(p.param.name); });

struct StopCase
{
    float stopAt;
    const char* frozenText;
};

class TextTyperStop : public TextTyperTest, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(TextTyperStop, StopFreezesTheLabelEvenBeforeTypingBegan)
{
    typer->StartTexting("AAAA");
    engine->StepSeconds(GetParam().stopAt);
    typer->Stop();
    for (const std::string& shown : Watch(2.0f))
    {
        ASSERT_EQ(shown, GetParam().frozenText);
    }
}

// Stopped at 0.65 s, the letters from 0.5 s and 0.6 s remain; at 0.2 s none is out yet.
INSTANTIATE_TEST_SUITE_P(TextTyper, TextTyperStop, ::testing::Values(StopCase{0.65f, "AA"}, StopCase{0.2f, ""}));

struct SwitchOffCase
{
    const char* text;
    float completeAt; ///< seconds after the call at which the label shows the whole text
};

class TextTyperSwitchOff : public TextTyperTest, public ::testing::WithParamInterface<SwitchOffCase>
{
};

TEST_P(TextTyperSwitchOff, SwitchesItselfOffOneSecondAfterTheTextIsComplete)
{
    const SwitchOffCase& c = GetParam();
    const double start = Now();
    typer->StartTexting(c.text);
    // For "abc" this is 1.6 s after the call; the further 0.25 s leads to 1.85 s, past the
    // switch-off due at 1.7 s.
    engine->StepSeconds(static_cast<float>(start + c.completeAt + 0.9 - Now()));
    EXPECT_TRUE(typer->enabled()) << "still on just under a second after the text was complete";
    engine->StepSeconds(0.25f);
    EXPECT_FALSE(typer->enabled());
    EXPECT_EQ(Label(), c.text);
}

// "abc" is complete at 0.5 + 2 x 0.1 = 0.7 s. An empty text counts as complete at once, without
// the half second wait, so its switch-off is expected between 0.9 s and 1.15 s.
INSTANTIATE_TEST_SUITE_P(TextTyper, TextTyperSwitchOff,
                         ::testing::Values(SwitchOffCase{"abc", 0.7f}, SwitchOffCase{"", 0.0f}));

TEST_F(TextTyperTest, PlaysTheTypingSoundOncePerCharacter)
{
    auto* audio = engine->GetSystem<engine::AudioSystem>();
    ASSERT_NE(audio, nullptr);
    auto* mixer = dynamic_cast<engine::NullAudioBackend*>(&audio->Mixer());
    ASSERT_NE(mixer, nullptr) << "headless runs use the null backend";
    // A long, silent clip: every click is still playing when the text is done, so each one can be counted.
    typer->typingSound =
        audio->AddClip(engine::AudioClip("Tick", 1, std::vector<float>(engine::AudioClip::kSampleRate * 20)));
    typer->StartTexting("five!");
    // One letter is out at 0.55 s; the fifth follows at 0.9 s, well before the second count at
    // 1.55 s.
    engine->StepSeconds(0.55f);
    EXPECT_EQ(mixer->PlayingCount(), 1);
    engine->StepSeconds(1.0f);
    EXPECT_EQ(mixer->PlayingCount(), 5);
}

} // namespace
