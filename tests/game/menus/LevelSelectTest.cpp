// The level selection panel of the shipped menu scene: pages, locks, difficulty, loading a level.

#include "MenuSceneKit.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "game/menus/LevelSelect.h"

#include <string>

namespace
{

using game::testing_support::MenuSceneTest;
using game::testing_support::PPM;
using namespace game::testing_support;

constexpr const char* kStoryButton = "MenuCanvas/LevelSelection/ModeSelection/StoryButton";
constexpr const char* kSurvivalButton = "MenuCanvas/LevelSelection/ModeSelection/SurvivalButton";
constexpr const char* kDifficultyButton = "MenuCanvas/LevelSelection/StoryOne/DifficultyButton";
constexpr const char* kToggles = "MenuCanvas/LevelSelection/GameDifficulty/Toggles/";
constexpr const char* kLoadingPanel = "MenuCanvas/LevelSelection/Loading";

// Story 1 gives the first page and any other number the second. Levels count from 1.
std::string LevelButton(int story, int level)
{
    return std::string(story == 1 ? kStoryOnePage : kStoryTwoPage) + "/Levels/Level " + std::to_string(level);
}

class LevelSelectTest : public MenuSceneTest
{
protected:
    void OpenLevelSelection()
    {
        OpenMenus();
        Click("MenuCanvas/MainMenu/PlayButton");
    }
    game::LevelSelect* Panel() const { return Get<game::LevelSelect>(kLevelSelection); }
    /// Open: lock marker hidden, button pressable, its image drawn.
    [[nodiscard]] bool IsOpen(int story, int level) const
    {
        engine::GameObject* button = Object(LevelButton(story, level));
        // The marker is found by its place among the button's children: second on the Story One
        // buttons, first on those of Story Two. Reordering the children in the scene would make
        // this read the wrong object.
        const int lockChild = story == 1 ? 1 : 0;
        const bool markerShown = button->transform().GetChild(lockChild)->gameObject()->activeSelf();
        const bool pressable = button->GetComponent<engine::Button>()->interactable;
        const bool drawn = button->GetComponent<engine::Image>()->enabled();
        // The marker, the pressable flag and the image must agree. Checking them here reports a
        // half-locked button even when the returned value happens to be what the caller expects.
        EXPECT_EQ(markerShown, !pressable) << LevelButton(story, level);
        EXPECT_EQ(drawn, pressable) << LevelButton(story, level);
        return pressable && !markerShown;
    }
};

TEST_F(LevelSelectTest, LocksFollowTheUnlockedCountsOfEachStory)
{
    // The counts cover the limits: nothing open, the first level, all ten, and one more than there
    // are buttons.
    for (const int unlocked : {0, 1, 10, 11})
    {
        SCOPED_TRACE(unlocked);
        PPM::SetLevelsOfStory_One(unlocked);
        // When Story One has 10, Story Two gets 3, so a panel that used one story's count for both
        // would fail.
        PPM::SetLevelsOfStory_Two(unlocked == 10 ? 3 : unlocked);
        // Starts the engine again for each count after the counts are stored, so the panel opens
        // with the new values each time.
        StartEngine();
        OpenLevelSelection();
        for (int level = 1; level <= 10; ++level)
        {
            EXPECT_EQ(IsOpen(1, level), level <= unlocked) << "story one level " << level;
            EXPECT_EQ(IsOpen(2, level), level <= PPM::GetLevelsOfStory_Two()) << "story two level " << level;
        }
    }
}

TEST_F(LevelSelectTest, OpeningShowsTheModePageWithTheStoredDifficultyOn)
{
    // 2 is the stored number of the hard setting; the easy one is 0, as the test of the difficulty
    // page shows.
    PPM::SetGameDifficulty(2);
    OpenLevelSelection();
    EXPECT_TRUE(Shown(kModePage));
    EXPECT_FALSE(Shown(kStoryOnePage));
    EXPECT_FALSE(Shown(kStoryTwoPage));
    EXPECT_FALSE(Shown(kDifficultyPage));
    EXPECT_TRUE(Panel()->HardToggle->isOn());
    EXPECT_FALSE(Panel()->mediumToggle->isOn());
}

TEST_F(LevelSelectTest, StoryModeChoosesStoryOneAndStoryTwoIsItsOwnPage)
{
    // Starts from survival mode, so that the 0 read after the click proves that the story button
    // wrote the mode.
    PPM::SetGameMode(1);
    OpenLevelSelection();
    Click(kStoryButton);
    EXPECT_EQ(PPM::GetGameMode(), 0);
    EXPECT_EQ(PPM::GetMap(), 1);
    EXPECT_TRUE(Shown(kStoryOnePage));
    EXPECT_FALSE(Shown(kModePage));
    Click("MenuCanvas/LevelSelection/StoryOne/OtherStoryButton");
    EXPECT_EQ(PPM::GetMap(), 2);
    EXPECT_TRUE(Shown(kStoryTwoPage));
    EXPECT_FALSE(Shown(kStoryOnePage));
}

TEST_F(LevelSelectTest, ADifficultyIsStoredAndThePageClosesAfterItsWaitWithTheTogglesLocked)
{
    OpenLevelSelection();
    Click(kStoryButton);
    Click(kDifficultyButton);
    ASSERT_TRUE(Shown(kDifficultyPage));
    Click(std::string(kToggles) + "EasyToggle");
    EXPECT_EQ(PPM::GetGameDifficulty(), 0);
    // Reads a toggle other than the one pressed, because the whole group has to be locked while
    // the page waits to close.
    EXPECT_FALSE(Panel()->ImpossibleToggle->interactable) << "locked during the wait";
    // A press during the wait changes nothing.
    Click(std::string(kToggles) + "ImpossibleToggle");
    EXPECT_EQ(PPM::GetGameDifficulty(), 0);
    const double chosenAt = engine::Time::timeAsDouble();
    StepUntil([this] { return !Shown(kDifficultyPage); }, 2.0f);
    const double waited = engine::Time::timeAsDouble() - chosenAt;
    // The clock was read only after the second click, so any time the clicks took is already gone
    // from the wait. The limits allow for that: up to 0.15 seconds shorter than the constant, but
    // no more than 0.05 longer.
    EXPECT_NEAR(waited, game::LevelSelect::kDifficultyWait - 0.05, 0.1);
    EXPECT_TRUE(Shown(kStoryOnePage));
    EXPECT_TRUE(Panel()->ImpossibleToggle->interactable);
    EXPECT_TRUE(Panel()->easyToggle->isOn());
}

TEST_F(LevelSelectTest, ALevelButtonStoresTheLevelAndLoadsItsStoryBehindTheLoadingPanel)
{
    // Level 3 is then the highest one open, so the click tests the upper limit of what may be
    // played.
    PPM::SetLevelsOfStory_One(3);
    OpenLevelSelection();
    Click(kStoryButton);
    Click(LevelButton(1, 3));
    EXPECT_EQ(PPM::GetCurrentLevelOfStoryOne(), 3);
    EXPECT_EQ(Panel()->levelCounter, 3);
    // Checked before stepping on, because the loading panel belongs to the menu scene that the
    // load replaces.
    EXPECT_TRUE(Shown(kLoadingPanel));
    EXPECT_TRUE(StepUntil([this] { return SceneName() == "StoryOne_Levels"; }, 5.0f));
}

TEST_F(LevelSelectTest, SurvivalStoresItsModeAndLoadsStoryOneWithoutTouchingTheLevel)
{
    // A number that survival has no reason to write, so finding 4 again shows that the stored
    // level was left alone.
    PPM::SetCurrentLevelOfStoryOne(4);
    OpenLevelSelection();
    Click(kSurvivalButton);
    EXPECT_EQ(PPM::GetGameMode(), 1);
    EXPECT_EQ(PPM::GetMap(), 0) << "the main menu reset the story; survival leaves it";
    EXPECT_EQ(PPM::GetCurrentLevelOfStoryOne(), 4);
    EXPECT_TRUE(StepUntil([this] { return SceneName() == "StoryOne_Levels"; }, 5.0f));
}

TEST_F(LevelSelectTest, LevelsOutsideTheUnlockedRangeOrWithoutAStoryAreRefused)
{
    PPM::SetLevelsOfStory_One(2);
    PPM::SetLevelsOfStory_Two(1);
    OpenLevelSelection();
    struct Case
    {
        int map;
        int level;
    };
    // With two levels open in Story One and one in Story Two, the cases are a level below the
    // first, one just past the open ones, one past the ten buttons, and the same upper limit in
    // Story Two. The last two ask for level 1, which is open in both stories, so only the story
    // numbers 0 and 3 can cause the refusal.
    for (const Case c : {Case{1, 0}, Case{1, 3}, Case{1, 11}, Case{2, 2}, Case{0, 1}, Case{3, 1}})
    {
        SCOPED_TRACE(::testing::Message() << "story " << c.map << " level " << c.level);
        PPM::SetSMap(c.map);
        // No case asks for level 7, so a 7 found afterwards means that nothing was written.
        PPM::SetCurrentLevelOfStoryOne(7);
        PPM::SetCurrentLevelOfStoryTwo(7);
        // Called directly, since a locked button cannot be pressed and the panel must refuse the
        // level by itself.
        Panel()->LoadLevel(c.level);
        engine->StepFrames(3);
        EXPECT_EQ(PPM::GetCurrentLevelOfStoryOne(), 7) << "nothing written";
        EXPECT_EQ(PPM::GetCurrentLevelOfStoryTwo(), 7);
        EXPECT_FALSE(Shown(kLoadingPanel));
        EXPECT_EQ(SceneName(), "Menus");
    }
    // PlayLevel plays only an unlocked Story One level.
    Panel()->levelCounter = 5;
    Panel()->PlayLevel();
    engine->StepFrames(3);
    EXPECT_EQ(PPM::GetCurrentLevelOfStoryOne(), 7);
    EXPECT_EQ(SceneName(), "Menus");
    Panel()->levelCounter = 2;
    // The loop left story number 3 in the profile, the one LoadLevel has just refused. PlayLevel
    // still starts Story One, so it does not depend on the stored story; it checks only that the
    // counter, now 2, is an open level.
    Panel()->PlayLevel();
    EXPECT_EQ(PPM::GetCurrentLevelOfStoryOne(), 2);
    EXPECT_TRUE(StepUntil([this] { return SceneName() == "StoryOne_Levels"; }, 5.0f));
}

TEST_F(LevelSelectTest, FreeCoinsWithoutAVideoSayTheresNoneAndPayNothing)
{
    OpenLevelSelection();
    // The balance is read first, so the test holds for whatever cash a new profile starts with.
    const int cash = PPM::GetCash();
    Click("MenuCanvas/LevelSelection/ModeSelection/FreeCoinsButton");
    EXPECT_TRUE(Shown(kInfoPanel));
    EXPECT_EQ(TextOf(kInfoMessage), "No video found! Try again later.");
    EXPECT_EQ(PPM::GetCash(), cash);
}

} // namespace
