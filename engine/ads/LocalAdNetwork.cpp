/*
 * Makes the ads of one network and keeps a list of their loads. Each ad holds a reference back to
 * the network, so the network must outlive its ads; on a load the ad first calls RecordLoad, then
 * has the service schedule the answer. Each entry stores the consent held at that moment, so a
 * later SetConsent leaves earlier entries as they were.
 */
#include "engine/ads/LocalAdNetwork.h"

#include "engine/ads/LocalBannerAd.h"
#include "engine/ads/LocalInterstitialAd.h"
#include "engine/ads/LocalRewardedVideoAd.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine
{

LocalAdNetwork::LocalAdNetwork(LocalAdService& adService, std::string networkName,
                               const AdNetworkSettings& networkSettings)
    : service(adService), name(std::move(networkName)), settings(networkSettings)
{
}

void LocalAdNetwork::Initialize(std::string_view id)
{
    appId = std::string(id);
    Log::Debug("ads", "network " + name + " initialised for " + *appId);
}

void LocalAdNetwork::SetConsent(int nonPersonalised)
{
    consent = nonPersonalised;
}

std::shared_ptr<BannerAd> LocalAdNetwork::CreateBanner(std::string_view adUnitId, BannerSize size,
                                                       BannerPosition position)
{
    return std::make_shared<LocalBannerAd>(*this, std::string(adUnitId), size, position);
}

std::shared_ptr<InterstitialAd> LocalAdNetwork::CreateInterstitial(std::string_view adUnitId)
{
    return std::make_shared<LocalInterstitialAd>(*this, std::string(adUnitId));
}

std::shared_ptr<RewardedVideoAd> LocalAdNetwork::CreateRewardedVideo(std::string_view adUnitId)
{
    return std::make_shared<LocalRewardedVideoAd>(*this, std::string(adUnitId));
}

// Made on the first call and then kept here, so callers share one ad with one set of events and
// one loaded state.
std::shared_ptr<RewardedVideoAd> LocalAdNetwork::SharedRewardedVideo()
{
    if (shared == nullptr)
    {
        shared = std::make_shared<LocalRewardedVideoAd>(*this, std::string());
    }
    return shared;
}

void LocalAdNetwork::RecordLoad(std::string kind, std::string_view adUnitId, const AdRequest& request)
{
    Log::Debug("ads", "network " + name + ": " + kind + " load for " + std::string(adUnitId));
    // The log line has to read kind before it is moved from here.
    loads.push_back(LocalAdLoad{std::move(kind), std::string(adUnitId), request, consent});
}

// Counts requests by exact kind, so a load that failed or was superseded counts too.
int LocalAdNetwork::LoadCount(std::string_view kind) const
{
    return static_cast<int>(
        std::count_if(loads.begin(), loads.end(), [kind](const LocalAdLoad& l) { return l.kind == kind; }));
}

} // namespace engine
