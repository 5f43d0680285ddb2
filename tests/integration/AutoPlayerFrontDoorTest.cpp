// The scripted player from the front door: the real program, from the start-up scene through consent, the
// main menu, the level selection and the difficulty page to level 1, which it then plays to the end; asked
// to, it buys a fighter in the shop on its way.

#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

struct FrontDoorCase
{
    const char* difficulty;
};

class AutoPlayerFrontDoor : public ::testing::TestWithParam<FrontDoorCase>
{
};

/// A name for a profile file of the test's own that does not exist yet.
std::string FreshProfilePath()
{
    std::string profile = (std::filesystem::temp_directory_path() / "inkfist-front-door-XXXXXX").string();
    const int fd = mkstemp(profile.data());
    close(fd);
    std::filesystem::remove(profile);
    return profile;
}

/// Runs the game with `arguments`; returns its exit status and fills `output` with what it printed.
int RunGame(const std::string& arguments, std::string& output)
{
    const std::string command = std::string(INK_BINARY_LAUNCHER) + " " + INK_BINARY + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return -1;
    }
    std::array<char, 256> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr)
    {
        output += chunk.data();
    }
    return pclose(pipe);
}

TEST_P(AutoPlayerFrontDoor, FinishesLevelOneFromTheStartUpScene)
{
    // A fresh profile file of its own: the run goes through the first-run set-up and the consent question.
    const std::string profile = FreshProfilePath();
    std::string output;
    const int status = RunGame(std::string("--headless --autoplay --from-menus --level 1 --difficulty ") +
                                   GetParam().difficulty + " --seed 1 --profile " + profile,
                               output);
    std::filesystem::remove(profile);

    EXPECT_EQ(status, 0) << output;
    const std::string expected = std::string("Story One level 1 on ") + GetParam().difficulty + ": completed in ";
    EXPECT_NE(output.find(expected), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Difficulty, AutoPlayerFrontDoor,
                         ::testing::Values(FrontDoorCase{"easy"}, FrontDoorCase{"medium"}),
                         [](const ::testing::TestParamInfo<FrontDoorCase>& param)
                         { return std::string(param.param.difficulty); });

TEST(AutoPlayerFrontDoorShop, BuysTheSecondFighterOnTheWayAndPaysForIt)
{
    const std::string profile = FreshProfilePath();
    std::string output;
    ASSERT_EQ(RunGame("--headless --scene Splash --seconds 4 --seed 1 --profile " + profile, output), 0) << output;
    constexpr int kCash = 5000;
    constexpr int kSecondFighterPrice = 500; // content/data/GameData.json
    constexpr int kLevelOneReward = 100;
    {
        engine::PrefsStore store;
        std::string error;
        ASSERT_TRUE(store.Open(profile, &error)) << error;
        ASSERT_EQ(store.GetInt("UnlockCharacter1"), 0);
        ASSERT_TRUE(store.SetInt("Cash", kCash));
    }
    const int status = RunGame("--headless --autoplay --from-menus --buy-fighter --level 1 --difficulty easy --seed 1 "
                               "--ads none --profile " +
                                   profile,
                               output);
    engine::PrefsStore store;
    std::string error;
    ASSERT_TRUE(store.Open(profile, &error)) << error;
    const int owned = store.GetInt("UnlockCharacter1");
    const int cash = store.GetInt("Cash");
    store.Close();
    std::filesystem::remove(profile);

    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Story One level 1 on easy: completed in "), std::string::npos) << output;
    EXPECT_EQ(owned, 3);
    EXPECT_EQ(cash, kCash - kSecondFighterPrice + kLevelOneReward);
}

} // namespace
