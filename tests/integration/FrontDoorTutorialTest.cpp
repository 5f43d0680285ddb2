// A new player arrives through the front door: the scripted player starts at the start-up scene on an
// empty profile, is led through the first-run guide of the main menu (fighters, then guns), and still
// reaches and wins Story One level 1. The guide is then stored as done.

#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace
{

TEST(FrontDoorTutorial, AFreshProfilePassesTheFirstRunGuideOnTheWayToALevel)
{
    const std::string profile = ::testing::TempDir() + "front-door-" + std::to_string(::getpid()) + ".db";
    std::remove(profile.c_str());
    const std::string command = std::string(INK_BINARY_LAUNCHER) + " " + INK_BINARY +
                                " --headless --autoplay --from-menus --level 1 --seed 1 --profile " + profile +
                                " 2>/dev/null";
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

    engine::PrefsStore store;
    std::string error;
    ASSERT_TRUE(store.Open(profile, &error)) << error;
    EXPECT_EQ(store.GetInt("SwipeTut", -1), 3) << "the guide was finished on the way";
    store.Close();
    std::remove(profile.c_str());
}

} // namespace
