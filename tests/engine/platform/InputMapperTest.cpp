/*
 * Plays key, button and axis events into an InputMapper and checks what comes out of the
 * InputActions behind it. The mapper turns device events into presses, releases and a direction,
 * which take effect only when OnInput runs, so a test sends its events first, then plays a frame,
 * then looks at the result. Most tests use the Controls fixture with the default mapping, which
 * also records what a listener hears in each frame. Device numbers tell controllers apart, so that
 * losing one lets go of its own inputs only.
 */
#include "engine/platform/InputMapper.h"

#include "engine/platform/InputActions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine
{
namespace
{

// Looks up a key by name. An ASSERT can't be used in a function that returns a value, so an
// unknown name is recorded as a failure and 0 is returned to let the test go on.
InputMap::KeyCode Key(const char* name)
{
    auto key = InputMap::KeyFromName(name);
    EXPECT_TRUE(key.has_value()) << name;
    return key.value_or(0);
}

int Button(const char* name)
{
    auto button = InputMap::ButtonFromName(name);
    EXPECT_TRUE(button.has_value()) << name;
    return button.value_or(-1);
}

int Axis(const char* name)
{
    auto axis = InputMap::AxisFromName(name);
    EXPECT_TRUE(axis.has_value()) << name;
    return axis.value_or(-1);
}

/// The default controls over a stand-alone InputActions; Frame() plays the input stage of one engine frame
/// and records what the listeners heard.
class Controls
{
public:
    // The listener holds a pointer to this object, so a Controls must stay where it was built and
    // not be copied or moved.
    Controls() : mapper(InputMap::Defaults(), actions)
    {
        actions.AddListener(
            [this](const InputActionEvent& e)
            {
                switch (e.kind)
                {
                case InputActionEvent::Kind::Press:
                    heard.push_back("press " + e.action);
                    break;
                case InputActionEvent::Kind::Release:
                    heard.push_back("release " + e.action);
                    break;
                case InputActionEvent::Kind::Direction:
                    heard.push_back("direction");
                    break;
                }
            });
    }
    void Frame()
    {
        // Cleared first, so heard holds the events of this one frame.
        heard.clear();
        actions.OnInput();
    }

    // Must stay above mapper: members are built in the order they are declared, and the mapper is
    // handed this object.
    InputActions actions;
    InputMapper mapper;
    std::vector<std::string> heard;
};

TEST(InputMapper, DefaultKeysReachTheirActions)
{
    const std::pair<const char*, const char*> cases[] = {
        {"J", "Punch"},         {"K", "Kick"},   {"Space", "Jump"},   {"Left Shift", "Run"},
        {"Right Shift", "Run"}, {"L", "Defend"}, {"Escape", "Pause"},
    };
    for (const auto& [key, action] : cases)
    {
        // New controls for each key, so nothing held by one case reaches the next.
        Controls c;
        c.mapper.OnKey(Key(key), true);
        c.Frame();
        EXPECT_TRUE(c.actions.WasPressed(action)) << key;
        EXPECT_TRUE(c.actions.IsHeld(action)) << key;
        EXPECT_EQ(c.heard, std::vector<std::string>{std::string("press ") + action}) << key;
        c.Frame();
        EXPECT_FALSE(c.actions.WasPressed(action)) << key << ": pressed lasts one frame";
        EXPECT_TRUE(c.actions.IsHeld(action)) << key;
        c.mapper.OnKey(Key(key), false);
        c.Frame();
        EXPECT_TRUE(c.actions.WasReleased(action)) << key;
        EXPECT_FALSE(c.actions.IsHeld(action)) << key;
        EXPECT_EQ(c.heard, std::vector<std::string>{std::string("release ") + action}) << key;
    }
}

TEST(InputMapper, DirectionKeysCombineAndDiagonalsStayWithinOne)
{
    struct Case
    {
        std::vector<const char*> keys;
        glm::vec2 expected;
    };
    // One divided by the square root of two, so (d, d) has length 1. Opposite keys cancel to 0,
    // and two keys for the same side, D and Right, give 1 and not 2.
    const float d = 0.70710678f;
    const std::vector<Case> cases = {
        {{"Right"}, {1, 0}},    {{"A"}, {-1, 0}},          {{"W"}, {0, 1}},
        {{"Down"}, {0, -1}},    {{"Up", "Right"}, {d, d}}, {{"Left", "Right"}, {0, 0}},
        {{"S", "A"}, {-d, -d}}, {{"D", "Right"}, {1, 0}},
    };
    for (const Case& tc : cases)
    {
        Controls c;
        for (const char* k : tc.keys)
        {
            c.mapper.OnKey(Key(k), true);
        }
        c.Frame();
        EXPECT_NEAR(c.actions.Direction().x, tc.expected.x, 1e-5f) << tc.keys.front();
        EXPECT_NEAR(c.actions.Direction().y, tc.expected.y, 1e-5f) << tc.keys.front();
        EXPECT_LE(glm::length(c.actions.Direction()), 1.0f + 1e-6f);
    }
}

TEST(InputMapper, DirectionChangeIsHeardOncePerFrame)
{
    Controls c;
    // Two direction changes before one frame must be heard as a single event.
    c.mapper.OnKey(Key("Right"), true);
    c.mapper.OnKey(Key("Up"), true);
    c.Frame();
    EXPECT_EQ(c.heard, std::vector<std::string>{"direction"});
    c.mapper.OnKey(Key("Right"), true); // key repeat
    c.Frame();
    EXPECT_TRUE(c.heard.empty()) << "no change, no event";
    c.mapper.OnKey(Key("Right"), false);
    c.mapper.OnKey(Key("Up"), false);
    c.Frame();
    EXPECT_EQ(c.heard, std::vector<std::string>{"direction"});
    EXPECT_EQ(c.actions.Direction(), glm::vec2(0.0f));
}

TEST(InputMapper, TapWithinOneFrameIsBothPressedAndReleased)
{
    // Down and up both arrive before the frame, so a mapper that passed on only the final key
    // state would lose the tap.
    Controls c;
    c.mapper.OnKey(Key("J"), true);
    c.mapper.OnKey(Key("J"), false);
    c.Frame();
    EXPECT_TRUE(c.actions.WasPressed("Punch"));
    EXPECT_TRUE(c.actions.WasReleased("Punch"));
    EXPECT_FALSE(c.actions.IsHeld("Punch"));
    EXPECT_EQ(c.heard, (std::vector<std::string>{"press Punch", "release Punch"}));
}

TEST(InputMapper, ActionHeldByTwoInputsEndsWhenBothLetGo)
{
    Controls c;
    c.mapper.OnKey(Key("Left Shift"), true);
    // The shoulder button is bound to Run as well. As the action is already held, it must not
    // cause a second press.
    c.mapper.OnButton(0, Button("leftshoulder"), true);
    c.Frame();
    EXPECT_EQ(c.heard, std::vector<std::string>{"press Run"});
    // The button still holds Run, so letting go of the key is neither a release nor an event.
    c.mapper.OnKey(Key("Left Shift"), false);
    c.Frame();
    EXPECT_TRUE(c.actions.IsHeld("Run"));
    EXPECT_TRUE(c.heard.empty());
    c.mapper.OnButton(0, Button("leftshoulder"), false);
    c.Frame();
    EXPECT_EQ(c.heard, std::vector<std::string>{"release Run"});
}

TEST(InputMapper, ControllerButtonsAndStick)
{
    Controls c;
    c.mapper.OnButton(1, Button("x"), true);
    c.mapper.OnButton(1, Button("a"), true);
    c.mapper.OnButton(1, Button("start"), true);
    c.Frame();
    EXPECT_TRUE(c.actions.WasPressed("Punch"));
    EXPECT_TRUE(c.actions.WasPressed("Jump"));
    EXPECT_TRUE(c.actions.WasPressed("Pause"));

    // Inside the dead zone the stick reads as centred; the device's y grows downwards.
    c.mapper.OnAxis(1, Axis("leftx"), 0.1f);
    c.Frame();
    EXPECT_EQ(c.actions.Direction(), glm::vec2(0.0f));
    c.mapper.OnAxis(1, Axis("leftx"), 0.0f);
    // Fully up on the device is -1, which has to come out as +1.
    c.mapper.OnAxis(1, Axis("lefty"), -1.0f);
    c.Frame();
    EXPECT_NEAR(c.actions.Direction().y, 1.0f, 1e-5f);
    // With the stick still fully up this is (1, 1), about 1.41 long before it is clamped.
    c.mapper.OnAxis(1, Axis("leftx"), 1.0f);
    c.Frame();
    EXPECT_NEAR(glm::length(c.actions.Direction()), 1.0f, 1e-5f) << "full diagonal tilt is clamped to 1";
    c.mapper.OnAxis(1, Axis("leftx"), 0.0f);
    // The result of 0.5 fits a dead zone of 0.2 with the remaining travel stretched to the full
    // range: (0.6 - 0.2) / 0.8 = 0.5.
    c.mapper.OnAxis(1, Axis("lefty"), -0.6f);
    c.Frame();
    EXPECT_NEAR(c.actions.Direction().y, 0.5f, 1e-5f) << "part tilt is analogue past the dead zone";
}

TEST(InputMapper, LosingAControllerOrTheKeyboardReleasesWhatItHeld)
{
    Controls c;
    // Controller 2 holds Defend and a direction while the keyboard holds Kick, so the removal
    // below can be seen to end the first two and leave Kick alone.
    c.mapper.OnButton(2, Button("rightshoulder"), true);
    c.mapper.OnAxis(2, Axis("leftx"), 1.0f);
    c.mapper.OnKey(Key("K"), true);
    c.Frame();
    ASSERT_TRUE(c.actions.IsHeld("Defend"));
    c.mapper.OnControllerRemoved(2);
    c.Frame();
    EXPECT_FALSE(c.actions.IsHeld("Defend"));
    EXPECT_TRUE(c.actions.IsHeld("Kick"));
    EXPECT_EQ(c.actions.Direction(), glm::vec2(0.0f));

    // Gives the keyboard a direction as well, so that ReleaseAll has both an action and a
    // direction to clear.
    c.mapper.OnKey(Key("D"), true);
    c.Frame();
    c.mapper.ReleaseAll();
    c.Frame();
    EXPECT_FALSE(c.actions.IsHeld("Kick"));
    EXPECT_EQ(c.actions.Direction(), glm::vec2(0.0f));
    // The key-up that arrives after focus returns must not release anything twice.
    c.mapper.OnKey(Key("K"), false);
    c.Frame();
    EXPECT_TRUE(c.heard.empty());
}

TEST(InputMapper, TriggerBindingsPressPastHalfTravel)
{
    InputActions actions;
    std::string error;
    // A trigger is bound under buttons like any button, but its travel reaches the mapper through
    // OnAxis.
    auto map = InputMap::FromJson(nlohmann::json::parse(R"({"buttons": {"righttrigger": "Defend"}})"), &error);
    ASSERT_TRUE(map.has_value()) << error;
    InputMapper mapper(*map, actions);
    const int trigger = Axis("righttrigger");
    // The same travel of 0.4 is sent twice with different results. On the way up it is too little
    // to press; after 0.9 has pressed the action, it is still enough to hold it. This gap keeps a
    // trigger resting near the press point from flickering between pressed and released.
    mapper.OnAxis(0, trigger, 0.4f);
    actions.OnInput();
    EXPECT_FALSE(actions.IsHeld("Defend"));
    mapper.OnAxis(0, trigger, 0.9f);
    actions.OnInput();
    EXPECT_TRUE(actions.IsHeld("Defend"));
    mapper.OnAxis(0, trigger, 0.4f);
    actions.OnInput();
    EXPECT_TRUE(actions.IsHeld("Defend")) << "still held between the release and press points";
    mapper.OnAxis(0, trigger, 0.0f);
    actions.OnInput();
    EXPECT_FALSE(actions.IsHeld("Defend"));
}

} // namespace
} // namespace engine
