// How a level ends: completion, failure, time-out and the survival completion, what each writes to the
// profile, the rate prompt, the analytics events, and the buttons that leave the level.

#include "support/SceneTestKit.h"

#include "game/ads/AnalyticsScript.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game
{
namespace
{

using testing_support::LevelSceneTest;
using testing_support::ProfileSetup;
using PPM = PlayerPrefsManager;

constexpr const char* kCompleteScreen = "LevelRig/Canvas/CompleteScreen";
constexpr const char* kFailScreen = "LevelRig/Canvas/FailScreen";
constexpr const char* kCashLine = "LevelRig/Canvas/CompleteScreen/CashLine";
constexpr const char* kRatePrompt = "LevelRig/Canvas/RatePrompt";
constexpr const char* kTime = "LevelRig/Canvas/TimeBar/TimeText";
constexpr const char* kHud = "Screens/HUD";
constexpr const char* kControls = "Screens/Controls";

/// Keeps every event it is sent.
class RecordingAnalytics : public AnalyticsScript
{
    INK_COMPONENT(RecordingAnalytics)
public:
    std::vector<std::string> events;
    void AddAnalyticsEvent(const std::string& EventName, const Dictionary& dictionary) override
    {
        // The name comes first, then a space and key=value for each entry, as in "level_complete_2
        // level_index=3".
        std::string line = EventName;
        for (const auto& [key, value] : dictionary)
        {
            line += " " + key + "=" + value;
        }
        events.push_back(line);
    }
};
INK_REGISTER_COMPONENT(RecordingAnalytics)

using GameStateManagerOutcomeTest = LevelSceneTest;

// The ways a level can end, given names so that the tables below can choose one per row and leave
// the calls and delays to End.
enum class Ending
{
    Waves,    ///< the last wave is beaten: LevelCompleted with 2 s
    Death,    ///< the fighter dies: LevelFailed with 3 s
    TimeOut,  ///< the timer runs out
    Survival, ///< a survival run completed as a whole
};

/// Ends a level in play the way the game does and runs until its screen is up.
void End(engine::Engine& engine, Ending ending)
{
    // The current controller is looked up on each call, because Retry and Next load a new scene.
    // The ASSERT stops this function before a null pointer is used.
    GameStateManager* controller = GameStateManager::instance.get();
    ASSERT_NE(controller, nullptr);
    switch (ending)
    {
    case Ending::Waves:
        controller->LevelCompleted(2.0f);
        break;
    case Ending::Death:
        controller->LevelFailed(3.0f);
        break;
    case Ending::TimeOut:
        // Leaves 0.05 s on the level's own clock instead of calling an outcome method. This needs
        // a level started with its timer running, which is why the callers pass minutes.
        controller->minutes = 0.0f;
        controller->seconds = 0.05f;
        break;
    case Ending::Survival:
        controller->SurvivalComplete(1.0f, 4);
        break;
    }
    // One wait serves each ending: it is longer than the 3 s after a death, the 2 s after the last
    // wave and the 1 s of a survival run.
    engine.StepSeconds(3.5f);
}

// Checks the pay, the unlock and the state of the game for a level ended by its last wave. An
// unlock needs the level played to be the highest one open in its story, while the pay does not
// depend on that.
TEST_F(GameStateManagerOutcomeTest, CompletionUnlocksOnlyFromTheHighestLevelAndPaysTheLevelTotal)
{
    struct Case
    {
        const char* what;
        ProfileSetup profile;
        int gathered; ///< extra cash gathered during the level
        int unlockedOneAfter;
        int unlockedTwoAfter;
        int paid;
    };
    // Story one's level 3 pays 200 and level 2 pays 150, so 50 cash becomes 250 or 200. Gathered
    // cash is added to the total: level 1 gives 100 + 25 = 125. The survival row has level 3 of 3
    // selected and still unlocks nothing.
    const Case cases[] = {
        {"story one, highest level", {.map = 1, .currentLevel = 3, .unlockedOne = 3, .cash = 50}, 0, 4, 1, 200},
        {"story one, older level", {.map = 1, .currentLevel = 2, .unlockedOne = 3, .cash = 50}, 0, 3, 1, 150},
        {"story two, highest level", {.map = 2, .currentLevel = 3, .unlockedOne = 2, .unlockedTwo = 3}, 0, 2, 4, 1200},
        {"with cash gathered", {.map = 1, .currentLevel = 1}, 25, 2, 1, 125},
        {"survival while story one is chosen",
         {.gameMode = 1, .map = 1, .currentLevel = 3, .unlockedOne = 3, .cash = 50},
         0,
         3,
         1,
         40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        StartPlaying(c.profile, {.useTime = false});
        // Has to come before the completion, so that the gathered cash is part of the total that
        // is shown and paid.
        Controller()->CalculateCashForLevel(c.gathered);
        Controller()->LevelCompleted(2.0f);
        // The two steps lie on either side of the 2 s delay: at 1.9 s the screen must still be
        // hidden and at 2.1 s it must be up.
        engine->StepSeconds(1.9f);
        EXPECT_FALSE(Shown(kCompleteScreen)) << "the result follows two seconds after the last wave";
        engine->StepSeconds(0.2f);
        ASSERT_TRUE(Shown(kCompleteScreen));
        EXPECT_EQ(TextOf(kCashLine), "Cash earned : " + std::to_string(c.paid));
        EXPECT_EQ(PPM::GetCash(), c.profile.cash + c.paid);
        EXPECT_EQ(PPM::GetLevelsOfStory_One(), c.unlockedOneAfter);
        EXPECT_EQ(PPM::GetLevelsOfStory_Two(), c.unlockedTwoAfter);
        // The story on the map decides which of the two current levels is read. Completing a level
        // raises the highest one open but leaves the chosen one as it was.
        EXPECT_EQ(PPM::GetMap() == 2 ? PPM::GetCurrentLevelOfStoryTwo() : PPM::GetCurrentLevelOfStoryOne(),
                  c.profile.currentLevel)
            << "the current level moves only with Next";
        EXPECT_FALSE(Shown(kHud));
        EXPECT_FALSE(Shown(kControls));
        EXPECT_GE(Sounding("LevelComplete"), 1);
        EXPECT_EQ(engine::Time::timeScale(), GameStateManager::ResultTimeScale);
        EXPECT_FALSE(GameStateManager::isGameRunning);
    }
}

// All endings start from the same profile, so each row shows exactly what that ending changes and
// what it leaves alone.
TEST_F(GameStateManagerOutcomeTest, EachOutcomeWritesOnlyItsOwnProfileEffects)
{
    struct Case
    {
        Ending ending;
        const char* screen;
        int cashAfter;
        int unlockedAfter;
        bool isRunningAfter;
        float timeScaleAfter;
    };
    // Story one, level 2 of 2 unlocked, 1000 cash; level 2 pays 150.
    const Case cases[] = {
        {Ending::Waves, kCompleteScreen, 1150, 3, false, GameStateManager::ResultTimeScale},
        {Ending::Death, kFailScreen, 1000, 2, false, GameStateManager::ResultTimeScale},
        {Ending::TimeOut, kFailScreen, 1000, 2, true, 1.0f},
        {Ending::Survival, kCompleteScreen, 1120, 2, false, GameStateManager::ResultTimeScale},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.ending));
        TearDown();
        SetUp();
        StartPlaying({.map = 1, .currentLevel = 2, .unlockedOne = 2, .cash = 1000}, {.minutes = 1.0f});
        // A marker that the leave buttons do not use, since they write 0 or 3. Any write to Next
        // during the ending would replace the 7.
        PPM::SetNext(7);
        End(*engine, c.ending);
        EXPECT_TRUE(Shown(c.screen));
        EXPECT_EQ(PPM::GetCash(), c.cashAfter);
        EXPECT_EQ(PPM::GetLevelsOfStory_One(), c.unlockedAfter);
        EXPECT_EQ(PPM::GetCurrentLevelOfStoryOne(), 2);
        EXPECT_EQ(PPM::GetNext(), 7) << "Next is written by the leave buttons only";
        EXPECT_EQ(GameStateManager::isGameRunning, c.isRunningAfter);
        EXPECT_EQ(engine::Time::timeScale(), c.timeScaleAfter);
    }
}

// A death shows the failure screen without its time-over line and skip button. The HUD stays
// visible, unlike after a completion, but the controls are taken away.
TEST_F(GameStateManagerOutcomeTest, FailureScreenHidesTheTimeOverLineAndKeepsOneOverlay)
{
    StartPlaying({.map = 1});
    End(*engine, Ending::Death);
    EXPECT_TRUE(Shown(kFailScreen));
    EXPECT_FALSE(Shown("LevelRig/Canvas/FailScreen/TimesUp"));
    EXPECT_FALSE(Shown("LevelRig/Canvas/FailScreen/SkipLevel"));
    EXPECT_TRUE(Shown(kHud));
    EXPECT_FALSE(Shown(kControls));
    EXPECT_FALSE(Shown(kCompleteScreen));
}

// A second outcome can still fire after the first, for instance when the fighter dies as the last
// wave falls. The first one must keep its screen, cash and unlock.
TEST_F(GameStateManagerOutcomeTest, ALevelEndsOnce)
{
    struct Case
    {
        const char* what;
        Ending first;
        const char* later; ///< the outcome operation that fires afterwards anyway
        const char* screen;
        const char* notShown;
        int cashAfter;
        int unlockedAfter;
    };
    // Story one, level 1 of 1 unlocked; level 1 pays 100.
    const Case cases[] = {
        {"completion, then the fighter's death", Ending::Waves, "LevelFailed", kCompleteScreen, kFailScreen, 100, 2},
        {"death, then the last wave", Ending::Death, "LevelCompleted", kFailScreen, kCompleteScreen, 0, 1},
        {"time-out, then the last wave", Ending::TimeOut, "LevelCompleted", kFailScreen, kCompleteScreen, 0, 1},
        {"time-out, then the fighter's death", Ending::TimeOut, "LevelFailed", kFailScreen, kCompleteScreen, 0, 1},
        {"completion, then another completion", Ending::Waves, "LevelCompleted", kCompleteScreen, kFailScreen, 100, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        StartPlaying({.map = 1, .currentLevel = 1, .unlockedOne = 1}, {.minutes = 1.0f});
        End(*engine, c.first);
        // Remembered instead of written into the table, because the line depends on the first
        // ending. What matters is that the later outcome does not change it.
        const bool timesUpShown = Shown("LevelRig/Canvas/FailScreen/TimesUp");
        // The later outcome is triggered by its method name, so the table can hold it as plain
        // text.
        Tell(c.later);
        engine->StepSeconds(1.0f);
        EXPECT_TRUE(Shown(c.screen));
        EXPECT_FALSE(Shown(c.notShown));
        EXPECT_EQ(Shown("LevelRig/Canvas/FailScreen/TimesUp"), timesUpShown);
        EXPECT_EQ(PPM::GetCash(), c.cashAfter);
        EXPECT_EQ(PPM::GetLevelsOfStory_One(), c.unlockedAfter);
        // After a time-out the time scale is still 1, so in those rows it is the later outcome
        // that slows the game, although its screen, pay and unlock are ignored.
        EXPECT_EQ(engine::Time::timeScale(), GameStateManager::ResultTimeScale)
            << "the later outcome still holds the game behind the screen";
    }
}

// Pauses and resumes in the gap between the end of a level and its result screen. Resuming
// restores the normal time scale, but must not set the level running again.
TEST_F(GameStateManagerOutcomeTest, ResumeAfterTheEndDoesNotRestartTheTimer)
{
    StartPlaying({.map = 1}, {.minutes = 2.0f});
    Controller()->LevelCompleted(2.0f);
    engine->Step();
    // The clock text is read one frame after the end. If the timer ran on, the second of play
    // after the resume would change it.
    const std::string frozen = TextOf(kTime);
    Controller()->PauseGame();
    Controller()->ResumeGame();
    engine->StepSeconds(1.0f);
    EXPECT_EQ(TextOf(kTime), frozen);
    EXPECT_FALSE(GameStateManager::isGameRunning);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Together with the second above this makes 2.5 s, which is past the 2 s delay, so the
    // completion scheduled before the pause must have arrived.
    engine->StepSeconds(1.5f);
    EXPECT_TRUE(Shown(kCompleteScreen)) << "the scheduled completion still comes";
}

// Completes, retries, dies and retries four times over, so the count has to survive scene loads.
// With RateGame at 0 the prompt comes at completions 2 and 4, and with 3 it does not come.
TEST_F(GameStateManagerOutcomeTest, RatePromptComesWithEverySecondCompletionOfARun)
{
    struct Case
    {
        int rateGame;
        std::vector<bool> promptShown;
    };
    for (const Case& c : {Case{0, {false, true, false, true}}, Case{3, {false, false, false, false}}})
    {
        SCOPED_TRACE("RateGame " + std::to_string(c.rateGame));
        TearDown();
        SetUp();
        StartPlaying({.map = 1, .currentLevel = 1, .rateGame = c.rateGame});
        for (std::size_t i = 0; i < c.promptShown.size(); ++i)
        {
            End(*engine, Ending::Waves);
            EXPECT_EQ(Shown(kRatePrompt), c.promptShown[i]) << "completion " << i + 1;
            // A failure in between counts for nothing.
            Click("LevelRig/Canvas/CompleteScreen/Retry");
            // The scene has been loaded again by Retry, so the level must be shown and started by
            // hand before it can be ended once more.
            ShowLevelGroup({});
            Click("LevelRig/Canvas/ObjectiveScreen/Play");
            End(*engine, Ending::Death);
            EXPECT_FALSE(Shown(kRatePrompt));
            Click("LevelRig/Canvas/FailScreen/Retry");
            ShowLevelGroup({});
            Click("LevelRig/Canvas/ObjectiveScreen/Play");
        }
    }
}

// Presses each button on the two result screens and checks the scene it loads, the Next value it
// stores and the level that is then selected.
TEST_F(GameStateManagerOutcomeTest, LeaveButtonsLoadTheirSceneWithTheirNext)
{
    struct Case
    {
        const char* what;
        Ending ending;
        const char* button;
        ProfileSetup profile;
        const char* scene;
        int next;
        int currentLevelAfter;
    };
    // Next moves the level up by one, such as from 2 to 3, but level 10 is the last of either
    // story, so there it goes to the menus and the level stays at 10. The main menu buttons store
    // 0 as Next and the others store 3.
    const Case cases[] = {
        {"Next, story one",
         Ending::Waves,
         "CompleteScreen/Next",
         {.map = 1, .currentLevel = 2},
         "StoryOne_Levels",
         3,
         3},
        {"Next, story two",
         Ending::Waves,
         "CompleteScreen/Next",
         {.map = 2, .currentLevel = 4},
         "StoryTwo_Levels",
         3,
         5},
        {"Next after the last level",
         Ending::Waves,
         "CompleteScreen/Next",
         {.map = 1, .currentLevel = 10},
         "Menus",
         3,
         10},
        {"Next after story two's last level",
         Ending::Waves,
         "CompleteScreen/Next",
         {.map = 2, .currentLevel = 10},
         "Menus",
         3,
         10},
        {"Retry after completion",
         Ending::Waves,
         "CompleteScreen/Retry",
         {.map = 2, .currentLevel = 4},
         "StoryTwo_Levels",
         3,
         4},
        {"Levels after completion",
         Ending::Waves,
         "CompleteScreen/Levels",
         {.map = 1, .currentLevel = 2},
         "Menus",
         3,
         2},
        {"Main menu after completion",
         Ending::Waves,
         "CompleteScreen/MainMenu",
         {.map = 1, .currentLevel = 2},
         "Menus",
         0,
         2},
        {"Retry after failure",
         Ending::Death,
         "FailScreen/Retry",
         {.map = 1, .currentLevel = 2},
         "StoryOne_Levels",
         3,
         2},
        {"Levels after a time-out", Ending::TimeOut, "FailScreen/Levels", {.map = 1, .currentLevel = 2}, "Menus", 3, 2},
        {"Main menu after failure", Ending::Death, "FailScreen/MainMenu", {.map = 2, .currentLevel = 2}, "Menus", 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The timer is started for the sake of the time-out row. The other rows end long before
        // the minute is up.
        StartPlaying(c.profile, {.minutes = 1.0f});
        End(*engine, c.ending);
        Click(std::string("LevelRig/Canvas/") + c.button);
        EXPECT_EQ(SceneName(), c.scene);
        EXPECT_EQ(PPM::GetNext(), c.next);
        const int current = c.profile.map == 2 ? PPM::GetCurrentLevelOfStoryTwo() : PPM::GetCurrentLevelOfStoryOne();
        EXPECT_EQ(current, c.currentLevelAfter);
        // Most endings leave the result time scale in force, so leaving has to put it back to 1 or
        // the next scene would start with it.
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    }
}

// The same three exits exist while the level is merely paused, and they store the same Next values
// as the buttons on the result screens.
TEST_F(GameStateManagerOutcomeTest, PauseScreenButtonsLeaveTheLevelToo)
{
    struct Case
    {
        const char* button;
        const char* scene;
        int next;
    };
    for (const Case c : {Case{"Retry", "StoryOne_Levels", 3}, Case{"Levels", "Menus", 3}, Case{"MainMenu", "Menus", 0}})
    {
        SCOPED_TRACE(c.button);
        TearDown();
        SetUp();
        StartPlaying({.map = 1, .currentLevel = 2});
        Click("LevelRig/Canvas/PauseButton");
        Click(std::string("LevelRig/Canvas/PauseScreen/") + c.button);
        EXPECT_EQ(SceneName(), c.scene);
        EXPECT_EQ(PPM::GetNext(), c.next);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "a paused game is running again in the next scene";
    }
}

// Plays on a store backed by a real file and reads that file through a second store, so values
// held just in memory would not count.
TEST_F(GameStateManagerOutcomeTest, UnlockAndCashAreStoredWhenTheResultScreenShows)
{
    testing_support::TempFolder folder;
    const std::string path = folder.Path("profile.db");
    engine::PrefsStore onDisk;
    std::string error;
    ASSERT_TRUE(onDisk.Open(path, &error)) << error;
    // The file has to be in use before the level starts, so that the starting profile is written
    // to it as well.
    engine::PlayerPrefs::Use(&onDisk);
    StartPlaying({.map = 1, .currentLevel = 4, .unlockedOne = 4, .cash = 30});
    Controller()->LevelCompleted(2.0f);
    // Stops on the very frame the screen appears. A fixed wait would also accept a save that came
    // some frames later.
    while (!Shown(kCompleteScreen))
    {
        engine->Step();
    }
    // A second reader of the file sees what a restarted process would.
    engine::PrefsStore reader;
    ASSERT_TRUE(reader.Open(path, &error)) << error;
    // Story one's level 4 pays 250, so the file must hold 280 cash, and level 5 must be open.
    EXPECT_EQ(reader.GetInt("Cash"), 30 + 250);
    EXPECT_EQ(reader.GetInt("LevelsOfStory_One"), 5);
}

// Cuts off saving at two points and reads back what reached the file. With no commit allowed
// neither the unlock nor the pay may be there, and with one allowed both must be.
TEST_F(GameStateManagerOutcomeTest, ACompletionLandsWholeOrNotAtAll)
{
    // The process dies after this many commits of the completion's writes.
    for (const int commitsAllowed : {0, 1})
    {
        SCOPED_TRACE(commitsAllowed);
        TearDown();
        SetUp();
        testing_support::TempFolder folder;
        const std::string path = folder.Path("profile.db");
        engine::PrefsStore onDisk;
        std::string error;
        ASSERT_TRUE(onDisk.Open(path, &error)) << error;
        engine::PlayerPrefs::Use(&onDisk);
        StartPlaying({.map = 1, .currentLevel = 4, .unlockedOne = 4, .cash = 30});
        // Armed after the level has started, because writing the starting profile needs commits
        // too and would use up the allowance.
        ASSERT_TRUE(onDisk.SimulateWriteFault(engine::PrefsWriteFault::CommitRefused, commitsAllowed));
        Controller()->LevelCompleted(2.0f);
        engine->StepSeconds(2.5f);
        // The player still gets the result screen when the store refuses the commit, so the screen
        // alone says nothing about what was saved.
        ASSERT_TRUE(Shown(kCompleteScreen));
        engine::PrefsStore reader;
        ASSERT_TRUE(reader.Open(path, &error)) << error;
        const bool isUnlocked = reader.GetInt("LevelsOfStory_One") == 5;
        const bool isPaid = reader.GetInt("Cash") == 30 + 250;
        // If unlock and pay were saved in two separate commits, the pass with one commit allowed
        // would find one of them without the other.
        EXPECT_EQ(isUnlocked, isPaid) << "unlock " << isUnlocked << ", pay " << isPaid;
        EXPECT_EQ(isPaid, commitsAllowed > 0);
        // The store lives just for this pass, so PlayerPrefs has to let go of it before it is
        // destroyed and before the next TearDown runs.
        engine::PlayerPrefs::Use(nullptr);
    }
}

// Completed and failed story levels each send one event, with the story number in its name and the
// level as level_index. A time-out and a survival run with no story chosen send none.
TEST_F(GameStateManagerOutcomeTest, LevelEventsGoToTheAnalyticsForwarder)
{
    struct Case
    {
        const char* what;
        ProfileSetup profile;
        Ending ending;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"story two completed", {.map = 2, .currentLevel = 3}, Ending::Waves, {"level_complete_2 level_index=3"}},
        {"story one failed", {.map = 1, .currentLevel = 4}, Ending::Death, {"level_fail_1 level_index=4"}},
        {"time-out", {.map = 1, .currentLevel = 4}, Ending::TimeOut, {}},
        {"survival after the main menu", {.gameMode = 1, .map = 0}, Ending::Death, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        engine::GameObject* forwarder = engine->CreateGameObject("Analytics");
        // The recorder is made before the level is opened, so it has to outlive the scene load.
        // Its instance pointer must also be set by then for the level's events to reach it.
        engine->DontDestroyOnLoad(forwarder);
        auto* analytics = forwarder->AddComponent<RecordingAnalytics>();
        AnalyticsScript::instance = analytics;
        StartPlaying(c.profile, {.minutes = 1.0f});
        End(*engine, c.ending);
        EXPECT_EQ(analytics->events, c.events);
    }
}

// Follows a survival run completed with 4 kills and a delay of 1 s. The game stops running at
// once, while the screen has to wait.
TEST_F(GameStateManagerOutcomeTest, SurvivalCompletionPaysPerKillAndUnlocksNothing)
{
    StartPlaying({.gameMode = 1, .map = 1, .currentLevel = 2, .unlockedOne = 2, .cash = 5});
    Controller()->SurvivalComplete(1.0f, 4);
    EXPECT_FALSE(GameStateManager::isGameRunning);
    engine->StepSeconds(0.9f);
    // Checked at 0.9 s and again at 1.1 s, on either side of the 1 s delay.
    EXPECT_FALSE(Shown(kCompleteScreen));
    engine->StepSeconds(0.2f);
    EXPECT_TRUE(Shown(kCompleteScreen));
    EXPECT_EQ(TextOf(kCashLine), "Cash earned : 120");
    // The 4 kills bring 120, so the profile goes from 5 to 125. Level 2 was the highest one open
    // and stays so, where a story completion would have opened level 3.
    EXPECT_EQ(PPM::GetCash(), 125);
    EXPECT_EQ(PPM::GetLevelsOfStory_One(), 2);
}

} // namespace
} // namespace game
