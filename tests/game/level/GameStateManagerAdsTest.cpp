// The level controller and the ad facade: banners and interstitials at play, pause and departure, the
// double-reward and skip-level videos on both result roads, and what happens when no facade exists.

#include "support/SceneTestKit.h"

#include "game/ads/AdsManager.h"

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
constexpr const char* kDoubleButton = "LevelRig/Canvas/CompleteScreen/DoubleReward";
constexpr const char* kDoubleOffer = "LevelRig/Canvas/DoubleOfferPanel";
constexpr const char* kSkipOffer = "LevelRig/Canvas/SkipOfferPanel";
constexpr const char* kInfoPanel = "LevelRig/Canvas/Info/Panel";
constexpr const char* kInfoText = "LevelRig/Canvas/Info/Panel/Text";
constexpr const char* kInfoOk = "LevelRig/Canvas/Info/Panel/Ok";

/// A facade whose networks have what the test says and which writes down every call it gets.
class FakeAds : public AdsManager
{
    INK_COMPONENT(FakeAds)
public:
    // These switches start out false, so a test turns on just the networks it needs and leaves the
    // rest without a video.
    bool hasVideoA = false;
    bool hasVideoB = false;
    bool hasVideoC = false;
    bool hasInterstitialB = false;
    // Calls are kept in order, and a test that wants a single step's calls clears the list first,
    // because play and pause add banner and interstitial entries of their own.
    std::vector<std::string> calls;

    bool IsInterstitialAvailableB() const override { return hasInterstitialB; }
    bool IsRewardedVideoAvailableB() const override { return hasVideoB; }
    bool IsRewardedVideoReadyA() const override { return hasVideoA; }
    bool IsRewardedVideoReadyC() const override { return hasVideoC; }
    // One switch answers both questions about network C, so here the general check and the
    // placement check cannot disagree.
    bool IsRewardedPlacementReadyC() const override { return hasVideoC; }
    void ShowInterstitialA() override { calls.emplace_back("ShowInterstitialA"); }
    void ShowInterstitialB() override { calls.emplace_back("ShowInterstitialB"); }
    void ShowBannerB() override { calls.emplace_back("ShowBannerB"); }
    void HideBannerB() override { calls.emplace_back("HideBannerB"); }
    // The purpose is written into the entry, so a comparison also catches the right network asked
    // for the wrong reward: 3 is the double reward and 2 the skipped level.
    void ShowRewardedVideoA(int purpose) override { calls.push_back("ShowRewardedVideoA " + std::to_string(purpose)); }
    void ShowRewardedVideoB(int purpose) override { calls.push_back("ShowRewardedVideoB " + std::to_string(purpose)); }
    void ShowRewardedVideoCForDoubleReward() override { calls.emplace_back("ShowRewardedVideoCForDoubleReward"); }
    void ShowRewardedVideoCForSkipLevel() override { calls.emplace_back("ShowRewardedVideoCForSkipLevel"); }
    void ShowVideoC() override { calls.emplace_back("ShowVideoC"); }
};
INK_REGISTER_COMPONENT(FakeAds)

class GameStateManagerAdsTest : public LevelSceneTest
{
protected:
    /// A facade kept across scene loads, as the start-up scene's is.
    FakeAds* InstallAds()
    {
        // The instance pointer is set by hand, so this has to run before the level starts if the
        // level is to find the facade. It also has to run again after each TearDown and SetUp
        // pair.
        engine::GameObject* go = engine->CreateGameObject("Ads");
        engine->DontDestroyOnLoad(go);
        auto* ads = go->AddComponent<FakeAds>();
        AdsManager::instance = ads;
        return ads;
    }

    /// Plays story one's level 2 (pays 150) to its result screen.
    void Complete(int cashBefore = 0)
    {
        // The step of 2.2 s outlasts the 2 s delay passed to LevelCompleted, so on return the
        // reward is already booked: a cashBefore of 20 leaves 170 in the profile. A failed ASSERT
        // here leaves just this helper, and the calling test goes on.
        StartPlaying({.map = 1, .currentLevel = 2, .unlockedOne = 2, .cash = cashBefore});
        Controller()->LevelCompleted(2.0f);
        engine->StepSeconds(2.2f);
        ASSERT_TRUE(Shown(kCompleteScreen));
    }

    // Leaves level 2 on its failure screen with no cash earned. The step of 3.2 s has to stay
    // longer than the 3 s delay given to LevelFailed.
    void Fail()
    {
        StartPlaying({.map = 1, .currentLevel = 2, .unlockedOne = 2});
        Controller()->LevelFailed(3.0f);
        engine->StepSeconds(3.2f);
        ASSERT_TRUE(Shown(kFailScreen));
    }
};

// The same button press is checked on both result screens. With no facade the controller must
// report the missing video itself, and pressing Ok has to close the offer panel as well as the
// message.
TEST_F(GameStateManagerAdsTest, WithoutAFacadeBothVideoOffersSayNoVideoAndCloseTheirPanel)
{
    struct Case
    {
        bool isDouble;
        const char* button;
        const char* panel;
    };
    for (const Case c :
         {Case{true, kDoubleButton, kDoubleOffer}, Case{false, "LevelRig/Canvas/FailScreen/SkipLevel", kSkipOffer}})
    {
        SCOPED_TRACE(c.button);
        // GoogleTest has already run SetUp before the body, so each pass first takes that scene
        // down and builds a new one. The last scene is left for the framework's own TearDown.
        TearDown();
        SetUp();
        if (c.isDouble)
        {
            Complete(10);
        }
        else
        {
            Fail();
            // The failure hides its own skip button; the offer panel carries the same call.
            Object(c.button)->SetActive(true);
        }
        // The panel is opened by hand so that the later check for a closed panel has something to
        // prove.
        Object(c.panel)->SetActive(true);
        Click(c.button);
        EXPECT_TRUE(Shown(kInfoPanel));
        EXPECT_EQ(TextOf(kInfoText), "Video Failed to load");
        Click(kInfoOk);
        EXPECT_FALSE(Shown(kInfoPanel));
        EXPECT_FALSE(Shown(c.panel));
        // The completed level leaves 10 + 150 = 160 and the failed one 0, so a press without a
        // video changes neither.
        EXPECT_EQ(PPM::GetCash(), c.isDouble ? 10 + 150 : 0) << "nothing more is paid";
    }
}

// Runs both offers against each mix of ready networks and compares the one call that goes out. The
// mixes drop the preferred network step by step, so each row shows who is next in line.
TEST_F(GameStateManagerAdsTest, VideoOffersTryNetworksBThenCThenA)
{
    struct Case
    {
        bool a, b, c;
        const char* doubleCall;
        const char* skipCall;
    };
    // In the second row A and C both have a video and C is chosen, which fixes C ahead of A. The
    // last row has no video at all, so null stands for no call and a message to the player.
    const Case cases[] = {
        {true, true, true, "ShowRewardedVideoB 3", "ShowRewardedVideoB 2"},
        {true, false, true, "ShowRewardedVideoCForDoubleReward", "ShowRewardedVideoCForSkipLevel"},
        {true, false, false, "ShowRewardedVideoA 3", "ShowRewardedVideoA 2"},
        {false, false, false, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("A ") + (c.a ? "yes" : "no") + ", B " + (c.b ? "yes" : "no") + ", C " +
                     (c.c ? "yes" : "no"));
        TearDown();
        SetUp();
        FakeAds* ads = InstallAds();
        ads->hasVideoA = c.a;
        ads->hasVideoB = c.b;
        ads->hasVideoC = c.c;
        Complete();
        for (const bool isDouble : {true, false})
        {
            // Completing the level has already logged banner calls, and the first offer logs its
            // own. Without the clear, the comparison with a single expected call would fail.
            ads->calls.clear();
            isDouble ? Controller()->DoubleRewardVideo() : Controller()->SkipLevelWatchVideo();
            const char* expected = isDouble ? c.doubleCall : c.skipCall;
            if (expected != nullptr)
            {
                EXPECT_EQ(ads->calls, std::vector<std::string>{expected});
                EXPECT_FALSE(Shown(kInfoPanel));
            }
            else
            {
                EXPECT_TRUE(ads->calls.empty());
                EXPECT_EQ(TextOf(kInfoText), "Video Failed to load");
            }
        }
    }
}

// The reward can come back in two ways: a flag on the facade that the controller picks up on a
// frame, or a direct call to DoubleTheReward. Both must end with the same text, cash and panels.
TEST_F(GameStateManagerAdsTest, DoublingPaysTheLevelTotalAgainOnEitherRoad)
{
    enum class Road
    {
        FlagAfterVideoB,
        ResultOfVideoC,
    };
    for (const Road road : {Road::FlagAfterVideoB, Road::ResultOfVideoC})
    {
        SCOPED_TRACE(static_cast<int>(road));
        TearDown();
        SetUp();
        FakeAds* ads = InstallAds();
        // Exactly one network has a video in each pass, so the button press leads to the road
        // being tested.
        ads->hasVideoB = road == Road::FlagAfterVideoB;
        ads->hasVideoC = road == Road::ResultOfVideoC;
        Complete(20);
        EXPECT_EQ(TextOf(kCashLine), "Cash earned : 150");
        EXPECT_EQ(PPM::GetCash(), 170);
        // Opened here so that the last check can show that Ok on the message closes it.
        Object(kDoubleOffer)->SetActive(true);

        Click(kDoubleButton);
        if (road == Road::FlagAfterVideoB)
        {
            ads->doubleReward = true; // the network raises the purpose's flag once the video closes
            // One frame is enough for the controller to see the flag, pay and lower it. A flag
            // left up would be there to be paid again on the next frame.
            engine->Step();
            EXPECT_FALSE(ads->doubleReward) << "the controller lowers the flag it consumed";
        }
        else
        {
            Controller()->DoubleTheReward(); // the network's result handler
        }
        // The level total of 150 is paid a second time: the line goes from 150 to 300 and the
        // profile from 20 + 150 = 170 to 320.
        EXPECT_EQ(TextOf(kCashLine), "Cash earned : 300");
        EXPECT_EQ(PPM::GetCash(), 320);
        // With the button gone the player cannot ask for a second doubling of the same result.
        EXPECT_FALSE(Shown(kDoubleButton));
        EXPECT_EQ(TextOf(kInfoText), "Doubled the reward");
        Click(kInfoOk);
        EXPECT_FALSE(Shown(kDoubleOffer));
    }
}

// A video is requested in one level and its flag is raised in the next. The new level must lower
// both flags without acting on them, since it asked for neither reward.
TEST_F(GameStateManagerAdsTest, ARewardFlagThisLevelDidNotAskForIsDroppedUnpaid)
{
    FakeAds* ads = InstallAds();
    ads->hasVideoB = true;
    Complete();
    Click(kDoubleButton);
    // The player leaves before the network answers; the flag arrives in the next level.
    Click("LevelRig/Canvas/CompleteScreen/Retry");
    // Retry has loaded the scene again, so the level has to be brought back to its objective
    // screen before it can run.
    ShowLevelGroup({});
    // Taken after the reload, so it holds the 150 of the first completion and any later payment
    // would show as a difference.
    const int cash = PPM::GetCash();
    ads->doubleReward = true;
    ads->skipLevel = true;
    engine->StepSeconds(0.5f);
    EXPECT_FALSE(ads->doubleReward);
    EXPECT_FALSE(ads->skipLevel);
    EXPECT_EQ(PPM::GetCash(), cash);
    EXPECT_FALSE(Shown(kCompleteScreen));
    // The level still waits at its objective screen, so the skip flag has not completed it either.
    EXPECT_TRUE(Shown("LevelRig/Canvas/ObjectiveScreen"));
}

// Follows a granted skip through to its end: the failed level is turned into a completed one, with
// the usual pay and unlock, and the screens that were open give way to the completion screen.
TEST_F(GameStateManagerAdsTest, SkippingFromTheFailureScreenCompletesTheLevel)
{
    FakeAds* ads = InstallAds();
    ads->hasVideoB = true;
    Fail();
    // These panels are opened on purpose, so that the loop over closed screens below tests that
    // the skip and its Ok button really close them.
    for (const char* panel : {"LevelRig/Canvas/PauseScreen", kSkipOffer})
    {
        Object(panel)->SetActive(true);
    }
    Controller()->SkipLevelWatchVideo();
    EXPECT_EQ(ads->calls.back(), "ShowRewardedVideoB 2");
    // Raised after SkipLevelWatchVideo, because a flag for a reward this level has not requested
    // is dropped without effect.
    ads->skipLevel = true;
    engine->Step();

    EXPECT_TRUE(Shown(kInfoPanel));
    EXPECT_EQ(TextOf(kInfoText), "Level Completed !");
    EXPECT_TRUE(Shown(kCompleteScreen));
    EXPECT_EQ(TextOf(kCashLine), "Cash earned : 150");
    EXPECT_EQ(PPM::GetCash(), 150);
    EXPECT_EQ(PPM::GetLevelsOfStory_One(), 3);

    Click(kInfoOk);
    for (const char* closed :
         {kFailScreen, "LevelRig/Canvas/ObjectiveScreen", "LevelRig/Canvas/PauseScreen", kSkipOffer, kInfoPanel})
    {
        EXPECT_FALSE(Shown(closed)) << closed;
    }
    EXPECT_TRUE(Shown(kCompleteScreen));

    // A second grant finds the level already completed.
    Controller()->SkipTheLevel();
    // Level 2 was paid and unlocked once, so cash stays at 150 and not 300, and the highest level
    // stays at 3.
    EXPECT_EQ(PPM::GetCash(), 150);
    EXPECT_EQ(PPM::GetLevelsOfStory_One(), 3);
}

// Calls the failure handler directly. Its text differs from the "Video Failed to load" shown when
// no network has a video to start with.
TEST_F(GameStateManagerAdsTest, NetworkCFailureShowsNoVideoFound)
{
    InstallAds();
    Complete();
    Controller()->RewardedVideoFailed();
    EXPECT_TRUE(Shown(kInfoPanel));
    EXPECT_EQ(TextOf(kInfoText), "No video found! Try again later.");
}

// One run through play, pause, resume and completion is compared as a whole list, so the order
// counts too: the banner must be hidden before the interstitial is requested.
TEST_F(GameStateManagerAdsTest, BannerAndInterstitialsDuringPlay)
{
    struct Case
    {
        bool hasInterstitialB;
        bool isSuppressed;
        std::vector<std::string> calls;
    };
    // The third call is the interstitial at pause: B if it is loaded, otherwise A. With ads
    // suppressed even the hide calls are left out, so the list stays empty.
    const Case cases[] = {
        {false, false, {"ShowBannerB", "HideBannerB", "ShowInterstitialA", "ShowBannerB", "HideBannerB"}},
        {true, false, {"ShowBannerB", "HideBannerB", "ShowInterstitialB", "ShowBannerB", "HideBannerB"}},
        {true, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.hasInterstitialB ? "B loaded" : "B not loaded") +
                     (c.isSuppressed ? ", suppressed" : ""));
        TearDown();
        SetUp();
        FakeAds* ads = InstallAds();
        ads->hasInterstitialB = c.hasInterstitialB;
        // The switch is static and not part of the facade object, so each pass sets it explicitly,
        // and does so before play begins.
        AdsManager::adsSuppressed = c.isSuppressed;
        StartPlaying({.map = 1});                    // banner
        Click("LevelRig/Canvas/PauseButton");        // banner off, an interstitial
        Click("LevelRig/Canvas/PauseScreen/Resume"); // banner
        Controller()->LevelCompleted();              // banner off
        EXPECT_EQ(ads->calls, c.calls);
    }
}

// Leaves the level again and again through Retry on the pause screen and looks at the one ad call
// each departure makes.
TEST_F(GameStateManagerAdsTest, DeparturesAlternateBetweenVideoAndInterstitial)
{
    struct Case
    {
        bool hasVideoC;
        bool isSuppressed;
        std::vector<std::string> departures;
        int adsCounterAfter;
    };
    // With C ready, video and interstitial take turns. Without C the video's turn also goes to an
    // interstitial. The final values fit a counter that flips on each departure: four departures
    // end at 0 and three at 1. While suppressed it stays at 0.
    const Case cases[] = {
        {true, false, {"ShowVideoC", "ShowInterstitialA", "ShowVideoC", "ShowInterstitialA"}, 0},
        {false, false, {"ShowInterstitialA", "ShowInterstitialA", "ShowInterstitialA"}, 1},
        {true, true, {"", "", ""}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.hasVideoC ? "C ready" : "C not ready") + (c.isSuppressed ? ", suppressed" : ""));
        TearDown();
        SetUp();
        FakeAds* ads = InstallAds();
        ads->hasVideoC = c.hasVideoC;
        AdsManager::adsSuppressed = c.isSuppressed;
        // The level is opened but not started, since the loop presses Play itself on each round.
        OpenLevel({.map = 1});
        for (const std::string& expected : c.departures)
        {
            Click("LevelRig/Canvas/ObjectiveScreen/Play");
            Click("LevelRig/Canvas/PauseButton");
            // Pausing hides the banner and shows an interstitial of its own. Those calls are
            // dropped here so that just the departure's ad is compared.
            ads->calls.clear();
            Click("LevelRig/Canvas/PauseScreen/Retry");
            EXPECT_EQ(ads->calls, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
            // Puts the reloaded level back on its objective screen, where the next round needs the
            // Play button.
            ShowLevelGroup({});
        }
        EXPECT_EQ(GameStateManager::adsCounter, c.adsCounterAfter);
    }
}

} // namespace
} // namespace game
