// Keyboard and gamepad focus on the shipped menu scene: moves, presses, back, and what never takes focus.

#include "MenuSceneKit.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

#include <string>
#include <vector>

namespace
{

using game::testing_support::MenuSceneTest;
using game::testing_support::PPM;
using namespace game::testing_support;

class MenuFocusTest : public MenuSceneTest
{
protected:
    engine::UiSystem* Ui() const { return engine->GetSystem<engine::UiSystem>(); }
    // Queues one move and runs one frame, so that the move has been handled before the caller
    // looks at the focus.
    void Move(engine::UiNav move)
    {
        Ui()->QueueNavigation(move);
        engine->Step();
    }
    // Gives a readable path for comparisons. With nothing focused it returns a marker that matches
    // no widget path, so a test fails with a message instead of following a null pointer.
    [[nodiscard]] std::string Focused() const
    {
        const engine::Selectable* widget = Ui()->focusedWidget();
        return widget != nullptr ? widget->gameObject()->Path() : "<none>";
    }
};

TEST_F(MenuFocusTest, ArrowsWalkTheMainMenuAndSubmitPressesTheFocusedButton)
{
    OpenMenus();
    EXPECT_FALSE(Ui()->isFocusVisible());
    Move(engine::UiNav::Down);
    EXPECT_TRUE(Ui()->isFocusVisible()) << "the first key shows the focus";
    EXPECT_EQ(Focused(), "MenuCanvas/MainMenu/PlayButton");
    // The first key only revealed the focus on the Play button; it takes this second one to move
    // on.
    Move(engine::UiNav::Down);
    EXPECT_EQ(Focused(), "MenuCanvas/MainMenu/CharactersButton");
    std::vector<engine::UiDrawCommand> frame;
    Ui()->CollectDrawCommands(frame);
    // Commands are drawn in list order, so the last one lies over all the others.
    const engine::UiDrawCommand& last = frame.back();
    EXPECT_EQ(last.colour, glm::vec4(1.0f)) << "the focus frame is drawn on top";

    Move(engine::UiNav::Submit);
    EXPECT_TRUE(Shown(kCharacters));
    EXPECT_FALSE(Shown(kMainMenu));
    Move(engine::UiNav::Back);
    EXPECT_TRUE(Shown(kMainMenu)) << "Back pressed the shop's back button";
    EXPECT_FALSE(Shown(kCharacters));
}

TEST_F(MenuFocusTest, BackOnTheMainMenuAsksToQuitAndADialogTakesTheFocusFromThePanelBehind)
{
    OpenMenus();
    Move(engine::UiNav::Back);
    ASSERT_TRUE(Shown("MenuCanvas/MainMenu/QuitConfirm"));
    Move(engine::UiNav::Down);
    const std::string focused = Focused();
    // The dialog is a child of the main menu, so a path that merely starts with the menu would
    // prove nothing. The trailing slash asks for a widget inside the dialog itself.
    EXPECT_NE(focused.find("MenuCanvas/MainMenu/QuitConfirm/"), std::string::npos) << focused;
    Move(engine::UiNav::Back);
    EXPECT_FALSE(Shown("MenuCanvas/MainMenu/QuitConfirm")) << "Back on the dialog says no";
    EXPECT_FALSE(engine->QuitRequested());
}

TEST_F(MenuFocusTest, LockedLevelsAndHiddenWidgetsNeverTakeTheFocus)
{
    // Opens levels 1 and 2 of the first story, which leaves 3 to 10 locked for the loop below.
    PPM::SetLevelsOfStory_One(2);
    OpenMenus();
    Click("MenuCanvas/MainMenu/PlayButton");
    Click("MenuCanvas/LevelSelection/ModeSelection/StoryButton");
    // Sets a known starting point, so the following Right has one expected target: level 2, the
    // last open one.
    Ui()->SetFocusedWidget(Get<engine::Selectable>("MenuCanvas/LevelSelection/StoryOne/Levels/Level 1"));
    Move(engine::UiNav::Right);
    EXPECT_EQ(Focused(), "MenuCanvas/LevelSelection/StoryOne/Levels/Level 2");
    // The walk pushes in all four directions, with repeats, from the edge of the open levels.
    // Where each move lands is left open; the loop only rules out the hidden pages and the locked
    // levels.
    const engine::UiNav moves[] = {engine::UiNav::Right, engine::UiNav::Down,  engine::UiNav::Left,
                                   engine::UiNav::Up,    engine::UiNav::Right, engine::UiNav::Right,
                                   engine::UiNav::Down,  engine::UiNav::Down,  engine::UiNav::Left};
    for (const engine::UiNav move : moves)
    {
        Move(move);
        const std::string focused = Focused();
        EXPECT_EQ(focused.find("MenuCanvas/MainMenu"), std::string::npos) << "the hidden main menu";
        EXPECT_EQ(focused.find("ModeSelection"), std::string::npos) << "the hidden mode page";
        for (int locked = 3; locked <= 10; ++locked)
        {
            EXPECT_NE(focused, "MenuCanvas/LevelSelection/StoryOne/Levels/Level " + std::to_string(locked));
        }
    }
}

} // namespace
