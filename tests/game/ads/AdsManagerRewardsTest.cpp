// Network C's road back to the screen that asked: each purpose's handler calls that screen's yes or no
// callback, found live at callback time (a result for a screen that is gone is dropped), the level
// purposes reach the level controller, and a placement that is not ready does nothing at all.

#include "tests/game/ads/AdsTestKit.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game
{
namespace
{

using testing_support::AdsTest;

/// Stands in for the four menu screens: it offers every yes/no reward callback and writes down each call.
class RewardScreenDouble : public engine::Behaviour
{
    INK_COMPONENT(RewardScreenDouble)
public:
    // Calls are kept in order and never cleared, and the tests compare the whole vector, so a
    // repeated or extra callback fails a test just as a missing one does.
    std::vector<std::string> calls;

    void YesMainMenuReward() { calls.emplace_back("YesMainMenuReward"); }
    void NoMainMenuReward() { calls.emplace_back("NoMainMenuReward"); }
    void YesLevelSelectReward() { calls.emplace_back("YesLevelSelectReward"); }
    void NoLevelSelectReward() { calls.emplace_back("NoLevelSelectReward"); }
    void YesCharacterSelectionReward() { calls.emplace_back("YesCharacterSelectionReward"); }
    void NoCharacterSelectionReward() { calls.emplace_back("NoCharacterSelectionReward"); }
    void YesGunSelectionReward() { calls.emplace_back("YesGunSelectionReward"); }
    void NoGunSelectionReward() { calls.emplace_back("NoGunSelectionReward"); }

    // Each operation is registered under its method's own name, which is also the text the method
    // records. Keep all three in step when renaming, because the expectations compare the recorded
    // text.
    static void Reflect(engine::TypeBuilder<RewardScreenDouble>& t)
    {
        using S = RewardScreenDouble;
        t.Operation("YesMainMenuReward", &S::YesMainMenuReward)
            .Operation("NoMainMenuReward", &S::NoMainMenuReward)
            .Operation("YesLevelSelectReward", &S::YesLevelSelectReward)
            .Operation("NoLevelSelectReward", &S::NoLevelSelectReward)
            .Operation("YesCharacterSelectionReward", &S::YesCharacterSelectionReward)
            .Operation("NoCharacterSelectionReward", &S::NoCharacterSelectionReward)
            .Operation("YesGunSelectionReward", &S::YesGunSelectionReward)
            .Operation("NoGunSelectionReward", &S::NoGunSelectionReward);
    }
};
INK_REGISTER_COMPONENT(RewardScreenDouble)

class AdsRewardsTest : public AdsTest
{
protected:
    // Every call creates another object with its own empty record, so a test calls this once and
    // keeps the pointer.
    RewardScreenDouble* Screen() { return engine->CreateGameObject("Screen")->AddComponent<RewardScreenDouble>(); }
};

TEST_F(AdsRewardsTest, EachMenuPurposeCallsItsScreensYesWhenFinishedAndNoOtherwise)
{
    struct Case
    {
        // A pointer to member lets one loop body drive all four entry points; it is called as
        // (ads->*c.show)().
        void (AdsManager::*show)();
        const char* yes;
        const char* no;
        const char* logLine;
    };
    const Case cases[] = {
        {&AdsManager::ShowRewardedVideoCForMainMenu, "YesMainMenuReward", "NoMainMenuReward", "Main Menu Handler"},
        {&AdsManager::ShowRewardedVideoCForLevelSelection, "YesLevelSelectReward", "NoLevelSelectReward",
         "Level Selection Handler"},
        {&AdsManager::ShowRewardedVideoCForCharacterSelectCoins, "YesCharacterSelectionReward",
         "NoCharacterSelectionReward", "Character Select Handler"},
        // The gun screen's handler writes the character screen's line.
        {&AdsManager::ShowRewardedVideoCForGunSelectCoins, "YesGunSelectionReward", "NoGunSelectionReward",
         "Character Select Handler"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.yes);
        Networks(testing_support::FastAds());
        AdsManager* ads = CreateFacade();
        // A new double on each pass starts with no calls, so the one-entry comparison below sees
        // this purpose alone.
        RewardScreenDouble* screen = Screen();
        ASSERT_TRUE(ads->IsRewardedPlacementReadyC());
        // The capture lives for one pass only. The character and gun cases expect the same line,
        // so a capture shared across the loop could let the gun case pass on the character case's
        // output.
        engine::LogCapture log;
        (ads->*c.show)();
        // Watching for 2.1 seconds counts as finished and earns the yes; the 0.5 seconds used
        // further down ends as a skip.
        WatchAndClose(2.1f);
        EXPECT_EQ(screen->calls, (std::vector<std::string>{c.yes}));
        EXPECT_TRUE(log.Contains(c.logLine));

        // The first show used up the video, so time has to pass before the placement is ready for
        // a second one.
        engine->StepSeconds(0.6f);
        ASSERT_TRUE(ads->IsRewardedPlacementReadyC());
        (ads->*c.show)();
        WatchAndClose(0.5f);
        EXPECT_EQ(screen->calls, (std::vector<std::string>{c.yes, c.no})) << "skipped: the screen's no";
        EXPECT_FALSE(ads->mainMenuReward || ads->levelSelectionReward || ads->characterSelectionReward ||
                     ads->gunSelectionReward)
            << "network C answers through its handlers, not the flags";
    }
}

TEST_F(AdsRewardsTest, ResultForAScreenThatIsGoneIsDropped)
{
    AdsManager* ads = CreateFacade();
    RewardScreenDouble* screen = Screen();
    ads->ShowRewardedVideoCForMainMenu();
    engine->Step();
    // The screen goes inactive while the video is still up. The object is not destroyed, so its
    // record can still be read through the pointer afterwards.
    screen->gameObject()->SetActive(false);
    engine->StepSeconds(2.1f);
    // Capturing starts just before the close, so the dropped-result message has to come from
    // handling that close.
    engine::LogCapture log;
    service->PressClose();
    engine->Step();
    EXPECT_TRUE(screen->calls.empty());
    EXPECT_TRUE(log.Contains("result is dropped"));
}

TEST_F(AdsRewardsTest, GameplayCoinsHandlerOnlyLogs)
{
    AdsManager* ads = CreateFacade();
    // The double is present and active, so an empty record shows that the handler called none of
    // the eight callbacks, not that there was no screen to call.
    RewardScreenDouble* screen = Screen();
    engine::LogCapture log;
    ads->ShowRewardedVideoCForGameplayCoins();
    WatchAndClose(2.1f);
    EXPECT_TRUE(log.Contains("Gameplay Coins Handler"));
    EXPECT_TRUE(screen->calls.empty());
    EXPECT_FALSE(ads->gameplayNativeReward);
}

TEST_F(AdsRewardsTest, PlacementNotReadyDoesNothingAtAll)
{
    engine::AdsConfig config = testing_support::FastAds();
    // With a zero fill rate the placement never becomes ready. The value is set before the config
    // is handed to Networks.
    config.c.fillRate = 0.0f;
    Networks(config);
    AdsManager* ads = CreateFacade();
    RewardScreenDouble* screen = Screen();
    EXPECT_FALSE(ads->IsRewardedPlacementReadyC());
    ads->ShowRewardedVideoCForMainMenu();
    // Half a second gives a wrongly started video time to appear before the check.
    engine->StepSeconds(0.5f);
    EXPECT_FALSE(service->IsAdOnScreen());
    EXPECT_TRUE(screen->calls.empty()) << "no callback and no message";
}

TEST_F(AdsRewardsTest, RewardedOfferTestsThePlacementItWillShow)
{
    // Only the default placement filled: the between-level video is there, the rewarded one is not.
    AdsManager* ads = CreateFacade();
    engine::LocalVideoPlacements& c = service->NetworkC();
    ASSERT_TRUE(c.IsReady());
    // Showing the rewarded placement directly uses up its video and leaves the default placement's
    // one loaded. Fill is cut off only afterwards, so the 0.6 seconds that would normally bring a
    // replacement bring none, and the two readiness checks give different answers.
    c.Show("rewardedVideo");
    WatchAndClose(2.1f);
    service->SetFill(engine::AdFill::None);
    engine->StepSeconds(0.6f);
    EXPECT_TRUE(ads->IsRewardedVideoReadyC());
    EXPECT_FALSE(ads->IsRewardedPlacementReadyC());
}

} // namespace
} // namespace game
