// The scripted player plays Story One level 1 from the objective screen to the result screen through the
// same taps, stick directions and buttons a person uses, on easy and on medium, and the `inkfist --autoplay`
// command prints the outcome it reached.

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ClassWideState.h"
#include "game/level/AutoPlayer.h"
#include "game/level/LevelManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr float kNoTimeLimitSeconds = 300.0f; ///< a level without a clock must still end in a sensible time

// Runs the scripted player inside the test process on an empty in-memory profile. The parameter is
// the difficulty here and a list index in the derived suite, and the survival test has none, so
// SetUp and TearDown must not call GetParam.
class AutoPlayerLevel : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        game::ResetClassWideState();
        engine::Screen::Reset();
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        engine::PlayerPrefs::Use(&store);
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
    }
    void TearDown() override
    {
        // The engine is destroyed while the preferences are still hooked up, and the hook is
        // cleared before the store itself goes.
        engine.reset();
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
    }

    /// The level's own clock in seconds, or the fallback when it plays without one.
    [[nodiscard]] float TimeLimitOfLevelOne()
    {
        // Works only once the level scene is loaded. A missing group or manager quietly gives the
        // fallback limit rather than a failure.
        engine::GameObject* group = engine->ActiveScene().Find("LevelLoader/Level 01");
        const auto* manager = group != nullptr ? group->GetComponent<game::LevelManager>() : nullptr;
        if (manager == nullptr || !manager->useTime)
        {
            return kNoTimeLimitSeconds;
        }
        // A clock of 2 minutes and 30 seconds gives 150.
        return static_cast<float>(manager->minutes * 60 + manager->seconds);
    }

    engine::PrefsStore store;
    std::unique_ptr<engine::Engine> engine;
};

TEST_P(AutoPlayerLevel, FinishesLevelOneWithinItsTimeLimit)
{
    const int difficulty = GetParam();
    game::AutoPlayer player(1, difficulty);
    game::AutoPlayer::ChooseLevel(1, difficulty);
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("StoryOne_Levels", &error)) << error;
    // Taken from the freshly loaded scene, before the player acts on it.
    const float limit = TimeLimitOfLevelOne();

    const game::AutoPlayReport& report = player.PlayToEnd(*engine);

    EXPECT_EQ(report.outcome, game::AutoPlayOutcome::Completed) << player.Describe();
    EXPECT_GT(report.healthLeft, 0) << player.Describe();
    EXPECT_LT(report.secondsTaken, limit) << player.Describe();
    EXPECT_GE(report.wavesSeen, 2) << "level 1 is fought in two or more waves: " << player.Describe();
    std::printf("%s\n", player.Describe().c_str());
}

INSTANTIATE_TEST_SUITE_P(Difficulty, AutoPlayerLevel, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& param)
                         { return std::string(param.param == 0 ? "Easy" : "Medium"); });

// One run of the table: story 1 or 2, level 1 to 10, difficulty 0 for easy or 1 for medium.
struct StoryLevel
{
    int story;
    int level;
    int difficulty;
};

// Builds 2 x 10 x 2 = 40 entries in a fixed order, with difficulty changing fastest. Story 2,
// level 3 on medium sits at 20 + 4 + 1 = 25. Test registration, test names and test bodies each
// build the list anew and share only the index, so the order must not vary between calls.
std::vector<StoryLevel> EveryStoryLevelOnEasyAndMedium()
{
    std::vector<StoryLevel> levels;
    for (int story = 1; story <= 2; ++story)
    {
        for (int level = 1; level <= 10; ++level)
        {
            for (int difficulty = 0; difficulty <= 1; ++difficulty)
            {
                levels.push_back({story, level, difficulty});
            }
        }
    }
    return levels;
}

// Reuses the fixture under another suite name, so that its parameter can be an index into the
// level list.
class AutoPlayerEveryLevel : public AutoPlayerLevel
{
};

// Every story level is won by the scripted player on easy and on medium, inside the level's clock when it
// has one, fought through two or more waves: no level is empty, unfinishable or unfair at the bottom end.
TEST_P(AutoPlayerEveryLevel, IsWonInsideItsTimeLimit)
{
    const StoryLevel c = EveryStoryLevelOnEasyAndMedium()[static_cast<std::size_t>(GetParam())];
    // The constructor takes level, difficulty, story, while ChooseStoryLevel takes story, level,
    // difficulty. All are plain ints, so the compiler would not notice a swap.
    game::AutoPlayer player(c.level, c.difficulty, c.story);
    game::AutoPlayer::ChooseStoryLevel(c.story, c.level, c.difficulty);
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow(c.story == 1 ? "StoryOne_Levels" : "StoryTwo_Levels", &error)) << error;
    char group[32];
    // Group names carry two digits: level 3 gives "LevelLoader/Level 03". The longest result is 20
    // characters, well within the buffer.
    std::snprintf(group, sizeof group, "LevelLoader/Level %02d", c.level);
    const auto* manager = engine->ActiveScene().Find(group) != nullptr
                              ? engine->ActiveScene().Find(group)->GetComponent<game::LevelManager>()
                              : nullptr;
    // Stricter than TimeLimitOfLevelOne(): a level that was not built stops the test instead of
    // getting the fallback limit.
    ASSERT_NE(manager, nullptr) << group;
    // Copied into a number before play, so the manager is not touched afterwards, when its scene
    // may have been replaced.
    const float limit =
        manager->useTime ? static_cast<float>(manager->minutes * 60 + manager->seconds) : kNoTimeLimitSeconds;

    const game::AutoPlayReport& report = player.PlayToEnd(*engine);

    EXPECT_EQ(report.outcome, game::AutoPlayOutcome::Completed) << player.Describe();
    EXPECT_LT(report.secondsTaken, limit) << player.Describe();
    EXPECT_GE(report.wavesSeen, 2) << player.Describe();
    std::printf("%s\n", player.Describe().c_str());
}

// Range leaves out its end, so the indices run from 0 to 39.
INSTANTIATE_TEST_SUITE_P(Stories, AutoPlayerEveryLevel,
                         ::testing::Range(0, static_cast<int>(EveryStoryLevelOnEasyAndMedium().size())),
                         [](const ::testing::TestParamInfo<int>& param)
                         {
                             const StoryLevel c = EveryStoryLevelOnEasyAndMedium()[static_cast<std::size_t>(param.param)];
                             // Index 25 is named StoryTwoLevel3Medium. GoogleTest needs these
                             // names to be unique and free of spaces.
                             return std::string(c.story == 1 ? "StoryOne" : "StoryTwo") + "Level" +
                                    std::to_string(c.level) + (c.difficulty == 0 ? "Easy" : "Medium");
                         });

// Survival on medium: the scripted player lasts a minute and more, and every kill it makes pays 5 cash.
TEST_F(AutoPlayerLevel, SurvivalOnMediumLastsAMinute)
{
    constexpr float kMinute = 60.0f;
    game::AutoPlayer player(1, 1);
    // Switches the player from winning a level to lasting this long; ChooseSurvival makes the
    // matching choice for the game, and both come before the scene loads.
    player.PlaySurvival(kMinute);
    game::AutoPlayer::ChooseSurvival(1);
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("StoryOne_Levels", &error)) << error;

    const game::AutoPlayReport& report = player.PlayToEnd(*engine);

    EXPECT_EQ(report.outcome, game::AutoPlayOutcome::Survived) << player.Describe();
    EXPECT_GE(report.secondsTaken, kMinute) << player.Describe();
    // Without at least one kill, the cash check below would pass as 0 = 0. With four kills it
    // expects 20.
    EXPECT_GT(report.kills, 0) << player.Describe();
    EXPECT_EQ(report.cashEarned, 5 * report.kills) << player.Describe();
    EXPECT_NE(player.Describe().find("survival on medium: "), std::string::npos) << player.Describe();
}

TEST(AutoPlayerCommand, PrintsTheOutcomeTimeAndHealthLeft)
{
    const std::string command = std::string(INK_BINARY_LAUNCHER) + " " + INK_BINARY +
                                " --headless --autoplay --scene StoryOne_Levels --level 1 --seed 1 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 256> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr)
    {
        output += chunk.data();
    }
    const int status = pclose(pipe);

    EXPECT_EQ(status, 0) << output;
    // The command was given no difficulty, so this also fixes medium as its default.
    EXPECT_NE(output.find("Story One level 1 on medium: completed in "), std::string::npos) << output;
    EXPECT_NE(output.find("health left "), std::string::npos) << output;
}

// The command names the story it played and, for survival, prints kills, cash earned and time survived.
TEST(AutoPlayerCommand, NamesTheStoryAndReportsSurvival)
{
    // Each text in printed must appear somewhere in the output; their order is not checked.
    struct Case
    {
        const char* arguments;
        std::vector<const char*> printed;
    };
    const Case cases[] = {
        {"--scene StoryTwo_Levels --level 1 --difficulty easy", {"autoplay: Story Two level 1 on easy: "}},
        {"--scene StoryOne_Levels --survival --seconds 20",
         {"autoplay: survival on medium: ", " kills, ", " cash earned, survived "}},
    };
    for (const Case& c : cases)
    {
        const std::string command =
            std::string(INK_BINARY_LAUNCHER) + " " + INK_BINARY + " --headless --autoplay --seed 1 " + c.arguments + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        std::array<char, 256> chunk{};
        while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr)
        {
            output += chunk.data();
        }
        // Not a fatal check, so the output is still searched after a bad exit and the remaining
        // cases still run.
        EXPECT_EQ(pclose(pipe), 0) << c.arguments << ": " << output;
        for (const char* text : c.printed)
        {
            EXPECT_NE(output.find(text), std::string::npos) << c.arguments << ": " << output;
        }
    }
}

} // namespace
