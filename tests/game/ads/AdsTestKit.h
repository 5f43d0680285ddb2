#pragma once
// A headless engine with the local ad networks in use under a scripted fill, an in-memory profile, and
// the facade created from its template as the start-up scene does.

#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/LocalAdService.h"
#include "engine/ads/LocalVideoPlacements.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/UiTestDriver.h"
#include "game/ClassWideState.h"
#include "game/ads/AdsManager.h"
#include "game/profile/PlayerPrefsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace game::testing_support
{

/// Loads take 0.5 s, videos run 2 s, interstitials can be closed after 1 s.
inline engine::AdsConfig FastAds(float fillRate = 1.0f)
{
    std::string error;
    std::optional<engine::AdsConfig> config =
        engine::AdsConfig::Load(std::string(INK_CONTENT_DIR) + "/ads.json", &error);
    EXPECT_TRUE(config) << error;
    engine::AdsConfig fast = config.value_or(engine::AdsConfig{});
    for (engine::AdNetworkSettings* n : {&fast.a, &fast.b, &fast.c})
    {
        n->loadDelaySeconds = 0.5f;
        n->fillRate = fillRate;
        n->videoSeconds = 2.0f;
        n->interstitialSeconds = 1.0f;
    }
    return fast;
}

/// Local networks with these fill rates (the rest as FastAds), put in use; the caller keeps them alive.
inline std::unique_ptr<engine::LocalAdService> UseLocalAds(float fillA, float fillB, float fillC)
{
    engine::AdsConfig config = FastAds();
    config.a.fillRate = fillA;
    config.b.fillRate = fillB;
    config.c.fillRate = fillC;
    auto service = std::make_unique<engine::LocalAdService>(std::move(config));
    service->Use();
    return service;
}

class AdsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game::ResetClassWideState();
        engine::Screen::Reset();
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        engine::PlayerPrefs::Use(&store);
        Networks(FastAds());
    }
    void TearDown() override
    {
        driver.reset();
        engine.reset();
        service.reset();
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
    }

    /// Fresh networks and engine with these settings; no facade yet.
    void Networks(engine::AdsConfig config)
    {
        driver.reset();
        engine.reset();
        game::ResetClassWideState();
        service = std::make_unique<engine::LocalAdService>(std::move(config));
        service->Use();
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        driver = std::make_unique<engine::UiTestDriver>(*engine);
    }

    /// The facade from its template, after its first frame (its set-up) and the loads it asked for.
    AdsManager* CreateFacade()
    {
        engine->InstantiateTemplate("AdsManager");
        engine->Step();
        engine->StepSeconds(0.6f);
        return AdsManager::instance.get();
    }

    /// Lets the ad on screen play `seconds` of real time, then presses its close button.
    void WatchAndClose(float seconds)
    {
        engine->Step();
        EXPECT_TRUE(service->IsAdOnScreen()) << "an ad should be playing";
        engine->StepSeconds(seconds);
        const char* button = service->SecondsLeft() > 0.0f ? "AdPanel/EarlyCloseButton" : "AdPanel/CloseButton";
        EXPECT_TRUE(driver->Click(button)) << button;
        engine->Step();
        EXPECT_FALSE(service->IsAdOnScreen());
    }

    engine::PrefsStore store;
    std::unique_ptr<engine::LocalAdService> service;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::UiTestDriver> driver;
};

} // namespace game::testing_support
