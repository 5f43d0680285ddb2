/*
 * Keeps a table of named video placements, each idle, loading or ready, and shows them on the
 * service's screen. Initialize loads two placements ahead; after a showing ends, or when Show
 * finds a placement not ready, LoadPlacement starts the next load. The result reaches the caller's
 * callback in the service's event step, not inside Show.
 */
#include "engine/ads/LocalVideoPlacements.h"

#include "engine/ads/LocalAdService.h"
#include "engine/core/Log.h"

namespace engine
{

LocalVideoPlacements::LocalVideoPlacements(LocalAdService& adService, const AdNetworkSettings& networkSettings)
    : service(adService), settings(networkSettings)
{
}

// Gives the table one key per placement: an empty name and the default placement's own name reach
// the same entry.
std::string LocalVideoPlacements::NameOf(std::string_view placement)
{
    return std::string(placement.empty() ? kDefaultPlacement : placement);
}

void LocalVideoPlacements::Initialize(std::string_view id, bool isTestMode)
{
    gameId = std::string(id);
    Log::Debug("ads", "network C initialised for " + *gameId + (isTestMode ? " in test mode" : ""));
    LoadPlacement(std::string(kRewardedPlacement));
    LoadPlacement(std::string(kDefaultPlacement));
}

void LocalVideoPlacements::SetConsent(int nonPersonalised)
{
    consent = nonPersonalised;
}

bool LocalVideoPlacements::IsReady(std::string_view placement) const
{
    // Uses find, so asking about an unknown placement adds no entry.
    const auto it = placements.find(NameOf(placement));
    return it != placements.end() && it->second.isReady;
}

void LocalVideoPlacements::LoadPlacement(const std::string& name)
{
    Placement& p = placements[name];
    // One load at a time per placement, and none while a video is waiting, so repeated calls are
    // harmless and record no extra consent.
    if (p.isLoading || p.isReady)
    {
        return;
    }
    p.isLoading = true;
    consentAtLoads.push_back(consent);
    service.ScheduleLoad(settings,
                         [this, name](std::optional<std::string> error)
                         {
                             // Looked up again by name, so the answer does not depend on a
                             // reference kept from the request.
                             Placement& loaded = placements[name];
                             loaded.isLoading = false;
                             loaded.isReady = !error.has_value();
                             if (error)
                             {
                                 // Like the network's own library, a placement that found no video waits for the next
                                 // showing.
                                 Log::Debug("ads", "network C placement " + name + " did not load: " + *error);
                             }
                         });
}

void LocalVideoPlacements::Show(std::string_view placement, ShowOptions options)
{
    const std::string name = NameOf(placement);
    auto callback = std::move(options.resultCallback);
    // The failed request still starts a load, so a later Show can succeed.
    if (!IsReady(name))
    {
        LoadPlacement(name);
        if (callback)
        {
            service.Post([callback] { callback(ShowResult::Failed); });
        }
        return;
    }
    FullScreenShow show;
    const bool isRewarded = name == kRewardedPlacement;
    show.caption = "Network C - " + std::string(isRewarded ? "rewarded video" : "video");
    show.isRewarded = isRewarded;
    // Only the rewarded placement runs for the video length; other names use the interstitial
    // length and can be closed only after it.
    show.seconds = isRewarded ? settings.videoSeconds : settings.interstitialSeconds;
    show.closed = [this, name, callback](bool wasWatched)
    {
        // The next load is under way before the callback runs, so a callback that asks IsReady
        // hears false.
        LoadPlacement(name);
        if (callback)
        {
            callback(wasWatched ? ShowResult::Finished : ShowResult::Skipped);
        }
    };
    show.destroyed = [this, name, callback]
    {
        LoadPlacement(name);
        if (callback)
        {
            callback(ShowResult::Failed);
        }
    };
    // Refused because another ad is on screen. The placement stays ready, and the caller hears
    // Failed.
    if (!service.ShowFullScreen(std::move(show)))
    {
        if (callback)
        {
            service.Post([callback] { callback(ShowResult::Failed); });
        }
        return;
    }
    // Marks the video as spent. Without this, LoadPlacement would return early after the close and
    // the same video could be shown again. The closed callback is queued, so it cannot run before
    // this line.
    placements[name].isReady = false;
}

} // namespace engine
