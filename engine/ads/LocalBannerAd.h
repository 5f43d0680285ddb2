#pragma once
// A local network's banner: loads through the LocalAdService and, while shown, draws a strip with a
// house advert marked "AD" at the top (or bottom) of the screen. Width 0 spans the whole screen.

#include "engine/ads/BannerAd.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>

namespace engine
{

class GameObject;
class LocalAdNetwork;

class LocalBannerAd : public BannerAd, public std::enable_shared_from_this<LocalBannerAd>
{
public:
    /// Below the full-screen panel, above every game canvas.
    static constexpr int kSortingOrder = 900;

    LocalBannerAd(LocalAdNetwork& network, std::string adUnitId, BannerSize size, BannerPosition position);
    ~LocalBannerAd() override;

    void Load(const AdRequest& request) override;
    [[nodiscard]] bool IsLoaded() const override { return isLoaded; }
    void Show() override;
    void Hide() override;
    [[nodiscard]] bool IsShown() const override { return static_cast<bool>(strip); }

private:
    void BuildStrip();

    LocalAdNetwork& network;
    std::string adUnitId;
    BannerSize size;
    BannerPosition position;
    bool isLoaded = false;
    bool isWanted = false; ///< Show was asked for; the strip appears once loaded
    int loadTicket = 0;
    Ref<GameObject> strip;
};

} // namespace engine
