/*
 * Checks which screens of the screen set are visible, when its fader runs, and how one set lives
 * on across scene loads. The fixture opens "Level", and its helpers look the set up again on each
 * call instead of keeping a pointer. Tests act through ShowMenu, CloseMenu and scene switches,
 * then read visibility from the scene objects. Fades need stepped time, while the visibility of
 * screens is checked right after a call.
 */
#include "game/enemies/UIManager.h"

#include "MenusTestKit.h"
#include "engine/core/Log.h"
#include "game/enemies/UIFader.h"
#include "game/fighters/InputManager.h"

#include <string>
#include <vector>

using game::INPUTTYPE;
using game::UIManager;

namespace
{
/// Scenes of tests/fixtures/menus: "Level" holds the screen set "ScreenSet" (screens Pause, HUD and the touch
/// controls) and an input component; "LevelWithoutSet" only the input component; "Menus" a bare canvas.
struct UIManagerTest : MenusTest
{
    // Starts the engine on the fixture folder in place of the base class's SetUp, because these
    // tests switch between scenes by name.
    void SetUp() override
    {
        StartEngine(INK_FIXTURE_DIR "/menus");
        Open("Level");
    }

    // Loads at once and runs one frame, so the scene's components have started before a test looks
    // at them. A failed load returns only from this helper, not from its caller.
    void Open(const std::string& scene)
    {
        ASSERT_TRUE(engine->LoadSceneNow(scene));
        engine->Step();
    }

    /// Loads a scene the way the game does (at the end of a frame) and runs its first frame.
    void SwitchTo(const std::string& scene)
    {
        engine::SceneManager::LoadScene(scene);
        engine->Step();
        engine->Step();
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), scene);
    }

    /// The one screen set there should be.
    UIManager* Set() const
    {
        // A wrong count is a non-fatal failure: the test goes on with the first set found, or with
        // null if there is none.
        const std::vector<UIManager*> sets = engine::FindObjectsOfType<UIManager>();
        EXPECT_EQ(sets.size(), 1u) << "exactly one screen set at a time";
        return sets.empty() ? nullptr : sets.front();
    }

    /// Whether the screen of that name is on screen.
    bool Shown(const std::string& name) const
    {
        // A screen under an inactive parent counts as hidden too. An unknown name fails the test,
        // so a misspelt one cannot satisfy an EXPECT_FALSE. The named screen must have a root.
        for (const game::UI_Screen& screen : Set()->UIMenus)
        {
            if (screen.UI_Name == name)
            {
                return screen.UI_Root->activeInHierarchy();
            }
        }
        ADD_FAILURE() << "no screen " << name;
        return false;
    }
    bool TouchShown() const { return Shown(UIManager::kTouchScreenControls); }

    engine::Image* FaderImage() const { return Set()->UI_fader->img.get(); }

    /// Number of touch-control roots visible anywhere.
    int VisibleTouchControls() const
    {
        // Searches all objects by name instead of asking the set, so the controls of a second set
        // would be counted as well. Objects awaiting destruction are left out because they can
        // still be active.
        int count = 0;
        engine->ForEachObject(
            [&](engine::GameObject& go)
            {
                if (go.name == "Touch" && go.activeInHierarchy() && !go.IsDestroyPending())
                {
                    ++count;
                }
            });
        return count;
    }
};

TEST_F(UIManagerTest, CreationHidesEveryScreenButTheTouchControlsAndFadesIn)
{
    EXPECT_FALSE(Shown("Pause"));
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_TRUE(TouchShown());
    EXPECT_TRUE(FaderImage()->enabled()) << "the set opens from black";
    engine->StepSeconds(1.0f);
    EXPECT_FALSE(FaderImage()->enabled()) << "the fade-in ends with the image off";
}

TEST_F(UIManagerTest, ShowMenuShowsThatScreenAloneAndFadesIn)
{
    // Lets the opening fade-in finish first, so an enabled image further down can only come from
    // ShowMenu.
    engine->StepSeconds(1.0f);
    Set()->ShowMenu("HUD");
    Set()->ShowMenu("Pause");
    EXPECT_TRUE(Shown("Pause"));
    EXPECT_FALSE(Shown("HUD"));
    engine->StepSeconds(0.35f);
    EXPECT_TRUE(FaderImage()->enabled());
    EXPECT_GT(FaderImage()->color.a, 0.8f) << "the fade-in starts from black after its delay";
}

TEST_F(UIManagerTest, ShowMenuWithoutHidingKeepsTheOtherScreens)
{
    Set()->ShowMenu("HUD");
    // Passing false keeps HUD up; in the test above, the default hid it when Pause was shown.
    Set()->ShowMenu("Pause", false);
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_TRUE(Shown("Pause"));
    Set()->CloseMenu("HUD");
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_TRUE(Shown("Pause"));
}

TEST_F(UIManagerTest, ShowMenuOfAnUnknownNameLeavesOnlyTheTouchControls)
{
    Set()->ShowMenu("HUD");
    engine->StepSeconds(1.0f);
    // The other screens are hidden even though no screen of this name takes their place.
    Set()->ShowMenu("Shop");
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_FALSE(Shown("Pause"));
    EXPECT_TRUE(TouchShown());
    engine->StepSeconds(0.35f);
    EXPECT_TRUE(FaderImage()->enabled()) << "a fade-in started";
}

enum class Input
{
    None,
    Keyboard,
    Touch,
};

// One row of the touch-control rule: the input present, whether the controls are up beforehand,
// the screen shown, and whether they are up afterwards.
struct TouchCase
{
    const char* name;
    Input input;
    bool touchShownBefore;
    const char* screen;
    bool touchShownAfter;
};

class UIManagerTouchControls : public UIManagerTest, public ::testing::WithParamInterface<TouchCase>
{
};

// With touch input the shown screen decides: Pause takes the controls away and HUD brings them
// back. With keyboard input or no input component they stay as they were, so before and after are
// equal in those rows.
TEST_P(UIManagerTouchControls, FollowTheShownScreenOnlyWithTouchInput)
{
    const TouchCase& c = GetParam();
    auto* input = Get<game::InputManager>("Input");
    ASSERT_EQ(input->inputType, INPUTTYPE::TOUCHSCREEN) << "the input component is in touch mode once started";
    if (c.input == Input::Keyboard)
    {
        input->inputType = INPUTTYPE::KEYBOARD;
    }
    else if (c.input == Input::None)
    {
        engine::Destroy(input->gameObject());
        // Destruction is deferred, so a frame has to pass before the input component is really
        // gone.
        engine->Step();
    }
    if (!c.touchShownBefore)
    {
        Set()->CloseMenu(UIManager::kTouchScreenControls);
    }
    // The other screens are not hidden here, so a change in the touch controls comes from the
    // touch rule alone.
    Set()->ShowMenu(c.screen, false);
    EXPECT_TRUE(Shown(c.screen));
    EXPECT_EQ(TouchShown(), c.touchShownAfter);
}

INSTANTIATE_TEST_SUITE_P(UIManager, UIManagerTouchControls,
                         ::testing::Values(TouchCase{"TouchHidesForAScreenWithoutThem", Input::Touch, true, "Pause",
                                                     false},
                                           TouchCase{"TouchShowsForAScreenWithThem", Input::Touch, false, "HUD", true},
                                           TouchCase{"KeyboardLeavesThemShown", Input::Keyboard, true, "Pause", true},
                                           TouchCase{"KeyboardLeavesThemHidden", Input::Keyboard, false, "HUD", false},
                                           TouchCase{"NoInputLeavesThemShown", Input::None, true, "Pause", true},
                                           TouchCase{"NoInputLeavesThemHidden", Input::None, false, "HUD", false}),
                         [](const ::testing::TestParamInfo<TouchCase>& p) { return std::string(p.param.name); });

TEST_F(UIManagerTest, MissingScreenRootsAreLoggedAndSkipped)
{
    UIManager* set = Set();
    set->UIMenus.push_back({"Lost", nullptr, false});
    // The capture has to exist before ShowMenu runs. That call logs twice: once for the entry
    // without a root and once because no usable screen of that name was found.
    engine::LogCapture log;
    set->ShowMenu("Lost");
    EXPECT_TRUE(log.Contains("Null ref found in UI with name: Lost"));
    EXPECT_TRUE(log.Contains("no menu found with name: Lost"));
    EXPECT_TRUE(TouchShown());
}

TEST_F(UIManagerTest, OneSetSurvivesReloadsAndLaterCopiesDiscardThemselves)
{
    // The reference tests false once its object is destroyed, which is how survival is checked
    // after the load.
    const engine::Ref<UIManager> first = Set();
    Set()->ShowMenu("HUD");
    SwitchTo("Level");
    ASSERT_TRUE(first) << "the set survives the load";
    EXPECT_EQ(Set(), first.get()) << "the copy the reloaded scene brought gave way";
    EXPECT_EQ(VisibleTouchControls(), 1);
    EXPECT_TRUE(Shown("HUD")) << "the kept set's screens stay as they were";

    // This scene brings no set of its own, so the one found must be the kept one.
    SwitchTo("LevelWithoutSet");
    EXPECT_EQ(Set(), first.get());
}

TEST_F(UIManagerTest, MenuSceneShowsNoneOfTheScreensUntilALevelOpensAgain)
{
    const engine::Ref<UIManager> first = Set();
    // Starts a fade just before the switch, so the menu scene opens while it is still under way.
    Set()->ShowMenu("HUD");
    SwitchTo("Menus");
    ASSERT_TRUE(first);
    EXPECT_EQ(VisibleTouchControls(), 0);
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_FALSE(FaderImage()->enabled()) << "a fade under way must not cover the menus";

    // In the menu scene a request for a screen has no visible effect, not even after a second, and
    // it is not made up for when the level opens again below.
    Set()->ShowMenu("Pause");
    engine->StepSeconds(1.0f);
    EXPECT_FALSE(Shown("Pause"));
    EXPECT_EQ(VisibleTouchControls(), 0);
    EXPECT_FALSE(FaderImage()->enabled());

    SwitchTo("Level");
    EXPECT_EQ(Set(), first.get());
    EXPECT_EQ(VisibleTouchControls(), 1);
    EXPECT_FALSE(Shown("Pause"));
}

} // namespace
