// A process killed while rewards are being paid leaves a profile that opens as it is, with each
// reward's coins there or not there, never half of a payment.

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsBatch.h"
#include "engine/prefs/PrefsStore.h"
#include "game/profile/PlayerPrefsManager.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace game
{
namespace
{

using PPM = PlayerPrefsManager;
constexpr int kCoinsPerVideo = 50;

TEST(RewardPayment, KilledMidPaymentLeavesTheCoinsOrNoneAndAnUndamagedProfile)
{
    testing_support::TempFolder folder;
    const std::string path = folder.Path("profile.db");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        engine::PrefsStore store;
        if (!store.Open(path, nullptr))
        {
            _exit(3);
        }
        engine::PlayerPrefs::Use(&store);
        for (int paid = 1;; ++paid)
        {
            // One reward: its coins and the count of rewards paid land together or not at all.
            engine::PrefsBatch reward;
            PPM::SetCash(kCoinsPerVideo);
            engine::PlayerPrefs::SetInt("RewardsPaidForTest", paid);
        }
    }
    usleep(200 * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the payer should still have been paying";

    engine::PrefsStore store;
    std::string error;
    ASSERT_TRUE(store.Open(path, &error)) << error;
    const int paid = store.GetInt("RewardsPaidForTest");
    EXPECT_GT(paid, 0);
    EXPECT_EQ(store.GetInt("Cash"), paid * kCoinsPerVideo);
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    {
        EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos)
            << "the profile was not moved aside: " << entry.path();
    }
}

} // namespace
} // namespace game
