#pragma once
// A local network's interstitial: loads through the LocalAdService and shows on its full-screen panel,
// closable once the countdown is over.

#include "engine/ads/InterstitialAd.h"

#include <memory>
#include <string>

namespace engine
{

class LocalAdNetwork;

class LocalInterstitialAd : public InterstitialAd, public std::enable_shared_from_this<LocalInterstitialAd>
{
public:
    LocalInterstitialAd(LocalAdNetwork& network, std::string adUnitId);

    void Load(const AdRequest& request) override;
    [[nodiscard]] bool IsLoaded() const override { return isLoaded; }
    void Show() override;

private:
    LocalAdNetwork& network;
    std::string adUnitId;
    bool isLoaded = false;
    int loadTicket = 0; ///< a later load supersedes the answer of an earlier one
};

} // namespace engine
