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

namespace
{

constexpr float kNoTimeLimitSeconds = 300.0f; ///< a level without a clock must still end in a sensible time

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
        engine.reset();
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
    }

    /// The level's own clock in seconds, or the fallback when it plays without one.
    [[nodiscard]] float TimeLimitOfLevelOne()
    {
        engine::GameObject* group = engine->ActiveScene().Find("LevelLoader/Level 01");
        const auto* manager = group != nullptr ? group->GetComponent<game::LevelManager>() : nullptr;
        if (manager == nullptr || !manager->useTime)
        {
            return kNoTimeLimitSeconds;
        }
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
    EXPECT_NE(output.find("Story One level 1 on medium: completed in "), std::string::npos) << output;
    EXPECT_NE(output.find("health left "), std::string::npos) << output;
}

} // namespace
