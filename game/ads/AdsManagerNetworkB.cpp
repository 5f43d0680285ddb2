// Network B: interstitials and rewarded videos made per request, re-requested a second of real time
// after each show, and the banner made by every ShowBannerB. Every callback acts on its own ad object:
// an ad that is no longer the held one never changes the facade's state for its successor.

#include "game/ads/AdsManager.h"

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdNetworks.h"
#include "engine/core/Log.h"

namespace game
{

using engine::DebugLog;

namespace
{
/// What a network B rewarded video's callbacks know about their own video.
struct VideoState
{
    bool isEarned = false;
    bool isClosed = false;
};
} // namespace

engine::Routine AdsManager::RequestLater(void (AdsManager::*request)())
{
    // Real time: the re-request must come while the game's clock stands still behind a result screen.
    co_await engine::WaitRealtime(RequestDelayB);
    (this->*request)();
}

void AdsManager::RequestInterstitialB()
{
    engine::AdNetwork* b = engine::AdNetworks::B();
    if (b == nullptr)
    {
        return;
    }
    std::shared_ptr<engine::InterstitialAd> ad = b->CreateInterstitial(androidInterstitialB);
    interstitialAd = ad;
    engine::Ref<AdsManager> self = this;
    std::weak_ptr<engine::InterstitialAd> own = ad;
    auto isHeld = [self, own]() -> AdsManager*
    {
        AdsManager* ads = self.get();
        const auto held = own.lock();
        return ads != nullptr && held != nullptr && ads->interstitialAd == held ? ads : nullptr;
    };
    auto closed = std::make_shared<bool>(false);
    auto& events = ad->events;
    events.loaded = [isHeld]
    {
        DebugLog("Interstitial ad loaded.");
        if (AdsManager* ads = isHeld())
        {
            ads->isInterstitialBLoaded = true;
            ads->didInterstitialBClose = false;
        }
    };
    events.failedToLoad = [](const std::string& error)
    { DebugLog("Interstitial ad failed to load with error: " + error); };
    events.impression = [] { DebugLog("Interstitial ad logged impression."); };
    events.clicked = [] { DebugLog("Interstitial ad clicked."); };
    events.closed = [isHeld, self, closed]
    {
        DebugLog("Interstitial ad did close.");
        *closed = true;
        if (AdsManager* ads = self.get())
        {
            ads->didInterstitialBClose = true;
        }
        if (AdsManager* ads = isHeld())
        {
            ads->interstitialAd.reset();
        }
    };
    events.screenDestroyed = [closed]
    {
        if (!*closed)
        {
            DebugLog("Interstitial activity destroyed without being closed first.");
            DebugLog("Game should resume.");
        }
    };
    ad->Load(engine::AdRequest{});
}

void AdsManager::ShowInterstitialB()
{
    if (isInterstitialBLoaded && interstitialAd != nullptr)
    {
        interstitialAd->Show();
        isInterstitialBLoaded = false;
    }
    StartCoroutine(RequestLater(&AdsManager::RequestInterstitialB));
}

void AdsManager::RequestRewardedVideoB()
{
    engine::AdNetwork* b = engine::AdNetworks::B();
    if (b == nullptr)
    {
        return;
    }
    std::shared_ptr<engine::RewardedVideoAd> ad = b->CreateRewardedVideo(androidRewardVideoB);
    rewardedVideoAd = ad;
    engine::Ref<AdsManager> self = this;
    std::weak_ptr<engine::RewardedVideoAd> own = ad;
    auto isHeld = [self, own]() -> AdsManager*
    {
        AdsManager* ads = self.get();
        const auto held = own.lock();
        return ads != nullptr && held != nullptr && ads->rewardedVideoAd == held ? ads : nullptr;
    };
    auto state = std::make_shared<VideoState>();
    // The purpose this video was shown for, fixed at its show, so a later show's purpose is never paid.
    auto purpose = std::make_shared<int>(0);
    auto& events = ad->events;
    events.loaded = [isHeld]
    {
        DebugLog("RewardedVideo ad loaded.");
        if (AdsManager* ads = isHeld())
        {
            ads->isRewardedVideoBLoaded = true;
            ads->didRewardedVideoBClose = false;
        }
    };
    events.failedToLoad = [](const std::string& error)
    { DebugLog("RewardedVideo ad failed to load with error: " + error); };
    events.opening = [isHeld, purpose]
    {
        if (AdsManager* ads = isHeld())
        {
            *purpose = ads->rewardPurposeB;
        }
    };
    events.impression = [] { DebugLog("RewardedVideo ad logged impression."); };
    events.clicked = [] { DebugLog("RewardedVideo ad clicked."); };
    events.rewarded = [state](const engine::AdReward&) { state->isEarned = true; };
    events.serverValidation = [](bool isValidated)
    {
        DebugLog(isValidated ? "Rewarded video ad validated by server"
                             : "Rewarded video ad not validated, or no response from server");
    };
    events.closed = [isHeld, self, state, purpose]
    {
        DebugLog("Rewarded video ad did close.");
        state->isClosed = true;
        AdsManager* ads = self.get();
        if (ads == nullptr)
        {
            return;
        }
        ads->didRewardedVideoBClose = true;
        // Only a video watched through pays; one closed early earns nothing.
        if (state->isEarned)
        {
            ads->RaiseRewardFlag(*purpose);
        }
        if (isHeld() != nullptr)
        {
            ads->rewardedVideoAd.reset();
        }
    };
    events.screenDestroyed = [state]
    {
        if (!state->isClosed)
        {
            DebugLog("Rewarded video activity destroyed without being closed first.");
            DebugLog("Game should resume. User should not get a reward.");
        }
    };
    ad->Load(engine::AdRequest{}, androidRewardVideoB);
}

void AdsManager::ShowRewardedVideoB(int purpose)
{
    if (isRewardedVideoBLoaded && rewardedVideoAd != nullptr)
    {
        rewardPurposeB = purpose;
        rewardedVideoAd->Show();
        isRewardedVideoBLoaded = false;
    }
    StartCoroutine(RequestLater(&AdsManager::RequestRewardedVideoB));
}

void AdsManager::ShowBannerB()
{
    engine::AdNetwork* b = engine::AdNetworks::B();
    adView.reset();
    if (b == nullptr)
    {
        return;
    }
    // Width 0: the network's 50-point-high banner spans the screen.
    std::shared_ptr<engine::BannerAd> banner =
        b->CreateBanner(androidBannerB, engine::BannerSize{0, 50}, engine::BannerPosition::Top);
    adView = banner;
    std::weak_ptr<engine::BannerAd> own = banner;
    banner->events.loaded = [own]
    {
        if (const auto loaded = own.lock())
        {
            loaded->Show();
        }
    };
    banner->Load(engine::AdRequest{});
}

void AdsManager::HideBannerB()
{
    adView.reset();
}

} // namespace game
