// The level screens on the two screen shapes phones come in, 4:3 and 16:9: every widget that shows on the
// objective, gameplay, pause, failure and completion screens (touch controls and health bars included)
// lies wholly on screen, so nothing a player must read or press is cut off.

#include "support/SceneTestKit.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/fighters/HealthSystem.h"

#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace game::testing_support;

// One screen size to run the whole suite at. SetUp hands the width and height, in pixels, to the
// engine's screen, and the name ends up as the suffix of the test's name.
struct ScreenShape
{
    // GoogleTest accepts only letters, digits and underscores here, and the names must differ
    // between shapes.
    const char* name;
    int width;
    int height;
};

constexpr float kSlackPixels = 1.0f; ///< rounding of the canvas scale

class GameLoopScreens : public GameLoopTest, public ::testing::WithParamInterface<ScreenShape>
{
protected:
    // The base SetUp resets the screen, so the size has to be set after it, and before a test
    // opens its first scene.
    void SetUp() override
    {
        GameLoopTest::SetUp();
        engine::Screen::SetSize(GetParam().width, GetParam().height);
    }

    /// Every shown widget (something drawn or pressable) under the roots whose box leaves the screen.
    [[nodiscard]] std::vector<std::string> OffScreenWidgets(const std::vector<std::string>& roots) const
    {
        std::vector<std::string> off;
        const auto w = static_cast<float>(engine::Screen::width());
        const auto h = static_cast<float>(engine::Screen::height());
        for (const std::string& root : roots)
        {
            engine::GameObject* top = Object(root);
            if (top == nullptr)
            {
                // A root that is not found counts as a problem; otherwise a renamed canvas would
                // pass with nothing checked. A root that is found but inactive adds nothing.
                off.push_back("missing " + root);
                continue;
            }
            Visit(*top, root,
                  [&](const engine::GameObject& go, const std::string& path)
                  {
                      const auto* box = go.GetComponent<engine::RectTransform>();
                      // Plain layout boxes may reach past the screen without harm. Skipping one
                      // does not skip its children, which Visit still walks.
                      const bool isWidget = go.GetComponent<engine::Graphic>() != nullptr ||
                                            go.GetComponent<engine::Selectable>() != nullptr;
                      if (box == nullptr || !isWidget)
                      {
                          return;
                      }
                      const engine::UIRect r = box->ScreenRect();
                      // At 1024 wide, a widget at x 900 with width 125 ends at 1025 and passes;
                      // with width 126 it ends at 1026 and is reported.
                      if (r.x < -kSlackPixels || r.y < -kSlackPixels || r.x + r.width > w + kSlackPixels ||
                          r.y + r.height > h + kSlackPixels)
                      {
                          std::ostringstream line;
                          line << path << " at (" << r.x << ", " << r.y << ") size " << r.width << " x " << r.height;
                          off.push_back(line.str());
                      }
                  });
        }
        return off;
    }

    // Walks depth first, parent before children, and leaves out the whole subtree of an inactive
    // object. The path grows by one name per level, as in "LevelScreens", then
    // "LevelScreens/PauseScreen".
    template <class Fn> static void Visit(const engine::GameObject& go, const std::string& path, const Fn& fn)
    {
        if (!go.activeInHierarchy())
        {
            return;
        }
        fn(go, path);
        const engine::Transform& t = go.transform();
        for (int i = 0; i < t.childCount(); ++i)
        {
            const engine::GameObject& child = *t.GetChild(i)->gameObject();
            Visit(child, path + "/" + child.name, fn);
        }
    }

    // Comparing with an empty list makes a failure print each offending widget, and EXPECT lets
    // the test go on to the later screens.
    void ExpectAllOnScreen(const char* what)
    {
        EXPECT_EQ(OffScreenWidgets({"LevelScreens", "UI"}), std::vector<std::string>{}) << what;
    }
};

TEST_P(GameLoopScreens, EveryShownWidgetOfTheLevelScreensIsOnScreen)
{
    OpenMenus();
    EXPECT_EQ(OffScreenWidgets({"MenuCanvas"}), std::vector<std::string>{}) << "menus";
    ChooseFromMenus(1, 1);
    // The result is not checked here: if Play never shows, the Click below fails the test.
    StepUntil([this] { return Shown(kPlay); }, 10.0f);
    ExpectAllOnScreen("objective screen");

    Click(kPlay);
    engine->StepSeconds(1.0f);
    // Hidden widgets are not measured, so without this the check below could pass with no touch
    // controls on screen.
    ASSERT_TRUE(Shown(std::string(kControls) + "Joystick"));
    ExpectAllOnScreen("gameplay with touch controls");

    Click(kPauseButton);
    engine->Step();
    ASSERT_TRUE(Shown(kPauseScreen));
    ExpectAllOnScreen("pause screen");
    Click(std::string(kPauseButtons) + "Resume");
    engine->Step();

    auto* health = Fighter()->GetComponent<game::HealthSystem>();
    ASSERT_NE(health, nullptr);
    // Takes exactly the health that is left, so the test does not depend on how much the fighter
    // starts with.
    health->SubstractHealth(health->CurrentHp);
    StepUntil([this] { return Shown(kFailScreen); }, 5.0f);
    ASSERT_TRUE(Shown(kFailScreen));
    ExpectAllOnScreen("failure screen");
}

// Reaches the completion screen by message, without fighting the waves, on an engine and profile
// of its own.
TEST_P(GameLoopScreens, CompletionScreenIsOnScreen)
{
    OpenMenus();
    ChooseFromMenus(1, 1);
    StepUntil([this] { return Shown(kPlay); }, 10.0f);
    Click(kPlay);
    engine->Step();
    // As the last wave does when it is beaten.
    game::GameStateManager::instance->gameObject()->SendMessage("LevelCompleted");
    StepUntil([this] { return Shown("LevelScreens/LevelCompletedScreen"); }, 5.0f);
    ASSERT_TRUE(Shown("LevelScreens/LevelCompletedScreen"));
    ExpectAllOnScreen("completion screen");
}

// Two shapes times two tests give four runs, such as
// Phones/GameLoopScreens.CompletionScreenIsOnScreen/FourByThree.
INSTANTIATE_TEST_SUITE_P(Phones, GameLoopScreens,
                         ::testing::Values(ScreenShape{"FourByThree", 1024, 768},
                                           ScreenShape{"SixteenByNine", 1920, 1080}),
                         [](const ::testing::TestParamInfo<ScreenShape>& param)
                         { return std::string(param.param.name); });

} // namespace
