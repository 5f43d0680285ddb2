#pragma once
// The one gateway from the game to its three ad networks: network A (banner, interstitial, one shared
// rewarded video), network B (banner, interstitial, rewarded video, each object made per request) and
// network C (video placements answering with a show result). The start-up scene creates it once after
// the consent question; it keeps itself across scene loads and is reached through `instance`. Rewarded
// videos come back to the screens that asked through the seven reward flags (networks A and B) or the
// per-purpose result handlers (network C). Set-up and network A live in AdsManager.cpp, network B in
// AdsManagerNetworkB.cpp, network C, purposes and handlers in AdsManagerRewards.cpp.
// The show and query calls are virtual so a test double can answer in the networks' place.

#include "engine/ads/AdRequest.h"
#include "engine/ads/VideoPlacements.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

#include <array>
#include <memory>
#include <string>

namespace engine
{
class BannerAd;
class InterstitialAd;
class RewardedVideoAd;
} // namespace engine

namespace game
{

enum class AdMode
{
    TestMode = 0,
    LiveMode = 1,
};

} // namespace game

template <> struct engine::EnumNames<game::AdMode>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, game::AdMode>, 2> names = {{
        {"TestMode", game::AdMode::TestMode},
        {"LiveMode", game::AdMode::LiveMode},
    }};
};

namespace game
{

class AdsManager : public engine::Behaviour
{
    INK_COMPONENT(AdsManager)
public:
    // Rewarded-video purpose codes: what a watched video pays, and which screen grants it.
    static constexpr int GameplayCoinsPurpose = 1;
    static constexpr int SkipLevelPurpose = 2;
    static constexpr int DoubleRewardPurpose = 3;
    static constexpr int CharacterSelectionPurpose = 4;
    static constexpr int MainMenuPurpose = 5;
    static constexpr int LevelSelectionPurpose = 6;
    static constexpr int GunSelectionPurpose = 7;
    /// Network C's placement for rewarded videos; plain videos use its default placement.
    static constexpr const char* RewardedPlacementC = "rewardedVideo";
    /// Real seconds after a network B show before the next ad of that kind is requested.
    static constexpr float RequestDelayB = 1.0f;

    /// The single live facade, kept across scene loads once the start-up scene creates it; empty before.
    static engine::Ref<AdsManager> instance;
    /// Run-wide, set at every start from the build's ads setting: while set no interstitial or banner is
    /// requested or shown. Rewarded videos are offered whatever it says.
    static bool adsSuppressed;

    AdMode adMode = AdMode::TestMode;
    /// True when adMode is TestMode; fixed when the facade is created.
    bool testMode = true;
    std::shared_ptr<engine::BannerAd> bannerView;
    std::shared_ptr<engine::InterstitialAd> interstitial;
    /// Network A's shared rewarded-video object.
    std::shared_ptr<engine::RewardedVideoAd> rewardBasedVideo;
    std::shared_ptr<engine::RewardedVideoAd> rewardedVideoAd;
    bool isRewardedVideoBLoaded = false;
    bool didRewardedVideoBClose = false;
    std::shared_ptr<engine::InterstitialAd> interstitialAd;
    bool isInterstitialBLoaded = false;
    bool didInterstitialBClose = false;
    std::shared_ptr<engine::BannerAd> adView;
    // Network A identifiers used in live mode; the iOS twins are kept but not used. Empty settings are
    // filled from content/ads.json when the facade is created.
    std::string androidAppId;
    std::string androidBanner;
    std::string androidInterstitial;
    std::string androidRewardVideo;
    std::string iOSAppId;
    std::string iOSBanner;
    std::string iOSInterstitial;
    std::string iOSRewardVideo;
    /// Purpose of the network A rewarded video last shown; 0: none.
    int rewardPurposeA = 0;
    // Network B placement identifiers, used in both modes.
    std::string androidBannerB;
    std::string androidInterstitialB;
    std::string androidRewardVideoB;
    std::string iOSBannerB;
    std::string iOSInterstitialB;
    std::string iOSRewardVideoB;
    /// Purpose of the network B rewarded video last shown; 0: none.
    int rewardPurposeB = 0;

    // Reward flags: raised when a video watched for that purpose has finished, lowered by the screen that
    // asked once it has granted the reward. They stay raised until that screen next checks.
    bool mainMenuReward = false;
    bool levelSelectionReward = false;
    bool characterSelectionReward = false;
    bool gunSelectionReward = false;
    bool gameplayNativeReward = false;
    bool doubleReward = false;
    bool skipLevel = false;

    void Awake() override;
    /// The first frame after creation: consent to every network, then the initial requests.
    void Start() override;
    void OnDestroy() override;

    // Queries; none changes anything.
    /// A network B interstitial is loaded and not yet shown.
    [[nodiscard]] virtual bool IsInterstitialAvailableB() const;
    /// A network B rewarded video is loaded and not yet shown.
    [[nodiscard]] virtual bool IsRewardedVideoAvailableB() const;
    [[nodiscard]] virtual bool IsRewardedVideoReadyA() const;
    /// Network C's default placement is ready (the plain video between levels).
    [[nodiscard]] virtual bool IsRewardedVideoReadyC() const;
    /// Network C's rewarded placement is ready: what the rewarded offers test before they use network C.
    [[nodiscard]] virtual bool IsRewardedPlacementReadyC() const;

    // Network A.
    void RequestBannerA();
    void ShowBannerA();
    void HideBannerA();
    void RequestInterstitialA();
    virtual void ShowInterstitialA();
    void RequestRewardedVideoA();
    /// Shows network A's rewarded video for `purpose` (1 to 7); its flag is raised when it is watched.
    virtual void ShowRewardedVideoA(int purpose);
    /// The same without a purpose: the stored one is cleared, so nothing is paid.
    void ShowRewardedVideoANoPurpose();
    /// The request every network A load uses: test devices, targeting, "color_bg" and the consent ("npa").
    [[nodiscard]] engine::AdRequest CreateAdRequest() const;

    // Network B.
    void RequestInterstitialB();
    virtual void ShowInterstitialB();
    void RequestRewardedVideoB();
    virtual void ShowRewardedVideoB(int purpose);
    virtual void ShowBannerB();
    virtual void HideBannerB();

    // Network C: one rewarded operation per purpose, each answered through that purpose's handler.
    virtual void ShowRewardedVideoCForGameplayCoins();
    virtual void ShowRewardedVideoCForSkipLevel();
    virtual void ShowRewardedVideoCForDoubleReward();
    virtual void ShowRewardedVideoCForCharacterSelectCoins();
    virtual void ShowRewardedVideoCForMainMenu();
    virtual void ShowRewardedVideoCForLevelSelection();
    virtual void ShowRewardedVideoCForGunSelectCoins();
    /// A plain network C video, no reward.
    virtual void ShowVideoC();

    // Network C result handlers.
    void AdCallbackhandlerForGameplayCoins(engine::ShowResult result);
    void AdCallbackhandlerForSkipLevel(engine::ShowResult result);
    void AdCallbackhandlerForDoubleReward(engine::ShowResult result);
    void AdCallbackhandlerForCharacterSelectCoins(engine::ShowResult result);
    void AdCallbackhandlerForMainMenu(engine::ShowResult result);
    void AdCallbackhandlerForLevelSelection(engine::ShowResult result);
    void AdCallbackhandlerForGunSelectCoins(engine::ShowResult result);

    /// Raises the reward flag of a purpose code; codes outside 1 to 7 raise nothing.
    void RaiseRewardFlag(int purpose);
    /// Lowers all seven reward flags.
    void LowerRewardFlags();

    /// Back to process start: no facade, ads not suppressed.
    static void ResetClassWideState();
    static void Reflect(engine::TypeBuilder<AdsManager>& t);

private:
    /// Fills empty identifier settings from the content file's.
    void TakeIdentifiersFromContent();
    [[nodiscard]] std::string NetworkAId(const std::string& live, const char* testKind) const;
    void AttachRewardedVideoAHandlers();
    /// Shows network C's rewarded placement with `handler` as its result callback, when it is ready.
    void ShowRewardedPlacementC(void (AdsManager::*handler)(engine::ShowResult));
    /// Calls the operation on the live menu screen that has it; drops the result when there is none.
    static void CallLiveScreen(const char* operation);
    engine::Routine RequestLater(void (AdsManager::*request)());

    bool isDuplicate = false;
};

} // namespace game
