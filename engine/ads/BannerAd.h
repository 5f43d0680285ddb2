#pragma once
// A banner advert of one network: loaded for a unit, then shown or hidden as a strip on the screen.
// Created by the network (AdNetwork::CreateBanner); whoever holds the last reference releases it, and a
// released banner leaves the screen. Events run on the main loop.

#include "engine/ads/AdRequest.h"

#include <functional>
#include <string>

namespace engine
{

enum class BannerPosition
{
    Top,
    Bottom,
};

/// Size in points (UI units at the reference resolution).
struct BannerSize
{
    int width = 320;
    int height = 50;
};

class BannerAd
{
public:
    struct Events
    {
        std::function<void()> loaded;
        std::function<void(const std::string& error)> failedToLoad;
        std::function<void()> opening;
        std::function<void()> closed;
        std::function<void()> leftApplication;
        std::function<void()> impression;
        std::function<void()> clicked;
    };

    BannerAd() = default;
    virtual ~BannerAd() = default;
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;

    Events events;

    virtual void Load(const AdRequest& request) = 0;
    [[nodiscard]] virtual bool IsLoaded() const = 0;
    /// Shows the loaded banner; before it has loaded, it shows as soon as it has.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    [[nodiscard]] virtual bool IsShown() const = 0;
};

} // namespace engine
