// The level controller with the real facade over the local networks under a scripted fill: the video
// offers try B, C, A in turn and play on screen, the watched video pays once on the frame after it
// closes, network C's handlers reach the level, and the suppress switch keeps banners and interstitials
// away but not rewarded videos.

#include "support/SceneTestKit.h"

#include "tests/game/ads/AdsTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace game
{
namespace
{

using testing_support::LevelSceneTest;
using PPM = PlayerPrefsManager;

constexpr const char* kCompleteScreen = "LevelRig/Canvas/CompleteScreen";
constexpr const char* kFailScreen = "LevelRig/Canvas/FailScreen";
constexpr const char* kCashLine = "LevelRig/Canvas/CompleteScreen/CashLine";
constexpr const char* kInfoPanel = "LevelRig/Canvas/Info/Panel";
constexpr const char* kInfoText = "LevelRig/Canvas/Info/Panel/Text";
// What story one's level 2 pays. These tests start without cash, so the profile holds 150 after
// completion and 300 after a doubled reward.
constexpr int kLevelTwoCash = 150;

class GameStateManagerLocalAdsTest : public LevelSceneTest
{
protected:
    // The scene goes first, while the service its facade talks to still exists. The loops also
    // call this before a service has been made, and resetting an empty pointer does nothing.
    void TearDown() override
    {
        LevelSceneTest::TearDown();
        service.reset();
    }

    /// Local networks with these fill rates and a facade created as the start-up scene does.
    AdsManager* InstallAds(float fillA, float fillB, float fillC)
    {
        // The networks have to be in place before the facade is added. The tests pass just 1 or 0
        // as fill rates, so it is settled in advance which network has a video.
        service = testing_support::UseLocalAds(fillA, fillB, fillC);
        engine::GameObject* go = engine->CreateGameObject("Ads");
        auto* ads = go->AddComponent<AdsManager>();
        engine->Step();
        // Gives the facade and its networks time to get ready before a level asks for an ad.
        engine->StepSeconds(0.6f);
        return ads;
    }

    // Plays level 2 to its result screen. The facade has to be installed before this, since the
    // level sets itself up against it here.
    void Complete()
    {
        StartPlaying({.map = 1, .currentLevel = 2, .unlockedOne = 2});
        Controller()->LevelCompleted(2.0f);
        engine->StepSeconds(2.2f);
        ASSERT_TRUE(Shown(kCompleteScreen));
    }

    /// Plays the video on screen to its end and presses its close button.
    void WatchToTheEnd()
    {
        // The close button is pressed after 2.1 s of video, and the ASSERT on the click makes sure
        // that it was there. Leaving earlier goes through a different button, EarlyCloseButton.
        engine->StepSeconds(2.1f);
        ASSERT_TRUE(driver->Click("AdPanel/CloseButton"));
    }

    // Owned by the fixture because the tests ask it what is on screen long after InstallAds has
    // returned.
    std::unique_ptr<engine::LocalAdService> service;
};

// Each row removes the network that won the row before, so the caption on screen shows who was
// asked next. The reward is then followed from the closed video into the profile.
TEST_F(GameStateManagerLocalAdsTest, DoubleRewardTriesBThenCThenAAndPaysOnceTheFrameAfterTheClose)
{
    struct Case
    {
        float a, b, c;
        const char* caption; ///< empty: no video anywhere
    };
    const Case cases[] = {
        {1, 1, 1, "Network B - rewarded video"},
        {1, 0, 1, "Network C - rewarded video"},
        {1, 0, 0, "Network A - rewarded video"},
        {0, 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.caption);
        TearDown();
        SetUp();
        InstallAds(c.a, c.b, c.c);
        Complete();
        // Fixes the starting point, so that the later 300 can come from nothing but the doubled
        // reward.
        ASSERT_EQ(PPM::GetCash(), kLevelTwoCash);
        Controller()->DoubleRewardVideo();
        engine->Step();
        if (*c.caption == '\0')
        {
            EXPECT_FALSE(service->IsAdOnScreen());
            EXPECT_TRUE(Shown(kInfoPanel));
            EXPECT_EQ(TextOf(kInfoText), "Video Failed to load");
            // Nothing is on screen to watch or close in this row, so the payment checks below do
            // not apply.
            continue;
        }
        ASSERT_TRUE(service->IsAdOnScreen());
        EXPECT_EQ(service->CaptionOnScreen(), c.caption);
        WatchToTheEnd();
        // The click closes the video and the controller pays on the following frame. Checking the
        // cash before this step would be too early.
        engine->Step();
        EXPECT_EQ(PPM::GetCash(), 2 * kLevelTwoCash);
        EXPECT_EQ(TextOf(kCashLine), "Cash earned : 300");
        // A further second of frames would reveal a flag that was not lowered, because each frame
        // could then pay another 150.
        engine->StepSeconds(1.0f);
        EXPECT_EQ(PPM::GetCash(), 2 * kLevelTwoCash) << "one payment per watched video";
    }
}

// The video is left after half a second through its early close button. The extra second
// afterwards makes sure that no reward arrives late.
TEST_F(GameStateManagerLocalAdsTest, DoubleRewardVideoClosedEarlyPaysNothing)
{
    InstallAds(1, 1, 1);
    Complete();
    Controller()->DoubleRewardVideo();
    engine->StepSeconds(0.5f);
    ASSERT_TRUE(driver->Click("AdPanel/EarlyCloseButton"));
    engine->StepSeconds(1.0f);
    EXPECT_EQ(PPM::GetCash(), kLevelTwoCash);
    EXPECT_EQ(TextOf(kCashLine), "Cash earned : 150");
}

// Just network C has a video, so the answer takes the handler road. Watching to the end must
// complete the failed level, while closing early must leave it failed and tell the player so.
TEST_F(GameStateManagerLocalAdsTest, SkipLevelThroughNetworkCCompletesOrSaysNoVideo)
{
    for (const bool isWatched : {true, false})
    {
        SCOPED_TRACE(isWatched);
        TearDown();
        SetUp();
        InstallAds(0, 0, 1);
        StartPlaying({.map = 1, .currentLevel = 2, .unlockedOne = 2});
        Controller()->LevelFailed(3.0f);
        engine->StepSeconds(3.2f);
        ASSERT_TRUE(Shown(kFailScreen));
        Controller()->SkipLevelWatchVideo();
        engine->Step();
        ASSERT_EQ(service->CaptionOnScreen(), "Network C - rewarded video");
        if (isWatched)
        {
            WatchToTheEnd();
        }
        else
        {
            ASSERT_TRUE(driver->Click("AdPanel/EarlyCloseButton"));
        }
        engine->Step();
        // A watched video turns the failure into a completion with 150 cash and level 3 unlocked.
        // An early close leaves 0 cash and level 2 as the highest.
        EXPECT_EQ(Shown(kCompleteScreen), isWatched);
        EXPECT_EQ(PPM::GetCash(), isWatched ? kLevelTwoCash : 0);
        EXPECT_EQ(PPM::GetLevelsOfStory_One(), isWatched ? 3 : 2);
        EXPECT_EQ(TextOf(kInfoText), isWatched ? "Level Completed !" : "No video found! Try again later.");
    }
}

// Walks through play, pause, resume and completion once with the switch off and once with it on.
// Banner and interstitial must follow the switch, and the rewarded video at the end must not.
TEST_F(GameStateManagerLocalAdsTest, SuppressSwitchKeepsBannersAndInterstitialsAwayButNotVideos)
{
    for (const bool suppressed : {false, true})
    {
        SCOPED_TRACE(suppressed);
        TearDown();
        SetUp();
        // Set before the facade is created, so that its start-up already runs under the switch.
        AdsManager::adsSuppressed = suppressed;
        InstallAds(1, 1, 1);
        StartPlaying({.map = 1, .currentLevel = 2, .unlockedOne = 2});
        // The banner is given a moment to appear, since its strip is looked up as a scene object
        // and not as a recorded call.
        engine->StepSeconds(0.6f);
        EXPECT_EQ(driver->Find("AdBanner/Strip") != nullptr, !suppressed) << "the banner during play";
        Controller()->PauseGame();
        engine->Step();
        EXPECT_EQ(service->IsAdOnScreen(), !suppressed) << "the interstitial at pause";
        if (service->IsAdOnScreen())
        {
            // The interstitial has to be closed before the game resumes, or it would still cover
            // the screen when the rewarded video is checked. Its close button is pressed after 1.1
            // s.
            engine->StepSeconds(1.1f);
            ASSERT_TRUE(driver->Click("AdPanel/CloseButton"));
        }
        Controller()->ResumeGame();
        Controller()->LevelCompleted(2.0f);
        engine->StepSeconds(2.2f);
        ASSERT_TRUE(Shown(kCompleteScreen));
        EXPECT_EQ(driver->Find("AdBanner/Strip"), nullptr) << "the result screen hides the banner";
        Controller()->DoubleRewardVideo();
        engine->Step();
        EXPECT_TRUE(service->IsAdOnScreen()) << "rewarded videos are offered whatever the switch says";
    }
}

// The flags are raised before the level exists. Level set-up must clear the two that belong to a
// level without paying 150 or unlocking level 3, and must leave the menu's flag alone.
TEST_F(GameStateManagerLocalAdsTest, LevelPurposeFlagsLeftFromElsewhereAreLoweredAtSetUp)
{
    AdsManager* ads = InstallAds(1, 1, 1);
    ads->doubleReward = true;
    ads->skipLevel = true;
    ads->mainMenuReward = true;
    StartPlaying({.map = 1, .currentLevel = 2, .unlockedOne = 2});
    EXPECT_FALSE(ads->doubleReward);
    EXPECT_FALSE(ads->skipLevel);
    EXPECT_TRUE(ads->mainMenuReward) << "a menu's flag waits for its menu";
    EXPECT_EQ(PPM::GetCash(), 0);
    EXPECT_EQ(PPM::GetLevelsOfStory_One(), 2);
}

} // namespace
} // namespace game
