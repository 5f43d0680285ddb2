/*
 * Plays simulated fingers on the shipped touch controls and checks what reaches the game's input
 * events. A test loads a small scene, the driver presses, drags and lifts pointers, and the stick
 * and buttons pass the result to InputManager, whose class-wide events EventLog records. Those
 * events and the defend flag outlive an engine, so they are reset around each test. The scene has
 * to be loaded before the stick is looked up, and a log sees only what is sent after its
 * construction.
 */
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "game/ClassWideState.h"
#include "game/fighters/InputManager.h"
#include "game/fighters/UIButton.h"
#include "game/fighters/UIJoystick.h"
#include "game/profile/PlayerPrefsManager.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <memory>
#include <string>
#include <vector>

using engine::Vector2;
using game::BUTTONSTATE;
using game::InputManager;

namespace
{
// Records input events for as long as it lives. The callbacks capture this, so a log must stay
// where it was built and must not be copied: a copy would unsubscribe the same tokens a second
// time.
struct EventLog
{
    struct Action
    {
        std::string action;
        BUTTONSTATE state;
        // Lets whole action lists be compared in one expectation, which checks order and count as
        // well as content.
        bool operator==(const Action&) const = default;
    };
    std::vector<Action> actions;
    std::vector<Vector2> directions;
    InputManager::ActionEvent::Token actionToken = 0;
    InputManager::DirectionInputEvent::Token directionToken = 0;

    EventLog()
    {
        actionToken = InputManager::onInputEvent.Subscribe(
            [this](const std::string& a, BUTTONSTATE s) {
                actions.push_back({a, s});
            });
        // The event's second argument is ignored; the tests judge the direction alone.
        directionToken =
            InputManager::onDirectionInputEvent.Subscribe([this](Vector2 dir, bool) { directions.push_back(dir); });
    }
    ~EventLog()
    {
        InputManager::onInputEvent.Unsubscribe(actionToken);
        InputManager::onDirectionInputEvent.Unsubscribe(directionToken);
    }
    // Empties the lists but keeps the subscriptions, so one log can serve every row of a table.
    void Clear()
    {
        actions.clear();
        directions.clear();
    }
};

// The object names here form the lookup paths used below, such as /UI/TouchScreenControls/Punch.
// The second scene is the same without the input component.
constexpr const char* kLevelWithControls = R"({"objects": [
  {"template": "InputManager"},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [{"template": "TouchScreenControls"}]}
]})";
constexpr const char* kControlsOnly = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [{"template": "TouchScreenControls"}]}
]})";

constexpr const char* kStick = "/UI/TouchScreenControls/Joystick";

struct TouchControlsTest : ::testing::Test
{
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::UiTestDriver> driver;
    engine::UiSystem* ui = nullptr;

    void SetUp() override
    {
        // Class-wide state and the screen are reset before the engine exists, so its objects start
        // from known values. The driver refers to the engine, so it is made after it and released
        // before it in TearDown.
        game::ResetClassWideState();
        engine::Screen::Reset();
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        ui = engine->GetSystem<engine::UiSystem>();
        driver = std::make_unique<engine::UiTestDriver>(*engine);
    }
    void TearDown() override
    {
        driver.reset();
        engine.reset();
        game::ResetClassWideState();
    }

    // A failed assertion here leaves only this helper, not the calling test. The step at the end
    // gives the loaded objects a frame before a test touches them.
    void Load(const char* json)
    {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneJson(engine::Json::parse(json), "level.json", &error)) << error;
        engine->Step();
    }

    // The stick is looked up afresh on each call and used without a null check, as is its centre
    // below, so a scene holding the controls must be loaded first.
    game::UIJoystick* Stick() { return engine::FindGameObject(kStick)->GetComponent<game::UIJoystick>(); }
    Vector2 KnobOffset() { return Stick()->handle->anchoredPosition; }
    Vector2 StickCentre() { return *driver->CentreOf(kStick); }
};

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}
} // namespace

TEST_F(TouchControlsTest, TheControlsSitUnderTheThumbsAndLetTheGameShowThrough)
{
    Load(kLevelWithControls);
    struct Control
    {
        const char* path;
        bool isLeft; ///< under the left thumb (the stick) or the right one (the buttons)
    };
    // The bounds below are written for a 1280 by 720 screen, with its middle at x = 640 and y =
    // 360.
    const Control controls[] = {
        {"/UI/TouchScreenControls/Joystick", true}, {"/UI/TouchScreenControls/Joystick/Handle", true},
        {"/UI/TouchScreenControls/Punch", false},   {"/UI/TouchScreenControls/Kick", false},
        {"/UI/TouchScreenControls/Jump", false},    {"/UI/TouchScreenControls/Run", false},
        {"/UI/TouchScreenControls/Defend", false},
    };
    std::vector<engine::UIRect> buttons;
    for (const Control& c : controls)
    {
        SCOPED_TRACE(c.path);
        engine::GameObject* go = engine::FindGameObject(c.path);
        ASSERT_NE(go, nullptr);
        const engine::UIRect box = go->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_GE(box.width, 110.0f);
        EXPECT_GE(box.height, 110.0f);
        EXPECT_GE(box.x, 0.0f);
        EXPECT_LE(box.x + box.width, 1280.0f);
        EXPECT_GE(box.y, 360.0f) << "in the lower half";
        EXPECT_LE(box.y + box.height, 720.0f);
        if (c.isLeft)
        {
            EXPECT_LE(box.x + box.width, 640.0f);
        }
        else
        {
            EXPECT_GE(box.x, 640.0f);
            // Only the buttons are compared for overlap, because the handle lies within the stick
            // by design.
            buttons.push_back(box);
            const auto* label = go->GetComponentInChildren<engine::Text>();
            ASSERT_NE(label, nullptr);
            EXPECT_FALSE(label->text.empty());
        }
        const auto* image = go->GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_LT(image->color.a, 0.75f) << "semi-transparent";
    }
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        // Starting at i + 1 compares each pair once, ten pairs for the five buttons.
        for (size_t j = i + 1; j < buttons.size(); ++j)
        {
            const engine::UIRect& a = buttons[i];
            const engine::UIRect& b = buttons[j];
            // Two boxes are apart when one ends before the other begins on at least one axis.
            // Shared edges count as apart.
            const bool apart =
                a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << "buttons " << i << " and " << j << " overlap";
        }
    }
}

TEST_F(TouchControlsTest, EachButtonSendsItsAction)
{
    Load(kLevelWithControls);
    struct Case
    {
        const char* path;
        const char* action;
        bool sendsRelease; ///< a held control reports its release
    };
    const Case cases[] = {
        {"/UI/TouchScreenControls/Punch", "Punch", false},  {"/UI/TouchScreenControls/Kick", "Kick", false},
        {"/UI/TouchScreenControls/Jump", "Jump", false},    {"/UI/TouchScreenControls/Run", "Run", false},
        {"/UI/TouchScreenControls/Defend", "Defend", true},
    };
    EventLog log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        log.Clear();
        ASSERT_TRUE(driver->Press(c.path));
        EXPECT_EQ(log.actions, (std::vector<EventLog::Action>{{c.action, BUTTONSTATE::PRESS}}));
        // The flag must rise with Defend and stay down for the other four actions.
        EXPECT_EQ(InputManager::defendKeyDown, std::string(c.action) == "Defend");
        engine->StepFrames(10);
        EXPECT_EQ(log.actions.size(), 1u) << "a held button sends nothing more";
        driver->Release();
        // The log is not cleared after the press, so the expected list starts with it and gains a
        // release only for Defend.
        std::vector<EventLog::Action> expected = {{c.action, BUTTONSTATE::PRESS}};
        if (c.sendsRelease)
        {
            expected.push_back({c.action, BUTTONSTATE::RELEASE});
        }
        EXPECT_EQ(log.actions, expected);
        EXPECT_FALSE(InputManager::defendKeyDown);
        EXPECT_TRUE(log.directions.empty());
    }
}

TEST_F(TouchControlsTest, ButtonsSendOnlyTheActionsTheyName)
{
    Load(kLevelWithControls);
    struct Case
    {
        const char* down;
        const char* up;
        std::vector<EventLog::Action> sent;
        bool defendAfter;
    };
    // Each row rewires the punch button, and an empty name sends nothing for that half of the
    // click. In the second row the press is silent and only the release sends Kick.
    const Case cases[] = {
        {"", "", {}, false},
        {"", "Kick", {{"Kick", BUTTONSTATE::RELEASE}}, false},
        // Defend only on the way down: the flag is set and never cleared by this button.
        {"Defend", "", {{"Defend", BUTTONSTATE::PRESS}}, true},
    };
    auto* button = engine::FindGameObject("/UI/TouchScreenControls/Punch")->GetComponent<game::UIButton>();
    EventLog log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.down) + "/" + c.up);
        log.Clear();
        // Reset by hand because a row may leave the flag set, as the Defend row does.
        InputManager::defendKeyDown = false;
        button->actionDown = c.down;
        button->actionUp = c.up;
        EXPECT_TRUE(driver->Click("/UI/TouchScreenControls/Punch"));
        EXPECT_EQ(log.actions, c.sent);
        EXPECT_EQ(InputManager::defendKeyDown, c.defendAfter);
    }
}

TEST_F(TouchControlsTest, ControlsAreSilentUntilTheLevelHasAnInputComponent)
{
    Load(kControlsOnly);
    EventLog log;
    EXPECT_TRUE(driver->Click("/UI/TouchScreenControls/Punch"));
    EXPECT_TRUE(driver->Press(kStick));
    driver->DragTo(StickCentre() + Vector2(100.0f, 0.0f));
    driver->Release();
    engine->StepFrames(5);
    EXPECT_TRUE(log.actions.empty());
    EXPECT_TRUE(log.directions.empty());

    // The component arrives after the controls have been running, so they have to find it later
    // and not just once at their own start.
    ASSERT_NE(engine->InstantiateTemplate("InputManager"), nullptr);
    engine->Step();
    EXPECT_TRUE(driver->Click("/UI/TouchScreenControls/Punch"));
    EXPECT_EQ(log.actions, (std::vector<EventLog::Action>{{"Punch", BUTTONSTATE::PRESS}}));
}

TEST_F(TouchControlsTest, TheStickReportsTheDirectionOfTheFingerAtFullLength)
{
    Load(kLevelWithControls);
    const float radius = Stick()->radius;
    struct Case
    {
        Vector2 finger;    ///< screen pixels from the stick's centre (y down)
        Vector2 direction; ///< raised (y up)
        Vector2 knob;      ///< knob offset in the stick's units
        Vector2 coordinates;
    };
    const float d = 0.70710678f;
    // Screen y runs down and stick y runs up, so a finger 40 pixels below the centre gives
    // direction -1 and knob -40. The last row lies about 141 pixels out and is clamped to the
    // radius along the diagonal. The rows hold only for a radius between 40 and 120.
    const Case cases[] = {
        {{1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f / radius, 0.0f}}, // no dead zone
        {{0.0f, 40.0f}, {0.0f, -1.0f}, {0.0f, -40.0f}, {0.0f, -40.0f / radius}},
        {{-120.0f, 0.0f}, {-1.0f, 0.0f}, {-radius, 0.0f}, {-1.0f, 0.0f}}, // beyond radius: clamped
        {{100.0f, -100.0f}, {d, d}, {radius * d, radius * d}, {d, d}},
    };
    EventLog log;
    for (const Case& c : cases)
    {
        log.Clear();
        driver->Down(StickCentre() + c.finger);
        // One touch reports once; the direction has full length even for the one-pixel row, while
        // the knob and coordinates keep the true distance.
        ASSERT_EQ(log.directions.size(), 1u);
        ExpectNear(log.directions[0], c.direction);
        ExpectNear(KnobOffset(), c.knob, 1e-3f);
        ExpectNear(Stick()->Coordinates(), c.coordinates);
        driver->Up(StickCentre() + c.finger);
    }
}

TEST_F(TouchControlsTest, ADragFarOutsideTheStickClampsTheKnobAndKeepsAUnitDirection)
{
    Load(kLevelWithControls);
    EventLog log;
    const Vector2 centre = StickCentre();
    ASSERT_TRUE(driver->Press(kStick));
    driver->DragTo(centre + Vector2(600.0f, 0.0f), 0, 6);
    driver->DragTo(centre + Vector2(0.0f, 500.0f), 0, 6);
    ASSERT_FALSE(log.directions.empty());
    for (const Vector2& dir : log.directions)
    {
        // A finger exactly on the centre has no direction, so a zero vector is let through.
        // Anything else must have length 1, however far out the finger is.
        if (dir != Vector2(0.0f))
        {
            EXPECT_NEAR(glm::length(dir), 1.0f, 1e-5f);
        }
    }
    ExpectNear(log.directions.back(), {0.0f, -1.0f});
    EXPECT_NEAR(glm::length(KnobOffset()), Stick()->radius, 1e-3f);
    EXPECT_NEAR(glm::length(Stick()->Coordinates()), 1.0f, 1e-5f);
    driver->Release();
}

TEST_F(TouchControlsTest, AReleasedStickGlidesHomeWithoutOvershootAtAnyFrameTime)
{
    Load(kLevelWithControls);
    // Long frames are the hard case: a glide that moves by offset times speed times frame time
    // passes the centre once speed times frame time exceeds 1.
    const float frameTimes[] = {1.0f / 60.0f, 0.05f, 0.1f, 0.125f, 0.2f, 0.333f, 1.0f};
    EventLog log;
    for (const float dt : frameTimes)
    {
        SCOPED_TRACE(dt);
        // Right and up of the centre, so both knob offsets start positive and a negative one later
        // can only mean an overshoot.
        const Vector2 finger = StickCentre() + Vector2(60.0f, -40.0f);
        driver->Down(finger);
        const Vector2 start = KnobOffset();
        ASSERT_GT(start.x, 0.0f);
        ASSERT_GT(start.y, 0.0f);

        log.Clear();
        // The release is queued directly so that the loop's first frame, with the length under
        // test, is the one that handles it.
        ui->QueuePointer({0, engine::PointerInput::Phase::Up, finger});
        Vector2 previous = start;
        int frames = 0;
        do
        {
            const size_t before = log.directions.size();
            engine->Frame(dt); // the first one takes the finger off
            ++frames;
            const Vector2 p = KnobOffset();
            ASSERT_GE(p.x, 0.0f) << "swung past the centre after " << frames << " frames";
            ASSERT_GE(p.y, 0.0f) << "swung past the centre after " << frames << " frames";
            ASSERT_LE(glm::length(p), glm::length(previous));
            previous = p;
            // The flag is read after the frame, so the frame in which the knob arrives is exempt
            // from the report count.
            if (Stick()->returnToStartPos)
            {
                ASSERT_EQ(log.directions.size(), before + 1) << "a gliding knob reports every frame";
            }
        } while (Stick()->returnToStartPos && frames < 100000);
        // Even with one-second frames the knob must glide and not jump home in the frame of the
        // release.
        ASSERT_GT(frames, 1);
        ASSERT_FALSE(Stick()->returnToStartPos) << "the knob never arrived";
        // Exact zero is required: the glide has to end on the centre, not merely come close to it.
        EXPECT_EQ(glm::length(KnobOffset()), 0.0f);
        // The log was cleared after the touch, so these reports all come from the release and the
        // glide. They must be zero, or the fighter would keep walking while the knob returns.
        for (const Vector2& dir : log.directions)
        {
            EXPECT_EQ(dir, Vector2(0.0f));
        }
        const size_t reported = log.directions.size();
        engine->StepFrames(5);
        EXPECT_EQ(log.directions.size(), reported) << "a stick at rest is silent";
    }
}

TEST_F(TouchControlsTest, OneFingerSteersWhileAnotherHoldsDefend)
{
    Load(kLevelWithControls);
    EventLog log;
    const Vector2 centre = StickCentre();
    // Pointer 0 holds the stick, 1 holds Defend and 2 taps Punch, so each event must follow its
    // own finger.
    ASSERT_TRUE(driver->Press(kStick, 0));
    ASSERT_TRUE(driver->Press("/UI/TouchScreenControls/Defend", 1));
    EXPECT_TRUE(InputManager::defendKeyDown);

    // Only the directions are cleared; the actions pile up for the comparison at the end of the
    // test.
    log.directions.clear();
    driver->DragTo(centre + Vector2(-100.0f, 0.0f), 0, 4);
    ASSERT_FALSE(log.directions.empty());
    ExpectNear(log.directions.back(), {-1.0f, 0.0f});
    EXPECT_TRUE(InputManager::defendKeyDown) << "the stick does not disturb the held button";

    // A punch with a third finger, then the defend finger lifts: the stick stays where it is.
    EXPECT_TRUE(driver->Click("/UI/TouchScreenControls/Punch", 2));
    driver->Release(1);
    EXPECT_FALSE(InputManager::defendKeyDown);
    log.directions.clear();
    engine->StepFrames(3);
    EXPECT_TRUE(log.directions.empty()) << "a held, unmoved stick sends nothing";
    EXPECT_LT(KnobOffset().x, 0.0f);

    // The stick must still follow finger 0 after the other two have lifted. Up on the screen is a
    // negative y there and becomes +1 in the reported direction.
    driver->DragTo(centre + Vector2(0.0f, -100.0f), 0, 4);
    ExpectNear(log.directions.back(), {0.0f, 1.0f});
    driver->Release(0);

    const std::vector<EventLog::Action> expected = {
        {"Defend", BUTTONSTATE::PRESS},
        {"Punch", BUTTONSTATE::PRESS},
        {"Defend", BUTTONSTATE::RELEASE},
    };
    EXPECT_EQ(log.actions, expected);
}

namespace
{
TEST_F(TouchControlsTest, TheSettingsSensitivityShortensTheKnobsTravel)
{
    engine::PrefsStore store;
    std::string error;
    ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
    engine::PlayerPrefs::Use(&store);
    Load(kLevelWithControls);
    const float radius = Stick()->radius;
    // The fresh profile's 3 is the stick as designed; 5 reaches full tilt at three fifths of the way.
    const std::pair<int, float> cases[] = {{3, radius}, {5, radius * 3.0f / 5.0f}, {0, radius}};
    for (const auto& [sensitivity, travel] : cases)
    {
        SCOPED_TRACE(sensitivity);
        // The value changes while the stick already exists, so it has to take effect at the next
        // touch without a reload.
        game::PlayerPrefsManager::SetSensitivity(sensitivity);
        driver->Down(StickCentre() + Vector2(120.0f, 0.0f));
        EXPECT_NEAR(glm::length(KnobOffset()), travel, 1e-3f);
        // Coordinates are measured against the shortened travel, so full tilt still reads 1.
        EXPECT_NEAR(glm::length(Stick()->Coordinates()), 1.0f, 1e-5f);
        driver->Up(StickCentre() + Vector2(120.0f, 0.0f));
        // Gives the knob time to glide home before the next row.
        engine->StepFrames(120);
    }
    // The store is local and the engine lives on until TearDown, so it is detached before it goes
    // out of scope. Checks after Use must stay non-fatal in this body, or an early return would
    // skip this line.
    engine::PlayerPrefs::Use(nullptr);
}
} // namespace
