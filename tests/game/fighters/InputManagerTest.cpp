/*
 * Checks how touch and keyboard input turn into the static action and direction events of
 * InputManager and into its shared defendKeyDown flag. The fixture builds an engine and loads a
 * scene from the "InputManager" template, then an EventLog subscribes to both events and the tests
 * compare its record with the expected one. The events and the flag are static and outlive any
 * engine, so class-wide state is reset before and after a test. The last two tests work without
 * the fixture and cover how long a subscription lives.
 */
#include "game/fighters/InputManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/platform/InputActions.h"
#include "game/ClassWideState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using engine::Vector2;
using game::BUTTONSTATE;
using game::InputManager;

namespace
{
/// Everything the input events deliver, in order.
struct EventLog
{
    // Memberwise equality lets a test compare whole vectors, so the number, order, name and state
    // of the events are checked at once.
    struct Action
    {
        std::string action;
        BUTTONSTATE state;
        bool operator==(const Action&) const = default;
    };
    std::vector<Action> actions;
    std::vector<Vector2> directions;
    InputManager::ActionEvent::Token actionToken = 0;
    InputManager::DirectionInputEvent::Token directionToken = 0;

    // Both handlers capture this, so a log must stay at one address while it is subscribed: don't
    // copy or move it.
    EventLog()
    {
        actionToken = InputManager::onInputEvent.Subscribe(
            [this](const std::string& a, BUTTONSTATE s) {
                actions.push_back({a, s});
            });
        directionToken = InputManager::onDirectionInputEvent.Subscribe(
            [this](Vector2 dir, bool doubleTap)
            {
                EXPECT_FALSE(doubleTap) << "no control of the game sends a double tap";
                directions.push_back(dir);
            });
    }
    // The events are static, so a handler left behind would write into a dead log at the next
    // raise.
    ~EventLog()
    {
        InputManager::onInputEvent.Unsubscribe(actionToken);
        InputManager::onDirectionInputEvent.Unsubscribe(directionToken);
    }
    // Drops the record only; the subscriptions stay.
    void Clear()
    {
        actions.clear();
        directions.clear();
    }
};

struct InputManagerTest : ::testing::Test
{
    std::unique_ptr<engine::Engine> engine;
    // Borrowed from the engine, so it dangles once the engine is reset.
    engine::InputActions* keys = nullptr;

    void SetUp() override
    {
        game::ResetClassWideState();
        engine::Screen::Reset();
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        keys = engine->GetSystem<engine::InputActions>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use keys without a
        // check.
        ASSERT_NE(keys, nullptr);
    }
    void TearDown() override
    {
        // The engine goes first, so that whatever its components do to static state while going
        // down is wiped by the reset after it.
        engine.reset();
        game::ResetClassWideState();
    }

    /// A level scene holding the "InputManager" template, started.
    InputManager* LoadLevel()
    {
        std::string error;
        // EXPECT rather than ASSERT, because the fatal macros only compile in functions that
        // return void. Callers check the returned pointer instead.
        EXPECT_TRUE(engine->LoadSceneJson(engine::Json::parse(R"({"objects": [{"template": "InputManager"}]})"),
                                          "level.json", &error))
            << error;
        engine->Step();
        return engine::FindObjectOfType<InputManager>();
    }
};

void ExpectNear(Vector2 actual, Vector2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
}
} // namespace

TEST_F(InputManagerTest, TouchActionsRaiseTheActionEventAndKeepTheDefendFlag)
{
    InputManager* input = LoadLevel();
    ASSERT_NE(input, nullptr);
    struct Case
    {
        const char* action;
        BUTTONSTATE state;
        // The flag expected after this row; it carries over to the next one.
        bool defendAfter;
    };
    // Runs in order: each row starts from the flag the row before left.
    const Case cases[] = {
        {"Defend", BUTTONSTATE::PRESS, true},
        {"Punch", BUTTONSTATE::PRESS, true}, // other actions leave the flag alone
        {"Defend", BUTTONSTATE::RELEASE, false},
        {"Defend", BUTTONSTATE::PRESS, true},
        {"Defend", BUTTONSTATE::HOLD, false},  // anything but a press clears it
        {"defend", BUTTONSTATE::PRESS, false}, // action names are exact
    };
    EventLog log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        log.Clear();
        input->OnTouchScreenInputEvent(c.action, c.state);
        // The event passes on name and state unchanged, even for the lower-case "defend"; only the
        // flag depends on the exact name.
        EXPECT_EQ(log.actions, (std::vector<EventLog::Action>{{c.action, c.state}}));
        EXPECT_EQ(InputManager::defendKeyDown, c.defendAfter);
    }
}

TEST_F(InputManagerTest, StickDirectionsAreUnitLengthOrZero)
{
    InputManager* input = LoadLevel();
    ASSERT_NE(input, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Vector2 stick;
        Vector2 raised;
    };
    // Length is divided out: (3, 4) has length 5 and gives (0.6, 0.8). The cut for "centred" lies
    // between 5e-6, which gives zero, and 0.01, which gives a full push. A NaN on one axis zeroes
    // both, so it never reaches a listener.
    const Case cases[] = {
        {{3.0f, 4.0f}, {0.6f, 0.8f}},     {{-0.01f, 0.0f}, {-1.0f, 0.0f}}, // no analogue speed: a nudge is a full push
        {{0.0f, -250.0f}, {0.0f, -1.0f}}, {{0.0f, 0.0f}, {0.0f, 0.0f}}, // centred is (0, 0), not a failed normalisation
        {{5e-6f, 0.0f}, {0.0f, 0.0f}},    {{nan, 1.0f}, {0.0f, 0.0f}},
    };
    EventLog log;
    for (const Case& c : cases)
    {
        log.Clear();
        input->OnTouchScreenJoystickEvent(c.stick);
        // Fatal, because the next line reads element 0.
        ASSERT_EQ(log.directions.size(), 1u);
        ExpectNear(log.directions[0], c.raised);
    }
}

TEST_F(InputManagerTest, StartingALevelClearsADefendFlagLeftOver)
{
    // A "Defend" release lost with the previous level's scene.
    InputManager::defendKeyDown = true;
    // The flag was set after the reset in SetUp, so only the start of the level can have cleared
    // it.
    InputManager* input = LoadLevel();
    ASSERT_NE(input, nullptr);
    EXPECT_FALSE(InputManager::defendKeyDown);
    EXPECT_EQ(input->inputType, game::INPUTTYPE::TOUCHSCREEN);

    // From then on the flag follows the control again.
    keys->Press("Defend");
    engine->Step();
    EXPECT_TRUE(InputManager::defendKeyDown);
}

TEST_F(InputManagerTest, KeyboardActionsArriveAsPressAndRelease)
{
    ASSERT_NE(LoadLevel(), nullptr);
    EventLog log;
    keys->Press("Punch");
    keys->Press("Defend");
    engine->Step();
    EXPECT_TRUE(InputManager::defendKeyDown);
    engine->Step(); // held keys do not repeat
    keys->Release("Punch");
    keys->Release("Defend");
    engine->Step();
    EXPECT_FALSE(InputManager::defendKeyDown);
    // The log spans all three steps, so a repeat from the middle one would show up as an extra
    // entry.
    const std::vector<EventLog::Action> expected = {
        {"Punch", BUTTONSTATE::PRESS},
        {"Defend", BUTTONSTATE::PRESS},
        {"Punch", BUTTONSTATE::RELEASE},
        {"Defend", BUTTONSTATE::RELEASE},
    };
    EXPECT_EQ(log.actions, expected);
}

TEST_F(InputManagerTest, AHeldKeyboardDirectionIsReportedEveryFrameUntilLetGo)
{
    ASSERT_NE(LoadLevel(), nullptr);
    EventLog log;
    // A half push, yet the events carry (0, 1): the keyboard direction is normalised like the
    // stick.
    keys->SetDirection({0.0f, 0.5f});
    engine->StepFrames(3);
    ASSERT_GE(log.directions.size(), 3u) << "every frame while held";
    for (const Vector2& d : log.directions)
    {
        ExpectNear(d, {0.0f, 1.0f});
    }

    log.Clear();
    keys->SetDirection({0.0f, 0.0f});
    engine->StepFrames(3);
    // Three frames pass with a zero direction, but only the change to zero is raised.
    ASSERT_EQ(log.directions.size(), 1u) << "the stop is reported once";
    ExpectNear(log.directions[0], {0.0f, 0.0f});
}

TEST_F(InputManagerTest, AGoneInputComponentNoLongerForwardsTheKeyboard)
{
    InputManager* input = LoadLevel();
    ASSERT_NE(input, nullptr);
    EventLog log;
    // The log holds its own subscriptions and outlives the component, so an empty log means
    // nothing was raised, not that nobody listened.
    engine->Destroy(input->gameObject());
    engine->Step();
    keys->Press("Kick");
    keys->SetDirection({1.0f, 0.0f});
    engine->StepFrames(2);
    EXPECT_TRUE(log.actions.empty());
    EXPECT_TRUE(log.directions.empty());
}

TEST(InputManagerEvent, AHandlerOfADestroyedComponentIsNotCalled)
{
    game::ResetClassWideState();
    engine::Engine e({.contentRoot = INK_CONTENT_DIR, .seed = 1});
    engine::GameObject* listener = e.CreateGameObject("Listener");
    InputManager* owner = listener->AddComponent<InputManager>();
    int calls = 0;
    // Passing the component ties the handler to its lifetime; no token is kept and nothing here
    // unsubscribes.
    InputManager::onInputEvent.Subscribe(*owner, [&calls](const std::string&, BUTTONSTATE) { ++calls; });
    InputManager::onInputEvent.Raise("Punch", BUTTONSTATE::PRESS);
    e.Destroy(listener);
    e.Step();
    // The first raise shows the handler was live, so a count still at 1 shows that destroying the
    // owner removed it.
    InputManager::onInputEvent.Raise("Punch", BUTTONSTATE::PRESS);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(InputManager::onInputEvent.HasSubscribers());
    game::ResetClassWideState();
}

TEST(InputManagerEvent, AHandlerRemovedDuringARaiseIsNotCalledAgain)
{
    game::ResetClassWideState();
    std::vector<std::string> calls;
    // Declared ahead of both handlers and captured by reference, because the token exists only
    // after the second Subscribe.
    InputManager::DirectionInputEvent::Token second = 0;
    InputManager::onDirectionInputEvent.Subscribe(
        [&](Vector2, bool)
        {
            calls.push_back("first");
            InputManager::onDirectionInputEvent.Unsubscribe(second);
        });
    second = InputManager::onDirectionInputEvent.Subscribe([&](Vector2, bool) { calls.push_back("second"); });
    InputManager::DirectionEvent({1.0f, 0.0f}, false);
    // The second raise unsubscribes the same token again, which must do no harm. "second" is
    // missing even from the first raise, as it was removed before its turn came.
    InputManager::DirectionEvent({1.0f, 0.0f}, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
    game::ResetClassWideState();
}
