/*
 * Loads an interstitial through the service and hands it over as a FullScreenShow whose callbacks
 * forward to the ad's events. A pending load holds the ad weakly, so an ad let go before its
 * answer just disappears, while a shown one is held strongly until its screen is gone and its
 * queued events have run. Load has to succeed before Show does anything, and each successful Show
 * uses up the load.
 */
#include "engine/ads/LocalInterstitialAd.h"

#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/LocalAdService.h"

namespace engine
{

LocalInterstitialAd::LocalInterstitialAd(LocalAdNetwork& adNetwork, std::string unitId)
    : network(adNetwork), adUnitId(std::move(unitId))
{
}

void LocalInterstitialAd::Load(const AdRequest& request)
{
    network.RecordLoad("interstitial", adUnitId, request);
    isLoaded = false;
    // Marks earlier pending loads as out of date: after a second Load, the answer holding ticket 1
    // no longer matches 2 and changes nothing.
    const int ticket = ++loadTicket;
    std::weak_ptr<LocalInterstitialAd> weak = weak_from_this();
    network.Service().ScheduleLoad(network.Settings(),
                                   [weak, ticket](std::optional<std::string> error)
                                   {
                                       const std::shared_ptr<LocalInterstitialAd> self = weak.lock();
                                       if (self == nullptr || ticket != self->loadTicket)
                                       {
                                           return;
                                       }
                                       // Set before the listeners run, so a loaded listener can
                                       // call Show directly.
                                       self->isLoaded = !error.has_value();
                                       if (!error && self->events.loaded)
                                       {
                                           self->events.loaded();
                                       }
                                       else if (error && self->events.failedToLoad)
                                       {
                                           self->events.failedToLoad(*error);
                                       }
                                   });
}

void LocalInterstitialAd::Show()
{
    if (!isLoaded)
    {
        return;
    }
    // Needs the ad to be owned by a shared_ptr; shared_from_this throws otherwise.
    const std::shared_ptr<LocalInterstitialAd> self = shared_from_this();
    FullScreenShow show;
    show.caption = "Network " + network.Name() + " - interstitial";
    show.seconds = network.Settings().interstitialSeconds;
    // One callback reports both events, so opening comes before impression.
    show.opened = [self]
    {
        if (self->events.opening)
        {
            self->events.opening();
        }
        if (self->events.impression)
        {
            self->events.impression();
        }
    };
    show.clicked = [self]
    {
        if (self->events.clicked)
        {
            self->events.clicked();
        }
    };
    // The watched flag is ignored, as the service passes true for each interstitial that is
    // closed.
    show.closed = [self](bool)
    {
        if (self->events.closed)
        {
            self->events.closed();
        }
    };
    show.destroyed = [self]
    {
        if (self->events.screenDestroyed)
        {
            self->events.screenDestroyed();
        }
    };
    show.keepAlive = self;
    // When another ad holds the screen the show is refused and this one stays loaded, so Show can
    // be tried again later.
    isLoaded = !network.Service().ShowFullScreen(std::move(show));
}

} // namespace engine
