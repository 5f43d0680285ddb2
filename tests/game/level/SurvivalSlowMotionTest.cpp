// The slow-motion button and the countdown ring of the survival set pieces: the button slows the game to
// 0.4 while its ring drains over physics-step time, then cools down; the ring empties in five seconds of
// game time and says so once.

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestDriver.h"
#include "game/level/LeveFailWaitRadial.h"
#include "game/level/SlowMotionAbility.h"
#include "game/menus/MenusTestKit.h"

#include <functional>
#include <memory>
#include <ostream>

namespace
{

using engine::Time;
using game::SlowMotionAbility;

/// A button with the ability (ring drained at 0.5 a step-second, 4 s cool-down) and a countdown screen.
constexpr const char* kScene = R"({"objects": [
    {"name": "Canvas", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Canvas", "referenceResolution": [1280, 720]}
    ], "children": [
        {"name": "SlowButton", "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [160, 160]},
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": ".", "operation": "SlowMotion"}]},
            {"type": "SlowMotionAbility", "abilityFB": {"ref": "Canvas/SlowButton/Ring"}, "speed": 0.5,
             "timeForWait": 4}
        ], "children": [
            {"name": "Ring", "active": false, "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "raycastTarget": false}
            ]}
        ]},
        {"name": "FailScreen", "active": false, "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "LeveFailWaitRadial", "radial": {"ref": "Canvas/FailScreen/Ring"}}
        ], "children": [
            {"name": "Ring", "active": false, "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "raycastTarget": false}
            ]}
        ]}
    ]}
]})";

// Base for all fixtures here. It loads the scene with both the button and the countdown screen, so
// the countdown tests build on it too.
struct SlowMotionTest : MenusTest
{
    std::unique_ptr<engine::UiTestDriver> driver;
    SlowMotionAbility* ability = nullptr;
    engine::Image* ring = nullptr;

    void SetUp() override
    {
        MenusTest::SetUp();
        Load(kScene);
        // The driver refers to the engine, so it is created after the base setup and released
        // before the base teardown.
        driver = std::make_unique<engine::UiTestDriver>(*engine);
        ability = Get<SlowMotionAbility>("Canvas/SlowButton");
        // The ring is inactive in the scene, so it is fetched once by path here and its state is
        // read through this pointer afterward.
        ring = Get<engine::Image>("Canvas/SlowButton/Ring");
    }

    void TearDown() override
    {
        driver.reset();
        MenusTest::TearDown();
    }

    // The result of the click is left unchecked because some tests press while the ability is
    // meant to ignore it; the effect is judged by time scale and ring.
    void Press() { driver->Click("/Canvas/SlowButton"); }
    // Asks for activity in the whole hierarchy, so a ring under a hidden parent does not count as
    // shown.
    [[nodiscard]] bool RingShown() const { return ring->gameObject()->activeInHierarchy(); }
    [[nodiscard]] bool ButtonWorks() const { return Get<engine::Button>("Canvas/SlowButton")->interactable; }

    /// Runs frames until `done` holds, at most `maxRealSeconds`; true when it held.
    bool StepUntil(const std::function<bool()>& done, float maxRealSeconds)
    {
        // The limit runs on real time, so a slowed game cannot stretch it. The condition is tested
        // before the limit, and one that already holds returns true without running a frame.
        const float end = Time::realtimeSinceStartup() + maxRealSeconds;
        while (!done())
        {
            if (Time::realtimeSinceStartup() > end)
            {
                return false;
            }
            engine->Step();
        }
        return true;
    }
};

TEST_F(SlowMotionTest, PressSlowsTheGameWhileTheRingDrainsThenTheButtonCoolsDown)
{
    Press();
    EXPECT_FLOAT_EQ(Time::timeScale(), SlowMotionAbility::SlowTimeScale);
    EXPECT_TRUE(RingShown());
    EXPECT_FALSE(ButtonWorks()) << "no second press while it runs";
    // The tolerance leaves room for a little draining while the press itself is processed.
    EXPECT_NEAR(ring->fillAmount, 1.0f, 0.02f);

    // 0.5 of the ring per second of step time: one second of game time is 2.5 real seconds at 0.4.
    const double gameStart = Time::timeAsDouble();
    engine->StepSeconds(2.5f);
    EXPECT_NEAR(Time::timeAsDouble() - gameStart, 1.0, 0.05);
    EXPECT_NEAR(ring->fillAmount, 0.5f, 0.03f);
    EXPECT_TRUE(ability->startAbility);

    // Half the ring is left, which takes 1 second of game time or 2.5 real seconds at 0.4; the
    // limit of 3 leaves some slack.
    ASSERT_TRUE(StepUntil([&] { return !ability->startAbility; }, 3.0f)) << "the ring empties in 2 s of game time";
    EXPECT_NEAR(Time::timeAsDouble() - gameStart, 2.0, 0.05);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(RingShown());
    EXPECT_TRUE(ButtonWorks());

    // Cooling down: a press does nothing for four seconds of step time.
    engine->StepSeconds(1.0f);
    // The button is interactable again at this point, so it is the ability itself that has to turn
    // the press down.
    Press();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(RingShown());
    // The game runs at normal speed again, so 1.0 + 3.1 = 4.1 seconds have passed, just over the
    // wait of 4.
    engine->StepSeconds(3.1f);
    Press();
    EXPECT_FLOAT_EQ(Time::timeScale(), SlowMotionAbility::SlowTimeScale) << "ready again";
    EXPECT_TRUE(RingShown());
}

struct EndCase
{
    const char* name;
    // True ends the slow motion through Stop; false waits until the ring has drained.
    bool endsByStop;
    /// Time scale another part of the game sets while the slow motion runs; negative: none.
    float setMeanwhile;
    float expectedAfter;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class SlowMotionEnd : public SlowMotionTest, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(SlowMotionEnd, DrainedRingRestoresOnlyItsOwnSlowMotionStopAlwaysRestores)
{
    const EndCase& c = GetParam();
    Press();
    // One real second is 0.4 seconds of game time and drains 0.2 of the ring, so the ability is
    // still running when the case steps in.
    engine->StepSeconds(1.0f);
    if (c.setMeanwhile >= 0.0f)
    {
        Time::SetTimeScale(c.setMeanwhile);
    }
    if (c.endsByStop)
    {
        ability->Stop();
    }
    else
    {
        // The remaining 0.8 of the ring needs 1.6 seconds of game time: 4 real seconds at 0.4, but
        // 8 when the case has set the scale to 0.2. The limit of 20 covers both.
        ASSERT_TRUE(StepUntil([&] { return !ability->startAbility; }, 20.0f));
    }
    // A drained ring resets the scale only if it is still its own 0.4, so a 0.2 set by something
    // else stays. Stop goes back to 1 in either case.
    EXPECT_FLOAT_EQ(Time::timeScale(), c.expectedAfter);
    EXPECT_FALSE(RingShown());
    EXPECT_TRUE(ButtonWorks());
    // Read before another frame runs, so the wait still has its full length.
    EXPECT_FLOAT_EQ(ability->time, ability->timeForWait) << "the cool-down starts";
}

INSTANTIATE_TEST_SUITE_P(SlowMotionAbility, SlowMotionEnd,
                         ::testing::Values(EndCase{"DrainedUntouched", false, -1.0f, 1.0f},
                                           EndCase{"DrainedDuringAHitsSlowMotion", false, 0.2f, 0.2f},
                                           EndCase{"StoppedUntouched", true, -1.0f, 1.0f},
                                           EndCase{"StoppedDuringAHitsSlowMotion", true, 0.2f, 1.0f}),
                         [](const ::testing::TestParamInfo<EndCase>& p) { return p.param.name; });

TEST_F(SlowMotionTest, RingThatNeverDrainsKeepsTheSlowMotionUntilStop)
{
    ability->speed = 0.0f;
    Press();
    // Ten real seconds are 4 seconds of game time, twice what the ring would need at the scene's
    // speed of 0.5.
    engine->StepSeconds(10.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), SlowMotionAbility::SlowTimeScale);
    EXPECT_TRUE(RingShown());
    ability->Stop();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(RingShown());
}

struct CountdownTest : SlowMotionTest
{
    engine::Image* countdown = nullptr;
    int emptied = 0;

    void SetUp() override
    {
        SlowMotionTest::SetUp();
        countdown = Get<engine::Image>("Canvas/FailScreen/Ring");
        // The event belongs to the class and not to one component, so it can be subscribed to
        // while the screen is still hidden, and no call is missed.
        game::LeveFailWaitRadial::Radial.Subscribe([this] { ++emptied; });
    }

    // Switches the screen and runs one frame so that the component can react. The ring is itself
    // inactive in the scene, so showing the screen alone would not make it visible.
    void ShowScreen(bool shown)
    {
        Object("Canvas/FailScreen")->SetActive(shown);
        engine->Step();
    }
    [[nodiscard]] bool CountdownShown() const { return countdown->gameObject()->activeInHierarchy(); }
};

TEST_F(CountdownTest, RingEmptiesInFiveSecondsOfGameTimeAndSaysSoOnce)
{
    ShowScreen(true);
    EXPECT_TRUE(CountdownShown());
    engine->StepSeconds(2.5f);
    EXPECT_NEAR(countdown->fillAmount, 0.5f, 0.02f);
    // At 4.85 of 5 seconds about 0.03 of the ring is left; the next step of 0.3 seconds carries it
    // past the end.
    engine->StepSeconds(2.35f);
    EXPECT_GT(countdown->fillAmount, 0.0f);
    EXPECT_EQ(emptied, 0);
    engine->StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(countdown->fillAmount, 0.0f);
    EXPECT_EQ(emptied, 1);
    // Keeps running with the ring at 0, where a check repeated every frame would raise the event
    // again and again.
    engine->StepSeconds(2.0f);
    EXPECT_EQ(emptied, 1) << "an empty ring says it once";
}

TEST_F(CountdownTest, RingStandsStillWhileTheGameIsFrozenAndStopHidesIt)
{
    ShowScreen(true);
    engine->StepSeconds(1.0f);
    Time::SetTimeScale(0.0f);
    const float held = countdown->fillAmount;
    // Twice the length of the whole countdown, so a ring that ran on real time would be empty by
    // now.
    engine->StepSeconds(10.0f);
    EXPECT_FLOAT_EQ(countdown->fillAmount, held);

    // Time has to run again before the stop; in a frozen game the ring could not empty anyway, and
    // the six seconds below would show nothing.
    Time::SetTimeScale(1.0f);
    Get<game::LeveFailWaitRadial>("Canvas/FailScreen")->Stop();
    EXPECT_FALSE(CountdownShown());
    // Stopping refills the ring as well as hiding it, so nothing is left of the second already
    // counted down.
    EXPECT_FLOAT_EQ(countdown->fillAmount, 1.0f);
    engine->StepSeconds(6.0f);
    EXPECT_EQ(emptied, 0) << "a stopped ring never empties";

    // Shown again, it counts down afresh.
    ShowScreen(false);
    // The screen is hidden first because it is still active after the stop; it takes a real change
    // from hidden to shown to start the countdown again.
    ShowScreen(true);
    EXPECT_TRUE(CountdownShown());
    // Just over the full five seconds, and emptied was still 0 before, so the single event comes
    // from this second countdown.
    engine->StepSeconds(5.2f);
    EXPECT_EQ(emptied, 1);
}

} // namespace
