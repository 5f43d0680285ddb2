// The ad facade over the local networks: one facade per run, consent to every network before any
// request, the initial requests and the suppress switch, network B's cycle on its own ad objects,
// network A's shared video and interstitial, and the reward flags.

#include "tests/game/ads/AdsTestKit.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{

using testing_support::AdsTest;
using PPM = PlayerPrefsManager;

// Runs the ad facade against simulated networks on a headless engine and reads the result from its
// public flags and from the networks' load records. CreateFacade plays 0.6 s after the set-up
// frame, so the first requests, which take 0.5 s, have already been answered when a test starts
// showing ads. WatchAndClose then plays an ad and presses the button that fits the time left.
// Calling Networks again replaces service, engine and driver and resets class-wide state, so a
// facade pointer taken before it must not be used after it.
TEST_F(AdsTest, OneFacadeLivesForTheRunAndLaterCopiesRemoveThemselves)
{
    AdsManager* first = CreateFacade();
    ASSERT_NE(first, nullptr);
    // A handle, not a plain pointer: the copy may be gone (freed) after the frame.
    const engine::Ref<engine::GameObject> copy(engine->InstantiateTemplate("AdsManager"));
    engine->Step();
    EXPECT_EQ(AdsManager::instance.get(), first);
    // The copy may be freed, waiting for removal, or merely no longer the object found by name.
    // The handle is read first because it turns null once its object is gone.
    EXPECT_TRUE(copy.get() == nullptr || copy.get()->IsDestroyPending() ||
                engine::FindGameObject("AdsManager") == first->gameObject());
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow("Menus", &error)) << error;
    engine->Step();
    EXPECT_EQ(AdsManager::instance.get(), first) << "the facade survives scene loads";
    // Load counts add up over the life of the service, so a request by the copy, or a new one
    // after the scene load, would make this 2.
    EXPECT_EQ(service->NetworkA().LoadCount("rewarded video"), 1) << "the copy asked for nothing";
}

TEST_F(AdsTest, StoredConsentReachesEveryNetworkBeforeAnyRequest)
{
    for (const int consent : {0, 1})
    {
        SCOPED_TRACE(consent);
        Networks(testing_support::FastAds());
        // Consent is stored before the facade exists, because its set-up already sends requests
        // that must carry the value. The profile store belongs to the fixture and outlives the
        // swap of networks.
        PPM::SetGDPRValue(consent);
        AdsManager* ads = CreateFacade();
        ASSERT_NE(ads, nullptr);
        ASSERT_FALSE(service->NetworkA().Loads().empty());
        for (const engine::LocalAdNetwork* network : {&service->NetworkA(), &service->NetworkB()})
        {
            // Without this check an empty record would let the loop below pass without comparing
            // anything.
            ASSERT_FALSE(network->Loads().empty());
            for (const engine::LocalAdLoad& load : network->Loads())
            {
                EXPECT_EQ(load.consent, consent) << network->Name() << " " << load.kind;
            }
        }
        for (const engine::LocalAdLoad& load : service->NetworkA().Loads())
        {
            // Network A also receives the stored value as a request extra. Extras are text, so a
            // stored 1 is expected as "1".
            EXPECT_EQ(load.request.Extra("npa"), std::to_string(consent)) << load.kind;
            EXPECT_EQ(load.request.Extra("color_bg"), "9B30FF");
            ASSERT_EQ(load.request.testDevices.size(), 2u);
            EXPECT_EQ(load.request.testDevices[0], "SIMULATOR");
        }
        // Network C is checked through its own list of the consent held at each load, and that
        // list too must not be empty for the loop to prove anything.
        ASSERT_FALSE(service->NetworkC().ConsentAtLoads().empty());
        for (const auto& held : service->NetworkC().ConsentAtLoads())
        {
            EXPECT_EQ(held, consent);
        }
    }
}

TEST_F(AdsTest, SuppressedRunAsksForNoInterstitialsYetBothRewardedVideos)
{
    for (const bool suppressed : {false, true})
    {
        SCOPED_TRACE(suppressed);
        Networks(testing_support::FastAds());
        // The switch is class-wide and Networks resets class-wide state, so it is set after that
        // call. It also has to precede CreateFacade, whose set-up decides which ads to request.
        AdsManager::adsSuppressed = suppressed;
        AdsManager* ads = CreateFacade();
        ASSERT_NE(ads, nullptr);
        EXPECT_EQ(service->NetworkA().LoadCount("interstitial"), suppressed ? 0 : 1);
        EXPECT_EQ(service->NetworkB().LoadCount("interstitial"), suppressed ? 0 : 1);
        EXPECT_EQ(service->NetworkA().LoadCount("rewarded video"), 1);
        EXPECT_EQ(service->NetworkB().LoadCount("rewarded video"), 1);
        // Loads have had 0.6 s to finish, so availability shows that the rewarded requests were
        // also filled, while the interstitial exists only in the run that is not suppressed.
        EXPECT_TRUE(ads->IsRewardedVideoAvailableB());
        EXPECT_TRUE(ads->IsRewardedVideoReadyA());
        EXPECT_EQ(ads->IsInterstitialAvailableB(), !suppressed);
    }
}

TEST_F(AdsTest, TestModeUsesTheSamplesAndLiveModeTheSettings)
{
    AdsManager* ads = CreateFacade();
    ASSERT_NE(ads, nullptr);
    const engine::AdsConfig& config = service->Config();
    EXPECT_EQ(service->NetworkA().AppId(), config.a.TestId("appId"));
    // Reading the last load relies on the rewarded video being the final request of the set-up on
    // both networks. A change of request order would break these two checks without any wrong id.
    EXPECT_EQ(service->NetworkA().Loads().back().adUnitId, config.a.TestId("rewardVideo"));
    EXPECT_EQ(service->NetworkB().Loads().back().adUnitId, config.b.Id("androidRewardVideoB"))
        << "network B has no test switch";

    // This frees the service that config refers to and the engine that owns the first facade. The
    // last check therefore asks the new service for its settings.
    Networks(testing_support::FastAds());
    engine::GameObject* go = engine->CreateGameObject("LiveAds");
    auto* live = go->AddComponent<AdsManager>();
    live->adMode = AdMode::LiveMode;
    live->Awake(); // the mode is read when the facade is created
    engine->StepSeconds(0.6f);
    // Only adMode was assigned here; testMode is the facade's own result of reading it in Awake.
    EXPECT_FALSE(live->testMode);
    EXPECT_EQ(service->NetworkA().AppId(), service->Config().a.Id("androidAppId"));
}

TEST_F(AdsTest, NetworkBVideoPaysItsPurposeOnlyWhenWatchedThrough)
{
    struct Case
    {
        float watchSeconds;
        bool isPaid;
    };
    // Videos run 2 s. After 2.1 s no time is left and WatchAndClose presses the normal close
    // button; after 0.5 s about 1.5 s remain, so it presses the early one.
    for (const Case c : {Case{2.1f, true}, Case{0.5f, false}})
    {
        SCOPED_TRACE(c.watchSeconds);
        Networks(testing_support::FastAds());
        AdsManager* ads = CreateFacade();
        ASSERT_TRUE(ads->IsRewardedVideoAvailableB());
        ads->ShowRewardedVideoB(AdsManager::MainMenuPurpose);
        EXPECT_FALSE(ads->IsRewardedVideoAvailableB()) << "a shown video is spent";
        WatchAndClose(c.watchSeconds);
        EXPECT_EQ(ads->mainMenuReward, c.isPaid);
        // The close is reported in both cases, so this flag alone does not tell whether a reward
        // is due.
        EXPECT_TRUE(ads->didRewardedVideoBClose);
        EXPECT_FALSE(ads->levelSelectionReward || ads->doubleReward || ads->skipLevel);
    }
}

TEST_F(AdsTest, NetworkBReRequestMadeDuringAVideoKeepsTheNewVideoWhenTheOldOneCloses)
{
    AdsManager* ads = CreateFacade();
    ads->ShowRewardedVideoB(AdsManager::LevelSelectionPurpose);
    engine->Step();
    // The re-request comes a second later and its load half a second after that, with the video still up.
    engine->StepSeconds(1.8f);
    ASSERT_TRUE(service->IsAdOnScreen());
    // One load from the set-up and one re-request. The second video is ready at about 1.5 s while
    // the first still plays, so two video objects exist at once.
    EXPECT_EQ(service->NetworkB().LoadCount("rewarded video"), 2);
    EXPECT_TRUE(ads->IsRewardedVideoAvailableB());
    // With the 1.8 s already played this makes about 2.3 s, more than the 2 s video, so the close
    // counts as watched through and the purpose is paid.
    WatchAndClose(0.5f);
    EXPECT_TRUE(ads->levelSelectionReward);
    EXPECT_NE(ads->rewardedVideoAd, nullptr) << "the earlier video's close must not release its successor";
    EXPECT_TRUE(ads->IsRewardedVideoAvailableB());
}

TEST_F(AdsTest, TwoNetworkBShowsWithinASecondShowOneVideo)
{
    AdsManager* ads = CreateFacade();
    ads->ShowRewardedVideoB(AdsManager::MainMenuPurpose);
    ads->ShowRewardedVideoB(AdsManager::GunSelectionPurpose);
    // The first call spends the loaded video and its replacement is not requested until a second
    // later. The failed call must leave the purpose alone, otherwise the video on screen would pay
    // for gun selection.
    EXPECT_EQ(ads->rewardPurposeB, AdsManager::MainMenuPurpose) << "the second found nothing loaded";
    WatchAndClose(2.1f);
    EXPECT_TRUE(ads->mainMenuReward);
    EXPECT_FALSE(ads->gunSelectionReward);
}

TEST_F(AdsTest, NetworkAVideoPaysThePurposeItWasShownForAndNoPurposePaysNothing)
{
    AdsManager* ads = CreateFacade();
    ASSERT_TRUE(ads->IsRewardedVideoReadyA());
    ads->ShowRewardedVideoA(AdsManager::CharacterSelectionPurpose);
    WatchAndClose(2.1f);
    EXPECT_TRUE(ads->characterSelectionReward);
    // Lowered by hand so that the check after the next video can tell a second payment from a flag
    // left over from the first.
    ads->characterSelectionReward = false;

    engine->StepSeconds(0.6f);
    ASSERT_TRUE(ads->IsRewardedVideoReadyA()) << "requested again straight after the show";
    ads->ShowRewardedVideoANoPurpose();
    WatchAndClose(2.1f);
    // A show without purpose has to overwrite the previous code with 0, which raises no flag. If 4
    // stayed in place, the close would pay character selection again.
    EXPECT_EQ(ads->rewardPurposeA, 0);
    EXPECT_FALSE(ads->characterSelectionReward) << "the previous purpose is not paid again";

    engine->StepSeconds(0.6f);
    ads->ShowRewardedVideoA(AdsManager::MainMenuPurpose);
    WatchAndClose(0.5f);
    EXPECT_FALSE(ads->mainMenuReward) << "closed early: nothing";
}

TEST_F(AdsTest, ShownNetworkAInterstitialIsReplacedOnlyOnceItHasClosed)
{
    AdsManager* ads = CreateFacade();
    ASSERT_TRUE(ads->interstitial && ads->interstitial->IsLoaded());
    // Kept from before the show, so that the ad on screen can be told from its replacement later
    // on.
    const auto shown = ads->interstitial;
    ads->ShowInterstitialA();
    engine->Step();
    ASSERT_TRUE(service->IsAdOnScreen());
    EXPECT_EQ(ads->interstitial, shown) << "the interstitial on screen is not destroyed";
    EXPECT_EQ(service->NetworkA().LoadCount("interstitial"), 1);
    // An interstitial can be closed after 1 s, so the normal close button is there by now.
    engine->StepSeconds(1.1f);
    ASSERT_TRUE(driver->Click("AdPanel/CloseButton"));
    engine->Step();
    // Unlike network B, which asks again a second after the show, network A asks only after the
    // close: the count was still 1 while the ad was up.
    EXPECT_EQ(service->NetworkA().LoadCount("interstitial"), 2);
    EXPECT_NE(ads->interstitial, shown);

    // Not loaded: "not ready" and an immediate new request.
    engine::LogCapture log;
    // The replacement was requested one frame ago and needs 0.5 s to load, so this call finds it
    // unfinished and sends the third request.
    ads->ShowInterstitialA();
    EXPECT_TRUE(log.Contains("Interstitial is not ready yet"));
    EXPECT_EQ(service->NetworkA().LoadCount("interstitial"), 3);
}

TEST_F(AdsTest, NetworkBInterstitialCyclesWithAReRequestASecondAfterTheShow)
{
    AdsManager* ads = CreateFacade();
    ASSERT_TRUE(ads->IsInterstitialAvailableB());
    ads->ShowInterstitialB();
    EXPECT_FALSE(ads->IsInterstitialAvailableB());
    engine->StepSeconds(0.9f);
    EXPECT_EQ(service->NetworkB().LoadCount("interstitial"), 1);
    // 0.9 s and 0.2 s make 1.1 s, which places the re-request between the two checks, around the
    // one second mark.
    engine->StepSeconds(0.2f);
    EXPECT_EQ(service->NetworkB().LoadCount("interstitial"), 2) << "re-requested on real time";
    // Serves two waits: the re-requested interstitial gets its 0.5 s to load, and the one on
    // screen passes the 1 s after which it can be closed.
    engine->StepSeconds(0.6f);
    ASSERT_TRUE(driver->Click("AdPanel/CloseButton"));
    engine->Step();
    EXPECT_TRUE(ads->didInterstitialBClose);
    EXPECT_TRUE(ads->IsInterstitialAvailableB()) << "the new interstitial survives the old one's close";
}

TEST_F(AdsTest, BannerBIsMadeByEachShowAndReleasedByEachHide)
{
    AdsManager* ads = CreateFacade();
    ads->ShowBannerB();
    engine->StepSeconds(0.6f);
    EXPECT_NE(driver->Find("AdBanner/Strip"), nullptr);
    ads->HideBannerB();
    engine->Step();
    EXPECT_EQ(driver->Find("AdBanner/Strip"), nullptr);
    ads->ShowBannerB();
    engine->StepSeconds(0.6f);
    EXPECT_NE(driver->Find("AdBanner/Strip"), nullptr);
    // Two shows give two loads, so the banner is not kept hidden and reused.
    EXPECT_EQ(service->NetworkB().LoadCount("banner"), 2);
}

TEST_F(AdsTest, EachPurposeCodeRaisesItsOwnFlag)
{
    AdsManager* ads = CreateFacade();
    // Pairs each code with a pointer to its flag, so the loops below can read any flag through the
    // same expression.
    const std::pair<int, bool AdsManager::*> codes[] = {
        {1, &AdsManager::gameplayNativeReward}, {2, &AdsManager::skipLevel},
        {3, &AdsManager::doubleReward},         {4, &AdsManager::characterSelectionReward},
        {5, &AdsManager::mainMenuReward},       {6, &AdsManager::levelSelectionReward},
        {7, &AdsManager::gunSelectionReward},
    };
    for (const auto& [code, flag] : codes)
    {
        ads->LowerRewardFlags();
        ads->RaiseRewardFlag(code);
        // Counting the raised flags catches a code that raises a second flag besides its own,
        // which the check of its own flag would miss.
        int raised = 0;
        for (const auto& [other, otherFlag] : codes)
        {
            raised += ads->*otherFlag ? 1 : 0;
        }
        EXPECT_TRUE(ads->*flag) << code;
        EXPECT_EQ(raised, 1) << code;
    }
    ads->LowerRewardFlags();
    // 0 is the code left by a show without purpose; 8 and -1 lie just outside the valid codes on
    // either side.
    for (const int code : {0, 8, -1})
    {
        ads->RaiseRewardFlag(code);
    }
    for (const auto& [code, flag] : codes)
    {
        EXPECT_FALSE(ads->*flag) << "codes outside 1 to 7 raise nothing";
    }
}

TEST_F(AdsTest, DestroyedFacadeReleasesNetworkBObjectsAndSaysSo)
{
    AdsManager* ads = CreateFacade();
    // Capturing starts after the set-up, so the messages found below come from the destruction.
    engine::LogCapture log;
    engine->Destroy(ads->gameObject());
    engine->Step();
    EXPECT_TRUE(log.Contains("RewardedVideoAdTest was destroyed!"));
    EXPECT_TRUE(log.Contains("InterstitialAdTest was destroyed!"));
    // Expected although this test never showed a banner: the message does not depend on one being
    // up.
    EXPECT_TRUE(log.Contains("AdViewTest was destroyed!"));
    EXPECT_FALSE(AdsManager::instance);
}

} // namespace
} // namespace game
