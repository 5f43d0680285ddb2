/*
 * Loads a rewarded video and turns the service's callbacks into the ad's events. The reward comes
 * from the countdown running out, not from the close, so a video watched through reports rewarded
 * and then closed, and one closed early reports only closed. The same object can be loaded again
 * for the next video, even while one is playing.
 */
#include "engine/ads/LocalRewardedVideoAd.h"

#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/LocalAdService.h"

namespace engine
{
namespace
{
// Calling an empty std::function throws, so events without a listener are skipped here.
void Call(const std::function<void()>& event)
{
    if (event)
    {
        event();
    }
}
} // namespace

LocalRewardedVideoAd::LocalRewardedVideoAd(LocalAdNetwork& adNetwork, std::string unitId)
    : network(adNetwork), adUnitId(std::move(unitId))
{
}

void LocalRewardedVideoAd::Load(const AdRequest& request, std::string_view unitId)
{
    // A given id replaces the stored one for later loads too; an empty one keeps the id from
    // before. This lets the network's shared video, made without an id, get its own at the first
    // load.
    if (!unitId.empty())
    {
        adUnitId = std::string(unitId);
    }
    network.RecordLoad("rewarded video", adUnitId, request);
    isLoaded = false;
    // Only the latest load may set isLoaded; an answer with an older ticket is ignored.
    const int ticket = ++loadTicket;
    std::weak_ptr<LocalRewardedVideoAd> weak = weak_from_this();
    network.Service().ScheduleLoad(network.Settings(),
                                   [weak, ticket](std::optional<std::string> error)
                                   {
                                       const std::shared_ptr<LocalRewardedVideoAd> self = weak.lock();
                                       if (self == nullptr || ticket != self->loadTicket)
                                       {
                                           return;
                                       }
                                       self->isLoaded = !error.has_value();
                                       if (!error)
                                       {
                                           Call(self->events.loaded);
                                       }
                                       else if (self->events.failedToLoad)
                                       {
                                           self->events.failedToLoad(*error);
                                       }
                                   });
}

void LocalRewardedVideoAd::Show()
{
    if (!isLoaded)
    {
        return;
    }
    // The callbacks below share ownership, so the holder may drop the ad during the video and
    // still have its events delivered.
    const std::shared_ptr<LocalRewardedVideoAd> self = shared_from_this();
    FullScreenShow show;
    show.caption = "Network " + network.Name() + " - rewarded video";
    show.isRewarded = true;
    show.seconds = network.Settings().videoSeconds;
    show.opened = [self]
    {
        Call(self->events.opening);
        Call(self->events.started);
        Call(self->events.impression);
    };
    // Queued once when the countdown ends, with the panel still up, so the reward stands even if
    // the screen is then destroyed instead of closed. The validation event follows rewarded and
    // reports success.
    show.earned = [self]
    {
        if (self->events.rewarded)
        {
            self->events.rewarded(AdReward{kRewardAmount, kRewardType});
        }
        if (self->events.serverValidation)
        {
            self->events.serverValidation(true);
        }
    };
    show.clicked = [self] { Call(self->events.clicked); };
    // The watched flag is dropped: a listener to closed learns of a reward only through the
    // rewarded event before it.
    show.closed = [self](bool) { Call(self->events.closed); };
    show.destroyed = [self] { Call(self->events.screenDestroyed); };
    show.keepAlive = self;
    // A load asked for while this video plays prepares the next one; the one on screen is spent.
    isLoaded = !network.Service().ShowFullScreen(std::move(show));
}

} // namespace engine
