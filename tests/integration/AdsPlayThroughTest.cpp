// Ads and analytics through whole levels: the scripted player wins Story One level 1 and watches the
// double-reward video through, which doubles the cash; and each story's level start, completion and
// failure land in the event log with the level's number, while a survival run sends none.

#include "engine/ads/LocalAdService.h"
#include "engine/analytics/Analytics.h"
#include "engine/analytics/EventLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ClassWideState.h"
#include "game/ads/AnalyticsScript.h"
#include "game/level/AutoPlayer.h"
#include "game/level/GameStateManager.h"
#include "game/profile/PlayerPrefsManager.h"

#include "support/TempFolder.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

using game::PlayerPrefsManager;
using PPM = game::PlayerPrefsManager;

// Runs the game program through the shell and returns what it wrote to standard output, with
// standard error dropped. A failed start or a non-zero exit is recorded as a test failure, but the
// caller still gets the text so far, which is empty if the pipe never opened.
std::string Output(const std::string& arguments)
{
    FILE* pipe = popen((std::string(INK_BINARY_LAUNCHER) + " " + INK_BINARY + " " + arguments + " 2>/dev/null").c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 256> chunk{};
    // One call takes at most 255 characters, so a longer line arrives in pieces that the appending
    // joins again.
    while (pipe != nullptr && std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr)
    {
        output += chunk.data();
    }
    // pclose waits for the program to end, so a second command on the same profile starts only
    // after the first has finished. A pipe that never opened counts as -1 and fails here too.
    EXPECT_EQ(pipe != nullptr ? pclose(pipe) : -1, 0) << output;
    return output;
}

// Gives each test an empty profile in memory, an event log on disk and the local ad service, all
// put in place before the engine is created.
class AdsPlayThrough : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game::ResetClassWideState();
        engine::Screen::Reset();
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        engine::PlayerPrefs::Use(&store);
        // Unlike the preferences, the log needs a real file, because Rows() reads it by path
        // through a second SQLite connection.
        ASSERT_TRUE(log.Open(folder.Path("profile.events.db"), &error)) << error;
        engine::Analytics::Use(&log);
        std::optional<engine::AdsConfig> config = engine::AdsConfig::Load(std::string(INK_CONTENT_DIR) + "/ads.json", &error);
        // A fatal failure here skips the test body but not TearDown, which therefore has to cope
        // with ads and engine still being null.
        ASSERT_TRUE(config) << error;
        ads = std::make_unique<engine::LocalAdService>(std::move(*config));
        ads->Use();
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
    }
    void TearDown() override
    {
        // The engine goes first, while the services it was built on are still in place. The log
        // and store are then unhooked before the fixture's members are destroyed, so no global
        // pointer outlives them.
        engine.reset();
        ads.reset();
        engine::Analytics::Use(nullptr);
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
    }

    /// The rows of the log as "name level_index", in order.
    [[nodiscard]] std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(folder.Path("profile.events.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        // json_extract yields NULL for an event without a level_index, and such a row is listed
        // with "-". An event level_start_1 whose index is 3 becomes "level_start_1 3".
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT name, json_extract(entries, '$.level_index') FROM events ORDER BY id",
                                     -1, &statement, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(statement) == SQLITE_ROW)
        {
            // SQLite owns this text and may free it at the next step, so both columns are copied
            // into a string within the same pass.
            const auto* index = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + " " +
                           (index != nullptr ? index : "-"));
        }
        // The statement must be finalized first, as sqlite3_close refuses to close a connection
        // that still has one open.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }

    // Declared first and so destroyed last, after the log whose file lies in it.
    game::testing_support::TempFolder folder;
    engine::PrefsStore store;
    engine::EventLog log;
    std::unique_ptr<engine::LocalAdService> ads;
    std::unique_ptr<engine::Engine> engine;
};

TEST_F(AdsPlayThrough, ScriptedPlayerWatchesTheDoubleRewardVideoAndTheCashDoubles)
{
    game::AutoPlayer player(1, 1);
    game::AutoPlayer::ChooseLevel(1, 1);
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("StoryOne_Levels", &error)) << error;

    const game::AutoPlayReport& report = player.PlayToEnd(*engine);

    ASSERT_EQ(report.outcome, game::AutoPlayOutcome::Completed) << player.Describe();
    EXPECT_TRUE(report.wasVideoWatched) << player.Describe();
    EXPECT_EQ(report.cashLineAtResult, "Cash earned : 100");
    EXPECT_EQ(report.cashLineAfterVideo, "Cash earned : 200");
    EXPECT_EQ(report.dialogAfterVideo, "Doubled the reward");
    // The profile starts empty, so the total is 0 + 100 + 100.
    EXPECT_EQ(PPM::GetCash(), 200) << "level 1 pays 100, and the video pays it again";
    // The whole list is compared, so a second completion event sent along with the doubled reward
    // would fail the test.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"level_start_1 1", "level_complete_1 1"}));
}

TEST_F(AdsPlayThrough, LevelStartCompletionAndFailureReachTheLogInBothStories)
{
    struct Case
    {
        int map;
        const char* scene;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {1, "StoryOne_Levels", {"level_start_1 3", "level_complete_1 3", "level_start_1 3", "level_fail_1 3"}},
        {2, "StoryTwo_Levels", {"level_start_2 3", "level_complete_2 3", "level_start_2 3", "level_fail_2 3"}},
    };
    // Rows already checked by earlier cases. The log is not emptied in between, so the second
    // story reads eight rows and drops the first four.
    int before = 0;
    // As the start-up scene's forwarder: it keeps itself from its first frame on.
    engine->CreateGameObject("Analytics")->AddComponent<game::AnalyticsScript>();
    // Gives the forwarder its first frame before the first scene load, which it has to survive.
    engine->Step();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene);
        PPM::SetGameMode(0);
        PPM::SetSMap(c.map);
        // Both stories are set to level 3, so the expected index is the same whichever scene the
        // case loads.
        PPM::SetCurrentLevelOfStoryOne(3);
        PPM::SetCurrentLevelOfStoryTwo(3);
        PPM::SetLevelsOfStory_One(3);
        PPM::SetLevelsOfStory_Two(3);
        std::string error;
        for (const bool isWon : {true, false})
        {
            // Loading again for the lost run starts the level afresh, which is why each case
            // expects two start events.
            ASSERT_TRUE(engine->LoadSceneNow(c.scene, &error)) << error;
            engine->StepFrames(3);
            ASSERT_NE(game::GameStateManager::instance.get(), nullptr);
            if (isWon)
            {
                // The outcome is reported directly instead of being played out, since only the
                // events matter here.
                game::GameStateManager::instance->LevelCompleted();
            }
            else
            {
                game::GameStateManager::instance->LevelFailed();
            }
            engine->Step();
        }
        std::vector<std::string> rows = Rows();
        rows.erase(rows.begin(), rows.begin() + before);
        before += static_cast<int>(rows.size());
        EXPECT_EQ(rows, c.rows);
    }

    // A survival run (no story after the main menu) sends nothing.
    PPM::SetGameMode(1);
    // Survival loads the same scene as Story One, so only these two profile values tell the runs
    // apart.
    PPM::SetSMap(0);
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("StoryOne_Levels", &error)) << error;
    engine->StepFrames(3);
    game::GameStateManager::instance->LevelFailed();
    engine->Step();
    EXPECT_EQ(static_cast<int>(Rows().size()), before);
}

TEST(AdsPlayThroughCommand, AutoplayWatchesTheVideoAndTheReportCountsTheLevelEvents)
{
    game::testing_support::TempFolder folder;
    const std::string profile = folder.Path("run.db");
    const std::string play =
        Output("--headless --autoplay --scene StoryOne_Levels --level 1 --seed 1 --ads fill --profile " + profile);
    EXPECT_NE(play.find("double-reward video watched: \"Cash earned : 100\" became \"Cash earned : 200\""),
              std::string::npos)
        << play;
    const std::string report = Output("--analytics-report --profile " + profile);
    // The spaces are part of the check: the count stands after 22 characters (13 + 9 here, 16 + 6
    // below), and the two spaces behind it keep 1 from matching 10 or 12.
    EXPECT_NE(report.find("level_start_1         1  "), std::string::npos) << report;
    EXPECT_NE(report.find("level_complete_1      1  "), std::string::npos) << report;

    // A separate profile keeps the first run's cash and events out of this one.
    const std::string noFill =
        Output("--headless --autoplay --scene StoryOne_Levels --level 1 --seed 1 --ads none --profile " +
               folder.Path("nofill.db"));
    EXPECT_EQ(noFill.find("double-reward video watched"), std::string::npos) << "no ad to give: " << noFill;
}

} // namespace
