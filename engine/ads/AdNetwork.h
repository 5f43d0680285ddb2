#pragma once
// One ad network as the game sees it: initialised once with the application's identifier and the
// player's consent, then a source of banners, interstitials and rewarded videos. On a phone the
// network's own library serves it through the platform layer; on the desktop LocalAdNetwork does.

#include "engine/ads/BannerAd.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardedVideoAd.h"

#include <memory>
#include <string_view>

namespace engine
{

class AdNetwork
{
public:
    AdNetwork() = default;
    virtual ~AdNetwork() = default;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    virtual void Initialize(std::string_view appId) = 0;
    /// 0: personalised ads allowed, 1: non-personalised only. Set before the first load.
    virtual void SetConsent(int nonPersonalised) = 0;
    [[nodiscard]] virtual std::shared_ptr<BannerAd> CreateBanner(std::string_view adUnitId, BannerSize size,
                                                                 BannerPosition position) = 0;
    [[nodiscard]] virtual std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) = 0;
    [[nodiscard]] virtual std::shared_ptr<RewardedVideoAd> CreateRewardedVideo(std::string_view adUnitId) = 0;
    /// The network's one rewarded-video object per application.
    [[nodiscard]] virtual std::shared_ptr<RewardedVideoAd> SharedRewardedVideo() = 0;
};

} // namespace engine
