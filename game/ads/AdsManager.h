#pragma once
// The one gateway from the game to its ad networks. The networks themselves arrive with the ads work;
// for now the facade carries only what the level flow calls, and no scene creates one, so `instance` stays
// empty and every caller skips its ad call. The show and query calls are virtual so that a stand-in (the
// in-game ad simulator, a test double) can answer in the networks' place.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game
{

class AdsManager : public engine::Behaviour
{
    INK_COMPONENT(AdsManager)
public:
    /// The single live facade, kept across scene loads once the start-up scene creates it; empty before.
    static engine::Ref<AdsManager> instance;
    /// Run-wide, set at every start from the build's ads setting: while set no interstitial or banner is
    /// requested or shown. Rewarded videos are offered whatever it says.
    static bool adsSuppressed;

    // Reward flags: raised when a video watched for that purpose has finished, lowered by the screen that
    // asked once it has granted the reward. They stay raised until that screen next checks.
    bool mainMenuReward = false;
    bool levelSelectionReward = false;
    bool characterSelectionReward = false;
    bool gunSelectionReward = false;
    bool gameplayNativeReward = false;
    bool doubleReward = false;
    bool skipLevel = false;

    /// A network B interstitial is loaded and not yet shown.
    [[nodiscard]] virtual bool IsInterstitialAvailableB() const { return false; }
    /// A network B rewarded video is loaded and not yet shown.
    [[nodiscard]] virtual bool IsRewardedVideoAvailableB() const { return false; }
    [[nodiscard]] virtual bool IsRewardedVideoReadyA() const { return false; }
    /// Network C's default placement is ready.
    [[nodiscard]] virtual bool IsRewardedVideoReadyC() const { return false; }

    virtual void ShowInterstitialA() {}
    virtual void ShowInterstitialB() {}
    virtual void ShowBannerB() {}
    virtual void HideBannerB() {}
    /// Shows a rewarded video for `purpose` (1 to 7); the flag of that purpose is raised when it is watched.
    virtual void ShowRewardedVideoA(int purpose) { (void)purpose; }
    virtual void ShowRewardedVideoB(int purpose) { (void)purpose; }
    /// Network C answers through the level controller's DoubleTheReward / SkipTheLevel / RewardedVideoFailed.
    virtual void ShowRewardedVideoCForDoubleReward() {}
    virtual void ShowRewardedVideoCForSkipLevel() {}
    /// Network C videos for the menu screens' free coins; each answers through that screen's Yes/No callbacks.
    virtual void ShowRewardedVideoCForMainMenu() {}
    virtual void ShowRewardedVideoCForLevelSelection() {}
    virtual void ShowRewardedVideoCForCharacterSelectCoins() {}
    /// A plain network C video, no reward.
    virtual void ShowVideoC() {}

    /// Back to process start: no facade, ads not suppressed.
    static void ResetClassWideState();
    static void Reflect(engine::TypeBuilder<AdsManager>& t);
};

} // namespace game
