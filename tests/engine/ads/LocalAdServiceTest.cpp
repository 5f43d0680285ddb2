// The local ad networks as a desktop player meets them: loads answer after their delay on real time
// (also while the game's clock stands still), the fill rate and the command line's override decide
// the answer repeatably, the panel counts down and shows its close button, and a rewarded video
// closed early earns nothing.

#include "engine/ads/LocalAdService.h"
#include "engine/ads/AdNetworks.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/LocalVideoPlacements.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/UiTestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

engine::AdsConfig Config(float fillRate = 1.0f)
{
    engine::AdsConfig config;
    for (engine::AdNetworkSettings* n : {&config.a, &config.b, &config.c})
    {
        n->loadDelaySeconds = 0.5f;
        n->fillRate = fillRate;
        n->videoSeconds = 2.0f;
        n->interstitialSeconds = 1.0f;
    }
    return config;
}

class LocalAdServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::Screen::Reset();
        Start(Config());
    }
    void TearDown() override
    {
        engine::Time::SetTimeScale(1.0f);
        engine.reset();
        service.reset();
    }
    void Start(engine::AdsConfig config)
    {
        engine.reset();
        service = std::make_unique<engine::LocalAdService>(std::move(config));
        service->Use();
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 7});
    }
    std::shared_ptr<engine::RewardedVideoAd> LoadedVideo(std::vector<std::string>& heard)
    {
        auto video = service->NetworkB().CreateRewardedVideo("unit");
        video->events.loaded = [&heard] { heard.emplace_back("loaded"); };
        video->events.rewarded = [&heard](const engine::AdReward&) { heard.emplace_back("rewarded"); };
        video->events.closed = [&heard] { heard.emplace_back("closed"); };
        video->Load({}, "unit");
        engine->StepSeconds(0.6f);
        return video;
    }

    std::unique_ptr<engine::LocalAdService> service;
    std::unique_ptr<engine::Engine> engine;
};

TEST_F(LocalAdServiceTest, LoadAnswersAfterItsDelayOnRealTimeEvenWithTheGameStopped)
{
    engine::Time::SetTimeScale(0.0f);
    auto ad = service->NetworkA().CreateInterstitial("unit");
    int loaded = 0;
    ad->events.loaded = [&] { ++loaded; };
    ad->Load({});
    engine->StepSeconds(0.4f);
    EXPECT_EQ(loaded, 0) << "the load takes its configured half second";
    engine->StepSeconds(0.2f);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(LocalAdServiceTest, OverrideDecidesEveryLoad)
{
    struct Case
    {
        engine::AdFill fill;
        const char* error; ///< empty: filled
    };
    for (const Case c : {Case{engine::AdFill::Fill, ""}, Case{engine::AdFill::None, "No fill"},
                         Case{engine::AdFill::Fail, "Network error"}})
    {
        engine::AdsConfig config = Config(0.0f);
        config.fill = c.fill;
        Start(config);
        auto ad = service->NetworkB().CreateInterstitial("unit");
        std::string heard = "nothing";
        ad->events.loaded = [&] { heard = ""; };
        ad->events.failedToLoad = [&](const std::string& e) { heard = e; };
        ad->Load({});
        engine->StepSeconds(0.6f);
        EXPECT_EQ(heard, c.error);
    }
}

TEST_F(LocalAdServiceTest, PartialFillRateRepeatsWithTheSeed)
{
    const auto outcomes = [this]
    {
        Start(Config(0.5f));
        engine::Random::InitState(42);
        std::string pattern;
        for (int i = 0; i < 16; ++i)
        {
            auto ad = service->NetworkA().CreateInterstitial("unit");
            ad->Load({});
            engine->StepSeconds(0.6f);
            pattern += ad->IsLoaded() ? 'F' : '-';
        }
        return pattern;
    };
    const std::string first = outcomes();
    EXPECT_EQ(outcomes(), first);
    EXPECT_NE(first.find('F'), std::string::npos) << first;
    EXPECT_NE(first.find('-'), std::string::npos) << first;
}

TEST_F(LocalAdServiceTest, RewardedVideoWatchedThroughEarnsBeforeItCloses)
{
    std::vector<std::string> heard;
    auto video = LoadedVideo(heard);
    video->Show();
    engine->Step();
    engine::UiTestDriver driver(*engine);
    EXPECT_TRUE(service->IsAdOnScreen());
    EXPECT_NE(driver.Find("AdPanel/Backdrop/Card/AdMark"), nullptr) << "the advert carries its AD mark";
    EXPECT_EQ(driver.Find("AdPanel/CloseButton"), nullptr) << "no close button during the countdown";
    engine->StepSeconds(2.1f);
    ASSERT_NE(driver.Find("AdPanel/CloseButton"), nullptr);
    ASSERT_TRUE(driver.Click("AdPanel/CloseButton"));
    engine->Step();
    EXPECT_FALSE(service->IsAdOnScreen());
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "rewarded", "closed"}));
}

TEST_F(LocalAdServiceTest, RewardedVideoClosedEarlyEarnsNothing)
{
    std::vector<std::string> heard;
    auto video = LoadedVideo(heard);
    video->Show();
    engine->StepSeconds(1.0f);
    engine::UiTestDriver driver(*engine);
    ASSERT_TRUE(driver.Click("AdPanel/EarlyCloseButton"));
    engine->StepSeconds(2.0f);
    EXPECT_FALSE(service->IsAdOnScreen());
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "closed"}));
}

TEST_F(LocalAdServiceTest, PlacementsFinishWhenWatchedAndAreSkippedWhenClosedEarly)
{
    engine::LocalVideoPlacements& c = service->NetworkC();
    EXPECT_FALSE(c.IsReady("rewardedVideo")) << "nothing loads before the network is initialised";
    c.SetConsent(1);
    c.Initialize("game", true);
    engine->StepSeconds(0.6f);
    ASSERT_TRUE(c.IsReady("rewardedVideo"));
    ASSERT_TRUE(c.IsReady());

    std::vector<engine::ShowResult> results;
    const engine::ShowOptions options{[&](engine::ShowResult r) { results.push_back(r); }};
    c.Show("rewardedVideo", options);
    engine->StepSeconds(2.1f);
    service->PressClose();
    engine->Step();
    engine->StepSeconds(0.6f);
    ASSERT_TRUE(c.IsReady("rewardedVideo")) << "a placement loads again after each showing";
    c.Show("rewardedVideo", options);
    engine->StepSeconds(0.5f);
    service->PressClose();
    engine->Step();
    EXPECT_EQ(results, (std::vector<engine::ShowResult>{engine::ShowResult::Finished, engine::ShowResult::Skipped}));
    EXPECT_EQ(c.ConsentAtLoads().front(), 1) << "consent is held before the first placement load";
}

TEST_F(LocalAdServiceTest, ScreenDestroyedWithoutCloseSaysSoAndNothingElse)
{
    std::vector<std::string> heard;
    auto video = LoadedVideo(heard);
    video->events.screenDestroyed = [&heard] { heard.emplace_back("destroyed"); };
    video->Show();
    engine->StepSeconds(2.5f);
    engine->Destroy(engine::FindGameObject("AdPanel"));
    engine->StepSeconds(0.2f);
    EXPECT_FALSE(service->IsAdOnScreen());
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "rewarded", "destroyed"}));
}

TEST_F(LocalAdServiceTest, BannerStripAppearsAtTheTopOnceLoadedAndLeavesWithItsBanner)
{
    auto banner = service->NetworkB().CreateBanner("unit", engine::BannerSize{0, 50}, engine::BannerPosition::Top);
    banner->Load({});
    banner->Show();
    engine->Step();
    engine::UiTestDriver driver(*engine);
    EXPECT_EQ(driver.Find("AdBanner/Strip"), nullptr) << "not before it has loaded";
    engine->StepSeconds(0.6f);
    const auto centre = driver.CentreOf("AdBanner/Strip");
    ASSERT_TRUE(centre);
    EXPECT_LT(centre->y, 50.0f) << "the strip sits at the top of the screen";
    banner.reset();
    engine->Step();
    EXPECT_EQ(driver.Find("AdBanner/Strip"), nullptr);
}

} // namespace
