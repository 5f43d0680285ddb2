// Creation and set-up of the ad facade, its queries, and network A.

#include "game/ads/AdsManager.h"

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdNetworks.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/profile/PlayerPrefsManager.h"

namespace game
{

using engine::DebugLog;
using PPM = PlayerPrefsManager;

// Runs the game's one ad facade: it wakes, fills its ad identifiers, passes the stored consent to
// networks A, B and C, and then asks A and B for ads. Awake must run before Start, because it
// settles which copy stays, whether test mode is on and which identifiers the requests use.
// Network A is driven in full here: a request creates or reuses an ad object, attaches its
// handlers and loads it, and a later call shows it. The handlers reach the facade through a Ref
// that they check, so an event may arrive after the facade is gone.
engine::Ref<AdsManager> AdsManager::instance;
// While true, Start skips the first interstitial requests of A and B; rewarded videos are still
// requested. Being static, it outlives any one facade object.
bool AdsManager::adsSuppressed = false;

namespace
{
/// A device the networks treat as a test device whatever the mode.
constexpr const char* SimulatorDevice = "SIMULATOR";
/// Used when the content file names no test device: 32 upper-case hexadecimal characters.
constexpr const char* FallbackTestDevice = "5AC75C76490B03FE6C9A2C4E80238041";
// Fixed values sent with every request to network A; neither is read from the player's profile.
constexpr engine::AdDate RequestBirthday{1985, 1, 1};
constexpr const char* BackgroundColour = "9B30FF";
} // namespace

// Without clearing the instance, a facade left from an earlier run could make the next one take
// itself for a duplicate in Awake.
void AdsManager::ResetClassWideState()
{
    instance.reset();
    adsSuppressed = false;
}

void AdsManager::Awake()
{
    // One facade per run: a later copy removes itself and the first stays.
    if (instance && instance.get() != this)
    {
        // Start and OnDestroy test this mark, so a copy on its way out neither requests ads nor
        // releases anything.
        isDuplicate = true;
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    // Fixed once here. NetworkAId and the set-up of network C both read it, so changing adMode
    // afterwards does not switch a running facade.
    testMode = adMode == AdMode::TestMode;
    TakeIdentifiersFromContent();
    engine::DontDestroyOnLoad(gameObject());
}

// Fills in only the identifiers that are still empty, so a value set on the component wins over
// the content file. Without a configuration the fields stay as they are.
void AdsManager::TakeIdentifiersFromContent()
{
    const engine::AdsConfig* config = engine::AdNetworks::Config();
    if (config == nullptr)
    {
        return;
    }
    const auto take = [](std::string& field, const engine::AdNetworkSettings& settings, const char* name)
    {
        // For example, an androidBanner already holding "x" stays "x", while an empty one receives
        // whatever the settings list under "androidBanner".
        if (field.empty())
        {
            field = settings.Id(name);
        }
    };
    take(androidAppId, config->a, "androidAppId");
    take(androidBanner, config->a, "androidBanner");
    take(androidInterstitial, config->a, "androidInterstitial");
    take(androidRewardVideo, config->a, "androidRewardVideo");
    take(iOSAppId, config->a, "iOSAppId");
    take(iOSBanner, config->a, "iOSBanner");
    take(iOSInterstitial, config->a, "iOSInterstitial");
    take(iOSRewardVideo, config->a, "iOSRewardVideo");
    take(androidBannerB, config->b, "androidBannerB");
    take(androidInterstitialB, config->b, "androidInterstitialB");
    take(androidRewardVideoB, config->b, "androidRewardVideoB");
    take(iOSBannerB, config->b, "iOSBannerB");
    take(iOSInterstitialB, config->b, "iOSInterstitialB");
    take(iOSRewardVideoB, config->b, "iOSRewardVideoB");
}

// Picks the identifier for a call to network A. In test mode the live one is ignored and the
// configured test identifier of that kind is used, or an empty string when there is no
// configuration; a live identifier therefore never goes out in test mode.
std::string AdsManager::NetworkAId(const std::string& live, const char* testKind) const
{
    if (!testMode)
    {
        return live;
    }
    const engine::AdsConfig* config = engine::AdNetworks::Config();
    return config != nullptr ? config->a.TestId(testKind) : std::string();
}

// Each network may be absent, so each is checked for null on its own and the others are still set
// up. Network A is initialised before its shared rewarded video is fetched, and the handlers are
// attached before the first load at the end, so no event of that load is missed.
void AdsManager::Start()
{
    if (isDuplicate)
    {
        return;
    }
    // The stored consent reaches every network before any of them is asked for an ad.
    const int consent = PPM::GetGDPRValue();
    engine::AdNetwork* a = engine::AdNetworks::A();
    if (a != nullptr)
    {
        a->SetConsent(consent);
    }
    if (engine::AdNetwork* b = engine::AdNetworks::B())
    {
        b->SetConsent(consent);
    }
    if (engine::VideoPlacements* c = engine::AdNetworks::C())
    {
        c->SetConsent(consent);
        const engine::AdsConfig* config = engine::AdNetworks::Config();
        const engine::AdNetworkSettings* settings = config != nullptr ? &config->c : nullptr;
        // Three cases: no configuration gives an empty game id, test mode gives the test id, and
        // otherwise the live id is used. The test flag is passed along separately in all three.
        c->Initialize(settings == nullptr ? ""
                      : testMode          ? settings->TestId("gameId")
                                          : settings->Id("gameId"),
                      testMode);
    }
    if (a != nullptr)
    {
        a->Initialize(NetworkAId(androidAppId, "appId"));
        rewardBasedVideo = a->SharedRewardedVideo();
        AttachRewardedVideoAHandlers();
    }
    if (!adsSuppressed)
    {
        RequestInterstitialA();
        RequestInterstitialB();
    }
    LowerRewardFlags();
    RequestRewardedVideoB();
    RequestRewardedVideoA();
}

// The rewarded video is shared with the network and can outlive this component, which is why the
// handlers hold a Ref instead of a bare pointer. They are assigned to the event slots, so
// attaching again replaces the old ones and a reward is not paid twice.
void AdsManager::AttachRewardedVideoAHandlers()
{
    if (rewardBasedVideo == nullptr)
    {
        return;
    }
    engine::Ref<AdsManager> self = this;
    auto& events = rewardBasedVideo->events;
    events.loaded = [] { DebugLog("HandleRewardBasedVideoLoaded event received"); };
    events.failedToLoad = [](const std::string& message)
    { DebugLog("HandleRewardBasedVideoFailedToLoad event received with message: " + message); };
    events.opening = [] { DebugLog("HandleRewardBasedVideoOpened event received"); };
    events.started = [] { DebugLog("HandleRewardBasedVideoStarted event received"); };
    events.rewarded = [self](const engine::AdReward& reward)
    {
        // Trims the decimals for the log: a floating-point 10 is written "10.000000", loses its
        // zeros to become "10." and then its point to become "10", while 0.5 ends as "0.5".
        std::string amount = std::to_string(reward.amount);
        amount.erase(amount.find_last_not_of('0') + 1);
        if (!amount.empty() && amount.back() == '.')
        {
            amount.pop_back();
        }
        DebugLog("HandleRewardBasedVideoRewarded event received for " + amount + " " + reward.type);
        // The purpose is read when the reward arrives, not when the handler is attached, so it has
        // to be set before the video is shown. If the facade is gone, the reward is only logged.
        if (AdsManager* ads = self.get())
        {
            ads->RaiseRewardFlag(ads->rewardPurposeA);
        }
    };
    events.closed = []
    {
        DebugLog("HandleRewardBasedVideoClosed event received");
        DebugLog("Closed Or Something else");
    };
    events.leftApplication = [] { DebugLog("HandleRewardBasedVideoLeftApplication event received"); };
}

void AdsManager::OnDestroy()
{
    // A duplicate never got past Awake, so it has nothing to release.
    if (isDuplicate)
    {
        return;
    }
    rewardedVideoAd.reset();
    DebugLog("RewardedVideoAdTest was destroyed!");
    interstitialAd.reset();
    DebugLog("InterstitialAdTest was destroyed!");
    adView.reset();
    DebugLog("AdViewTest was destroyed!");
}

// Answers from a stored flag, unlike the queries for A and C below, which ask the network's own
// objects at the time of the call.
bool AdsManager::IsInterstitialAvailableB() const
{
    return isInterstitialBLoaded;
}

bool AdsManager::IsRewardedVideoAvailableB() const
{
    return isRewardedVideoBLoaded;
}

// False until Start has fetched the shared video, and for good if network A is absent.
bool AdsManager::IsRewardedVideoReadyA() const
{
    return rewardBasedVideo != nullptr && rewardBasedVideo->IsLoaded();
}

bool AdsManager::IsRewardedVideoReadyC() const
{
    const engine::VideoPlacements* c = engine::AdNetworks::C();
    return c != nullptr && c->IsReady();
}

// Asks about the rewarded placement alone, whereas IsRewardedVideoReadyC names no placement.
bool AdsManager::IsRewardedPlacementReadyC() const
{
    const engine::VideoPlacements* c = engine::AdNetworks::C();
    return c != nullptr && c->IsReady(RewardedPlacementC);
}

// Builds a fresh request each time, so a consent value changed since the last one is picked up by
// the next. It lists two test devices: the simulator and the configured device, or the fallback
// when none is configured.
engine::AdRequest AdsManager::CreateAdRequest() const
{
    engine::AdRequest request;
    request.testDevices.emplace_back(SimulatorDevice);
    const engine::AdsConfig* config = engine::AdNetworks::Config();
    const std::string device = config != nullptr ? config->a.testDevice : std::string();
    request.testDevices.push_back(device.empty() ? FallbackTestDevice : device);
    request.keywords.emplace_back("game");
    request.gender = engine::AdGender::Male;
    request.birthday = RequestBirthday;
    request.tagForChildDirectedTreatment = false;
    request.extras.emplace_back("color_bg", BackgroundColour);
    // The stored consent number travels as text, so a value of 1 is sent as "1".
    request.extras.emplace_back("npa", std::to_string(PPM::GetGDPRValue()));
    return request;
}

// Drops the held interstitial and loads a new one in its place; at most one is held at a time.
void AdsManager::RequestInterstitialA()
{
    engine::AdNetwork* a = engine::AdNetworks::A();
    if (a == nullptr)
    {
        return;
    }
    interstitial.reset();
    interstitial = a->CreateInterstitial(NetworkAId(androidInterstitial, "interstitial"));
    engine::Ref<AdsManager> self = this;
    // The handler is stored inside the ad itself, so a shared pointer here would make the ad keep
    // itself alive. The weak one also lets the handler recognise its own ad.
    std::weak_ptr<engine::InterstitialAd> own = interstitial;
    auto& events = interstitial->events;
    events.loaded = [] { DebugLog("HandleInterstitialLoaded event received"); };
    events.failedToLoad = [](const std::string& message)
    { DebugLog("HandleInterstitialFailedToLoad event received with message: " + message); };
    events.opening = [] { DebugLog("HandleInterstitialOpened event received"); };
    events.closed = [self, own]
    {
        DebugLog("HandleInterstitialClosed event received");
        // The replacement is asked for once the shown one is gone, never while it is on screen; and only
        // for the held one, so an interstitial replaced meanwhile does not drop its successor.
        AdsManager* ads = self.get();
        // The expiry test is needed because an expired pointer locks to null, which would equal an
        // empty interstitial and wrongly start a request.
        if (ads != nullptr && !own.expired() && ads->interstitial == own.lock())
        {
            ads->RequestInterstitialA();
        }
    };
    events.leftApplication = [] { DebugLog("HandleInterstitialLeftApplication event received"); };
    // Loading comes last, so that the handlers are in place for any event it raises.
    interstitial->Load(CreateAdRequest());
}

// Shows the held interstitial if it is loaded. Otherwise nothing appears this time and a new one
// is requested. After a successful show no request is made here, because the closed handler does
// that.
void AdsManager::ShowInterstitialA()
{
    if (interstitial != nullptr && interstitial->IsLoaded())
    {
        interstitial->Show();
        return;
    }
    DebugLog("Interstitial is not ready yet");
    RequestInterstitialA();
}

// Loads into the one shared video object, so the handlers attached in Start stay valid and need
// not be attached again.
void AdsManager::RequestRewardedVideoA()
{
    if (rewardBasedVideo == nullptr)
    {
        return;
    }
    rewardBasedVideo->Load(CreateAdRequest(), NetworkAId(androidRewardVideo, "rewardVideo"));
}

void AdsManager::ShowRewardedVideoA(int purpose)
{
    if (IsRewardedVideoReadyA())
    {
        // Set before Show, since the reward handler reads it. When no video is ready the earlier
        // purpose is left untouched.
        rewardPurposeA = purpose;
        rewardBasedVideo->Show();
    }
    else
    {
        DebugLog("Reward based video ad is not ready yet");
    }
    // Asks for the next video whether or not one was shown.
    RequestRewardedVideoA();
}

void AdsManager::ShowRewardedVideoANoPurpose()
{
    // A video shown for no purpose must not pay the previous one again.
    rewardPurposeA = 0;
    if (IsRewardedVideoReadyA())
    {
        rewardBasedVideo->Show();
    }
    else
    {
        DebugLog("Reward based video ad is not ready yet");
    }
    RequestRewardedVideoA();
}

// Releases the old banner before creating the next, so two are not held at once. These handlers
// only log and capture nothing, so they need no link back to the facade.
void AdsManager::RequestBannerA()
{
    engine::AdNetwork* a = engine::AdNetworks::A();
    if (a == nullptr)
    {
        return;
    }
    bannerView.reset();
    bannerView =
        a->CreateBanner(NetworkAId(androidBanner, "banner"), engine::BannerSize{320, 50}, engine::BannerPosition::Top);
    auto& events = bannerView->events;
    events.loaded = [] { DebugLog("HandleAdLoaded event received"); };
    events.failedToLoad = [](const std::string& message)
    { DebugLog("HandleFailedToReceiveAd event received with message: " + message); };
    events.opening = [] { DebugLog("HandleAdOpened event received"); };
    events.closed = [] { DebugLog("HandleAdClosed event received"); };
    events.leftApplication = [] { DebugLog("HandleAdLeftApplication event received"); };
    bannerView->Load(CreateAdRequest());
}

// Does nothing until RequestBannerA has created a banner; HideBannerA behaves the same way.
void AdsManager::ShowBannerA()
{
    if (bannerView != nullptr)
    {
        bannerView->Show();
    }
}

void AdsManager::HideBannerA()
{
    if (bannerView != nullptr)
    {
        bannerView->Hide();
    }
}

// Pairs names with members so that they can be reached by name. Each string must stay matched to
// its member, and renaming one breaks data that uses the old name. Identifier fields left empty in
// that data are filled later by TakeIdentifiersFromContent.
void AdsManager::Reflect(engine::TypeBuilder<AdsManager>& t)
{
    using A = AdsManager;
    t.Field("adMode", &A::adMode)
        .Field("isRewardedVideoBLoaded", &A::isRewardedVideoBLoaded)
        .Field("didRewardedVideoBClose", &A::didRewardedVideoBClose)
        .Field("isInterstitialBLoaded", &A::isInterstitialBLoaded)
        .Field("didInterstitialBClose", &A::didInterstitialBClose)
        .Field("androidAppId", &A::androidAppId)
        .Field("androidBanner", &A::androidBanner)
        .Field("androidInterstitial", &A::androidInterstitial)
        .Field("androidRewardVideo", &A::androidRewardVideo)
        .Field("iOSAppId", &A::iOSAppId)
        .Field("iOSBanner", &A::iOSBanner)
        .Field("iOSInterstitial", &A::iOSInterstitial)
        .Field("iOSRewardVideo", &A::iOSRewardVideo)
        .Field("rewardPurposeA", &A::rewardPurposeA)
        .Field("androidBannerB", &A::androidBannerB)
        .Field("androidInterstitialB", &A::androidInterstitialB)
        .Field("androidRewardVideoB", &A::androidRewardVideoB)
        .Field("iOSBannerB", &A::iOSBannerB)
        .Field("iOSInterstitialB", &A::iOSInterstitialB)
        .Field("iOSRewardVideoB", &A::iOSRewardVideoB)
        .Field("rewardPurposeB", &A::rewardPurposeB)
        .Field("mainMenuReward", &A::mainMenuReward)
        .Field("levelSelectionReward", &A::levelSelectionReward)
        .Field("characterSelectionReward", &A::characterSelectionReward)
        .Field("gunSelectionReward", &A::gunSelectionReward)
        .Field("gameplayNativeReward", &A::gameplayNativeReward)
        .Field("doubleReward", &A::doubleReward)
        .Field("skipLevel", &A::skipLevel);
    // Operations are methods callable by name. Of the network A ones, ShowRewardedVideoA alone
    // takes an argument, the purpose of the reward.
    t.Operation("RequestBannerA", &A::RequestBannerA)
        .Operation("ShowBannerA", &A::ShowBannerA)
        .Operation("HideBannerA", &A::HideBannerA)
        .Operation("RequestInterstitialA", &A::RequestInterstitialA)
        .Operation("ShowInterstitialA", &A::ShowInterstitialA)
        .Operation("RequestRewardedVideoA", &A::RequestRewardedVideoA)
        .Operation("ShowRewardedVideoA", &A::ShowRewardedVideoA)
        .Operation("ShowRewardedVideoANoPurpose", &A::ShowRewardedVideoANoPurpose)
        .Operation("RequestInterstitialB", &A::RequestInterstitialB)
        .Operation("ShowInterstitialB", &A::ShowInterstitialB)
        .Operation("RequestRewardedVideoB", &A::RequestRewardedVideoB)
        .Operation("ShowRewardedVideoB", &A::ShowRewardedVideoB)
        .Operation("ShowBannerB", &A::ShowBannerB)
        .Operation("HideBannerB", &A::HideBannerB)
        .Operation("ShowRewardedVideoCForGameplayCoins", &A::ShowRewardedVideoCForGameplayCoins)
        .Operation("ShowRewardedVideoCForSkipLevel", &A::ShowRewardedVideoCForSkipLevel)
        .Operation("ShowRewardedVideoCForDoubleReward", &A::ShowRewardedVideoCForDoubleReward)
        .Operation("ShowRewardedVideoCForCharacterSelectCoins", &A::ShowRewardedVideoCForCharacterSelectCoins)
        .Operation("ShowRewardedVideoCForMainMenu", &A::ShowRewardedVideoCForMainMenu)
        .Operation("ShowRewardedVideoCForLevelSelection", &A::ShowRewardedVideoCForLevelSelection)
        .Operation("ShowRewardedVideoCForGunSelectCoins", &A::ShowRewardedVideoCForGunSelectCoins)
        .Operation("ShowVideoC", &A::ShowVideoC);
}

INK_REGISTER_COMPONENT(AdsManager)

} // namespace game
