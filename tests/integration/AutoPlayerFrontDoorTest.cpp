// The scripted player from the front door: the real program, from the start-up scene through consent, the
// main menu, the level selection and the difficulty page to level 1, which it then plays to the end.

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

TEST_P(AutoPlayerFrontDoor, FinishesLevelOneFromTheStartUpScene)
{
    // A fresh profile file of its own: the run goes through the first-run set-up and the consent question.
    std::string profile = (std::filesystem::temp_directory_path() / "inkfist-front-door-XXXXXX").string();
    const int fd = mkstemp(profile.data());
    ASSERT_GE(fd, 0);
    close(fd);
    std::filesystem::remove(profile);
    const std::string command = std::string(INK_BINARY_LAUNCHER) + " " + INK_BINARY +
                                " --headless --autoplay --from-menus --level 1 --difficulty " + GetParam().difficulty +
                                " --seed 1 --profile " + profile + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 256> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr)
    {
        output += chunk.data();
    }
    const int status = pclose(pipe);
    std::filesystem::remove(profile);

    EXPECT_EQ(status, 0) << output;
    const std::string expected = std::string("Story One level 1 on ") + GetParam().difficulty + ": completed in ";
    EXPECT_NE(output.find(expected), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Difficulty, AutoPlayerFrontDoor,
                         ::testing::Values(FrontDoorCase{"easy"}, FrontDoorCase{"medium"}),
                         [](const ::testing::TestParamInfo<FrontDoorCase>& param)
                         { return std::string(param.param.difficulty); });

} // namespace
