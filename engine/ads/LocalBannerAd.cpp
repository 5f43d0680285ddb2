/*
 * Loads a banner and draws it as a strip on a canvas of its own. Show and the load's answer may
 * come in either order: isWanted remembers the request, isLoaded the result, and whichever comes
 * second calls BuildStrip. Hide drops the request and the strip but keeps the loaded state, so a
 * later Show draws at once. The ad must be owned by a shared_ptr, because its callbacks reach it
 * through weak pointers.
 */
#include "engine/ads/LocalBannerAd.h"

#include "engine/ads/AdUiBuilder.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/LocalAdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace engine
{
namespace
{
constexpr Color kStrip{0.95f, 0.78f, 0.22f, 1.0f};
constexpr Color kInk{0.08f, 0.08f, 0.1f, 1.0f};
// Fully transparent, for a box that only places its label.
constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
} // namespace

LocalBannerAd::LocalBannerAd(LocalAdNetwork& adNetwork, std::string unitId, BannerSize bannerSize,
                             BannerPosition bannerPosition)
    : network(adNetwork), adUnitId(std::move(unitId)), size(bannerSize), position(bannerPosition)
{
}

LocalBannerAd::~LocalBannerAd()
{
    // The canvas does not belong to the ad object, so the strip and its top inset have to be taken
    // back here.
    Hide();
}

void LocalBannerAd::Load(const AdRequest& request)
{
    network.RecordLoad("banner", adUnitId, request);
    // Only the flag drops on a reload; a strip already on screen stays up.
    isLoaded = false;
    // With two loads pending, the first answer carries ticket 1 while loadTicket is already 2, so
    // it is dropped and only the newer one counts.
    const int ticket = ++loadTicket;
    std::weak_ptr<LocalBannerAd> weak = weak_from_this();
    network.Service().ScheduleLoad(network.Settings(),
                                   [weak, ticket](std::optional<std::string> error)
                                   {
                                       // The lock fails when the ad is gone; otherwise it keeps
                                       // the ad alive while its listeners run.
                                       const std::shared_ptr<LocalBannerAd> self = weak.lock();
                                       if (self == nullptr || ticket != self->loadTicket)
                                       {
                                           return;
                                       }
                                       self->isLoaded = !error.has_value();
                                       if (error)
                                       {
                                           if (self->events.failedToLoad)
                                           {
                                               self->events.failedToLoad(*error);
                                           }
                                           return;
                                       }
                                       if (self->events.loaded)
                                       {
                                           self->events.loaded();
                                       }
                                       // Read after the loaded listener, which may itself call
                                       // Show or Hide. If it called Show, the strip is already up
                                       // and BuildStrip returns at once.
                                       if (self->isWanted)
                                       {
                                           self->BuildStrip();
                                       }
                                   });
}

void LocalBannerAd::Show()
{
    isWanted = true;
    if (isLoaded)
    {
        BuildStrip();
    }
}

void LocalBannerAd::Hide()
{
    isWanted = false;
    // A banner can outlive the engine, and then there is nothing to destroy the strip through.
    if (GameObject* go = strip.get(); go != nullptr && Engine::Exists())
    {
        Engine::Get().Destroy(go);
        go->SetActive(false);
    }
    // Tested before the reset below clears strip. A top banner that never built one leaves the
    // inset alone.
    if (strip && position == BannerPosition::Top)
    {
        Screen::SetTopInset(0.0f);
    }
    strip.reset();
}

void LocalBannerAd::BuildStrip()
{
    if (strip)
    {
        return;
    }
    GameObject* canvas = AdUiBuilder::Canvas("AdBanner");
    canvas->GetComponent<Canvas>()->sortingOrder = kSortingOrder;
    strip = canvas;
    // The height is in canvas units and the inset needs it scaled: a height of 50 at a scale
    // factor of 2 reserves 100.
    if (position == BannerPosition::Top)
    {
        // The strip holds the top edge; the HUD moves down under it instead of hiding behind it.
        Screen::SetTopInset(static_cast<float>(size.height) * canvas->GetComponent<Canvas>()->scaleFactor());
    }
    // The box is placed by its centre, so it moves half its height inward from the edge: a top
    // banner 50 high sits at -25. A width of 320 anchors both sides at 0.5 and uses 320 as its
    // size; a width of 0 anchors at 0 and 1 and adds nothing.
    const float edge = position == BannerPosition::Top ? 1.0f : 0.0f;
    const float spanMin = size.width <= 0 ? 0.0f : 0.5f;
    const float spanMax = size.width <= 0 ? 1.0f : 0.5f;
    const float inward = position == BannerPosition::Top ? -0.5f : 0.5f;
    GameObject* box =
        AdUiBuilder::Box(*canvas, "Strip", Vector2(spanMin, edge), Vector2(spanMax, edge),
                         Vector2(0.0f, inward * static_cast<float>(size.height)),
                         Vector2(static_cast<float>(std::max(0, size.width)), static_cast<float>(size.height)), kStrip);
    // The button and the queued event hold the ad weakly, so a strip on screen does not keep alive
    // an ad its holder has let go.
    std::weak_ptr<LocalBannerAd> weak = weak_from_this();
    box->AddComponent<Button>()->onClick.AddListener(
        [weak]
        {
            if (auto self = weak.lock(); self != nullptr && self->events.clicked)
            {
                self->events.clicked();
            }
        });
    GameObject* mark = AdUiBuilder::Box(*box, "AdMark", Vector2(0.0f, 0.5f), Vector2(0.0f, 0.5f), Vector2(34.0f, 0.0f),
                                        Vector2(48.0f, 30.0f), kInk);
    AdUiBuilder::Label(*mark, "Label", "AD", 18, kStrip, true);
    // Filling the strip, then 48 narrower and shifted right by 24, the box starts 48 in from the
    // left and ends at the right edge.
    GameObject* line = AdUiBuilder::Box(*box, "Line", Vector2(0.0f), Vector2(1.0f), Vector2(24.0f, 0.0f),
                                        Vector2(-48.0f, 0.0f), kClear);
    AdUiBuilder::Label(*line, "Label", "INKFIST - Story Two is open. Play it free!", 22, kInk, true);
    // Queued, so the listener does not run inside Show. It is checked again when the event runs,
    // as it may have been cleared by then.
    if (events.impression)
    {
        network.Service().Post(
            [weak]
            {
                if (auto self = weak.lock(); self != nullptr && self->events.impression)
                {
                    self->events.impression();
                }
            });
    }
}

} // namespace engine
