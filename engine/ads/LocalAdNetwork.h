#pragma once
// A local ad network (A or B) on the desktop: makes local banners, interstitials and rewarded videos
// whose loads the LocalAdService answers and whose full-screen ads it shows. Keeps a record of what
// it was asked (initialisation, consent, every load with its request) so tests can check the facade.

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdsConfig.h"

#include <optional>
#include <string>
#include <vector>

namespace engine
{

class LocalAdService;

/// One load as the network received it.
struct LocalAdLoad
{
    std::string kind; ///< "banner", "interstitial" or "rewarded video"
    std::string adUnitId;
    AdRequest request;
    /// The consent the network held when the load arrived; empty when none was set yet.
    std::optional<int> consent;
};

class LocalAdNetwork : public AdNetwork
{
public:
    LocalAdNetwork(LocalAdService& service, std::string name, const AdNetworkSettings& settings);

    void Initialize(std::string_view appId) override;
    void SetConsent(int nonPersonalised) override;
    [[nodiscard]] std::shared_ptr<BannerAd> CreateBanner(std::string_view adUnitId, BannerSize size,
                                                         BannerPosition position) override;
    [[nodiscard]] std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) override;
    [[nodiscard]] std::shared_ptr<RewardedVideoAd> CreateRewardedVideo(std::string_view adUnitId) override;
    [[nodiscard]] std::shared_ptr<RewardedVideoAd> SharedRewardedVideo() override;

    /// Called by this network's ads.
    void RecordLoad(std::string kind, std::string_view adUnitId, const AdRequest& request);
    [[nodiscard]] LocalAdService& Service() const { return service; }
    [[nodiscard]] const AdNetworkSettings& Settings() const { return settings; }
    [[nodiscard]] const std::string& Name() const { return name; }

    [[nodiscard]] const std::optional<std::string>& AppId() const { return appId; }
    [[nodiscard]] std::optional<int> Consent() const { return consent; }
    [[nodiscard]] const std::vector<LocalAdLoad>& Loads() const { return loads; }
    /// How many loads of `kind` were asked for.
    [[nodiscard]] int LoadCount(std::string_view kind) const;

private:
    LocalAdService& service;
    std::string name;
    const AdNetworkSettings& settings;
    std::optional<std::string> appId;
    std::optional<int> consent;
    std::vector<LocalAdLoad> loads;
    std::shared_ptr<RewardedVideoAd> shared;
};

} // namespace engine
