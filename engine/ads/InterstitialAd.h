#pragma once
// A full-screen advert between moments of play. Loaded once, shown once; the network reports its
// life through the events, which run on the main loop.

#include "engine/ads/AdRequest.h"

#include <functional>
#include <string>

namespace engine
{

class InterstitialAd
{
public:
    struct Events
    {
        std::function<void()> loaded;
        std::function<void(const std::string& error)> failedToLoad;
        std::function<void()> opening;
        std::function<void()> impression;
        std::function<void()> clicked;
        /// The player closed it.
        std::function<void()> closed;
        std::function<void()> leftApplication;
        /// Its screen went away without being closed (the app was stopped, the panel torn down).
        std::function<void()> screenDestroyed;
    };

    InterstitialAd() = default;
    virtual ~InterstitialAd() = default;
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    Events events;

    virtual void Load(const AdRequest& request) = 0;
    [[nodiscard]] virtual bool IsLoaded() const = 0;
    /// Shows it when loaded; otherwise does nothing. A shown ad is no longer loaded.
    virtual void Show() = 0;
};

} // namespace engine
