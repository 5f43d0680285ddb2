/*
 * Answers ad loads and runs the full-screen ad on a clock that advances only in Tick. A load waits
 * in a list until its due time, and the ad on screen sits in one slot until it is closed or
 * destroyed. ShowFullScreen, PressClose and DestroyScreen queue the ad's callbacks through Post
 * instead of calling them, so their caller is not re-entered.
 */
#include "engine/ads/LocalAdService.h"

#include "engine/ads/AdNetworks.h"
#include "engine/ads/AdPanel.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/LocalVideoPlacements.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>

namespace engine
{
namespace
{
// Returned by reference so that Use and the destructor can assign the pointer through it.
LocalAdService*& InUse()
{
    static LocalAdService* service = nullptr;
    return service;
}
} // namespace

struct LocalAdService::Showing
{
    FullScreenShow show;
    std::unique_ptr<AdPanel> panel;
    float secondsLeft = 0.0f;
    bool isEarned = false;
};

// The networks keep references into config, so they are given the member, which is initialised
// before them, and not the parameter, which ends with the constructor.
LocalAdService::LocalAdService(AdsConfig adsConfig)
    : config(std::move(adsConfig)), networkA(std::make_unique<LocalAdNetwork>(*this, "A", config.a)),
      networkB(std::make_unique<LocalAdNetwork>(*this, "B", config.b)),
      networkC(std::make_unique<LocalVideoPlacements>(*this, config.c))
{
}

LocalAdService::~LocalAdService()
{
    // Another service may have called Use since; its registration must survive the end of this
    // one.
    if (InUse() == this)
    {
        InUse() = nullptr;
        AdNetworks::Clear();
    }
    // A panel still on screen goes with the service; its widgets go with the engine when that is already
    // gone (the panel checks).
}

void LocalAdService::Use()
{
    InUse() = this;
    AdNetworks::Use(networkA.get(), networkB.get(), networkC.get(), &config);
}

LocalAdService* LocalAdService::Current()
{
    return InUse();
}

// An override in config.fill decides first, otherwise the network's fill rate. At a rate of 0.25 a
// draw of 0.1 fills (nullopt), while a draw of 0.25 or more gives "No fill".
std::optional<std::string> LocalAdService::DecideFill(const AdNetworkSettings& settings) const
{
    switch (config.fill)
    {
    case AdFill::Fill:
        return std::nullopt;
    case AdFill::None:
        return std::string("No fill");
    case AdFill::Fail:
        return std::string("Network error");
    case AdFill::Content:
        break;
    }
    // Only a rate strictly between 0 and 1 draws, so a file that always fills leaves the game's random
    // sequence (and so a seeded run) exactly as it is without ads.
    if (settings.fillRate >= 1.0f)
    {
        return std::nullopt;
    }
    if (settings.fillRate <= 0.0f || Random::value() >= settings.fillRate)
    {
        return std::string("No fill");
    }
    return std::nullopt;
}

// Keeps the address of settings, which must stay valid until the answer. The outcome is decided
// when the load falls due, so a SetFill in between still changes it. With now at 10 and a delay of
// 2, the first Tick that brings now to 12 or beyond answers.
void LocalAdService::ScheduleLoad(const AdNetworkSettings& settings,
                                  std::function<void(std::optional<std::string>)> done)
{
    const AdNetworkSettings* which = &settings;
    loads.push_back(PendingLoad{now + settings.loadDelaySeconds,
                                [this, which, answer = std::move(done)] { answer(DecideFill(*which)); }});
}

bool LocalAdService::ShowFullScreen(FullScreenShow show)
{
    if (showing != nullptr)
    {
        Log::Info("ads", "an ad is already on screen; " + show.caption + " is not shown");
        return false;
    }
    auto next = std::make_unique<Showing>();
    next->secondsLeft = show.seconds;
    next->panel = std::make_unique<AdPanel>(show.caption, show.isRewarded, show.seconds);
    // Moved only after the countdown and the panel have read show.
    next->show = std::move(show);
    if (next->show.opened)
    {
        Post(next->show.opened);
    }
    showing = std::move(next);
    return true;
}

void LocalAdService::Post(std::function<void()> event)
{
    events.push_back(std::move(event));
}

std::string LocalAdService::CaptionOnScreen() const
{
    return showing != nullptr ? showing->show.caption : std::string();
}

float LocalAdService::SecondsLeft() const
{
    return showing != nullptr ? std::max(0.0f, showing->secondsLeft) : 0.0f;
}

bool LocalAdService::PressClose()
{
    if (showing == nullptr || (!showing->show.isRewarded && showing->secondsLeft > 0.0f))
    {
        return false; // an interstitial's close button is not up yet
    }
    // Empties the slot now, so another ad can be shown by the time closed runs. The panel goes
    // when done leaves scope.
    std::unique_ptr<Showing> done = std::move(showing);
    // An interstitial counts as watched whenever it closes. A rewarded video closed 10 seconds
    // into 30 gives false.
    const bool wasWatched = done->isEarned || !done->show.isRewarded;
    if (done->show.closed)
    {
        Post([closed = done->show.closed, wasWatched] { closed(wasWatched); });
    }
    return true;
}

void LocalAdService::DestroyScreen()
{
    if (showing == nullptr)
    {
        return;
    }
    std::unique_ptr<Showing> done = std::move(showing);
    if (done->show.destroyed)
    {
        Post(done->show.destroyed);
    }
}

void LocalAdService::StepShowing(float realDelta)
{
    if (showing == nullptr)
    {
        return;
    }
    if (showing->panel->IsGone())
    {
        showing->panel.reset(); // its widgets are gone already, so this frees the panel only
        DestroyScreen();
        return;
    }
    showing->secondsLeft -= realDelta;
    // The flag lets earned fire once, though secondsLeft stays at or below zero until the close.
    // It is set before the close press is handled, so a press in the tick that ends the countdown
    // counts as watched.
    if (showing->secondsLeft <= 0.0f && !showing->isEarned)
    {
        showing->isEarned = true;
        if (showing->show.isRewarded && showing->show.earned)
        {
            Post(showing->show.earned);
        }
    }
    showing->panel->SetSecondsLeft(showing->secondsLeft);
    if (showing->panel->TakeAdvertPress() && showing->show.clicked)
    {
        Post(showing->show.clicked);
    }
    // Has to come last: PressClose empties showing, which the lines above use.
    if (showing->panel->TakeClosePress())
    {
        PressClose();
    }
}

// Due loads leave the list before an answer runs, since an answer may schedule a new load and grow
// the list. The partition keeps request order, not due order: loads requested with due times 5 and
// then 3, both reached in one step, are answered 5 first.
void LocalAdService::RunDueLoads()
{
    std::vector<PendingLoad> due;
    auto split =
        std::stable_partition(loads.begin(), loads.end(), [this](const PendingLoad& l) { return l.due > now; });
    std::move(split, loads.end(), std::back_inserter(due));
    loads.erase(split, loads.end());
    for (PendingLoad& load : due)
    {
        load.answer();
    }
}

void LocalAdService::RunEvents()
{
    // Events may post more; those wait for the next step.
    std::vector<std::function<void()>> current;
    // The swap leaves an empty queue for new posts, so the vector being looped over cannot grow.
    current.swap(events);
    for (auto& event : current)
    {
        event();
    }
}

// The panel steps first so that its events reach listeners in the same tick. Loads come last: one
// scheduled by an event with no delay is still answered in this tick, while events posted by an
// answer wait for the next.
void LocalAdService::Tick(float realDelta)
{
    now += realDelta;
    StepShowing(realDelta);
    RunEvents();
    RunDueLoads();
}

} // namespace engine
