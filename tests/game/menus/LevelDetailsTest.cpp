// The level-details cards of the story pages in the shipped menu scene: what they show when a page opens,
// and how the focus and the pointer move them from level to level.

#include "MenuSceneKit.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/profile/GameData.h"

#include <string>

namespace
{

using game::testing_support::MenuSceneTest;
using game::testing_support::PPM;
using namespace game::testing_support;

/// The mouse: it hovers without a press, where a finger only comes over what it touches.
constexpr int kMouse = -1;
constexpr const char* kStoryButton = "MenuCanvas/LevelSelection/ModeSelection/StoryButton";

// Levels are numbered from 1 in the object names, as they are in the profile.
std::string LevelButton(const char* page, int level)
{
    return std::string(page) + "/Levels/Level " + std::to_string(level);
}

class LevelDetailsTest : public MenuSceneTest
{
protected:
    engine::UiSystem* Ui() const { return engine->GetSystem<engine::UiSystem>(); }

    // The card picks its level when the page opens, so a test that needs a certain number of
    // unlocked levels must store it before calling this.
    void OpenStoryOne()
    {
        OpenMenus();
        Click("MenuCanvas/MainMenu/PlayButton");
        Click(kStoryButton);
        ASSERT_TRUE(Shown(kStoryOnePage));
    }

    /// Checks the card of a page against the shipped tables for that story's level; waits for the
    /// objective to finish typing.
    void ExpectDetails(const char* page, int story, int level)
    {
        // The helper runs several times in one test, so a failure has to name the story and level
        // it was checking.
        SCOPED_TRACE(::testing::Message() << "story " << story << " level " << level);
        const auto data = game::GameData::Get();
        ASSERT_NE(data, nullptr);
        // Levels count from 1 and the tables from 0: level 3 reads entry 2.
        const auto at = static_cast<std::size_t>(level - 1);
        const bool one = story == 1;
        const std::string card = std::string(page) + "/Details/";
        EXPECT_EQ(TextOf(card + "Mission"), "Mission No. " + std::to_string(level));
        EXPECT_EQ(TextOf(card + "Exp"), "Exp +" + std::to_string((one ? data->levelExperience_StoryOne
                                                                      : data->levelExperience_StoryTwo)[at]));
        EXPECT_EQ(TextOf(card + "Reward"),
                  "Reward " + std::to_string((one ? data->levelCash_StoryOne : data->levelCash_StoryTwo)[at]));
        EXPECT_EQ(TextOf(card + "Energy/Cost"),
                  std::to_string((one ? data->energyCostOfLevel_StoryOne : data->energyCostOfLevel_StoryTwo)[at]));
        const std::string objective = (one ? data->levelObjectives_StoryOne : data->levelObjectives_StoryTwo)[at];
        // The objective appears letter by letter, so it is polled for up to ten seconds until the
        // whole text matches. The other fields are compared at once, which requires the card to
        // fill them without delay.
        EXPECT_TRUE(StepUntil([&] { return TextOf(card + "Objective") == objective; }, 10.0f))
            << "typed: " << TextOf(card + "Objective");
    }
};

TEST_F(LevelDetailsTest, AFreshProfileSeesLevelOneOfEachStoryWhenItsPageOpens)
{
    OpenStoryOne();
    ExpectDetails(kStoryOnePage, 1, 1);
    // ExpectDetails compares the card with the tables, so it would accept any cost found there.
    // This line also fixes the value itself.
    EXPECT_EQ(TextOf(std::string(kStoryOnePage) + "/Details/Energy/Cost"), "1") << "the shipped cost of level 1";
    Click("MenuCanvas/LevelSelection/StoryOne/OtherStoryButton");
    ASSERT_TRUE(Shown(kStoryTwoPage));
    ExpectDetails(kStoryTwoPage, 2, 1);
}

TEST_F(LevelDetailsTest, ThePageOpensOnTheHighestOpenLevelAndTheFocusMovesTheCard)
{
    // With three levels open, the page must start on level 3 and not on level 1.
    PPM::SetLevelsOfStory_One(3);
    OpenStoryOne();
    ExpectDetails(kStoryOnePage, 1, 3);

    // Moves the focus directly to level 1, with no key or press involved, so the card must follow
    // the focus itself.
    Ui()->SetFocusedWidget(Get<engine::Selectable>(LevelButton(kStoryOnePage, 1)));
    ExpectDetails(kStoryOnePage, 1, 1);
    // The move is only queued here and takes effect in the next step. From level 1, right leads to
    // level 2.
    Ui()->QueueNavigation(engine::UiNav::Right);
    engine->Step();
    ASSERT_EQ(Ui()->focusedWidget(), Get<engine::Selectable>(LevelButton(kStoryOnePage, 2)));
    ExpectDetails(kStoryOnePage, 1, 2);
    EXPECT_TRUE(Shown(kStoryOnePage)) << "a highlight loads nothing";
    EXPECT_EQ(SceneName(), "Menus");
}

TEST_F(LevelDetailsTest, ThePointerPreviewsALockedLevelWithoutOpeningIt)
{
    // Levels 1 and 2 are open, which makes level 7 a locked one.
    PPM::SetLevelsOfStory_One(2);
    OpenStoryOne();
    ExpectDetails(kStoryOnePage, 1, 2);
    const auto locked = driver->CentreOf("/" + LevelButton(kStoryOnePage, 7));
    // The position is optional and is read in the lines below, so the test must stop here if the
    // button has none.
    ASSERT_TRUE(locked.has_value());
    // Reads whatever level is stored now instead of assuming a number; the click must leave it
    // unchanged.
    const int current = PPM::GetCurrentLevelOfStoryOne();
    // Moves the mouse without pressing, and that alone must bring up the card of the locked level.
    driver->Move(*locked, kMouse);
    ExpectDetails(kStoryOnePage, 1, 7);
    driver->Click("/" + LevelButton(kStoryOnePage, 7), kMouse);
    // Gives a wrongly started load a few frames to show before the scene name is checked.
    engine->StepFrames(3);
    EXPECT_EQ(PPM::GetCurrentLevelOfStoryOne(), current) << "a locked level still loads nothing";
    EXPECT_EQ(SceneName(), "Menus");
}

} // namespace
