#pragma once
// A local network's rewarded video: loads through the LocalAdService and plays on its full-screen panel
// for the network's video length; watched through it earns the reward, closed early it earns nothing.

#include "engine/ads/RewardedVideoAd.h"

#include <memory>
#include <string>

namespace engine
{

class LocalAdNetwork;

class LocalRewardedVideoAd : public RewardedVideoAd, public std::enable_shared_from_this<LocalRewardedVideoAd>
{
public:
    /// What a watched video earns.
    static constexpr double kRewardAmount = 50.0;
    static constexpr const char* kRewardType = "coins";

    LocalRewardedVideoAd(LocalAdNetwork& network, std::string adUnitId);

    void Load(const AdRequest& request, std::string_view adUnitId) override;
    [[nodiscard]] bool IsLoaded() const override { return isLoaded; }
    void Show() override;

private:
    LocalAdNetwork& network;
    std::string adUnitId;
    bool isLoaded = false;
    int loadTicket = 0;
};

} // namespace engine
