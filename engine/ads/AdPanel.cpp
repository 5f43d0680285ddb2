/*
 * Builds the advert's widgets once in the constructor, then works by polling. Button listeners
 * only set flags, which the owner collects with TakeClosePress and TakeAdvertPress, so a press
 * never destroys the panel from inside its own callback. The panel keeps no clock: its owner
 * passes the remaining time to SetSecondsLeft, which picks the text and the close button to show.
 * Widgets are held through Ref because something else may destroy them first.
 */
#include "engine/ads/AdPanel.h"

#include "engine/ads/AdUiBuilder.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace engine
{
namespace
{
constexpr Color kBackdrop{0.02f, 0.02f, 0.04f, 0.96f};
constexpr Color kCard{0.12f, 0.11f, 0.16f, 1.0f};
constexpr Color kInk{0.95f, 0.78f, 0.22f, 1.0f};
constexpr Color kPaper{0.94f, 0.94f, 0.96f, 1.0f};
constexpr Color kDim{0.55f, 0.55f, 0.6f, 1.0f};
constexpr Color kCloseDim{0.45f, 0.45f, 0.5f, 1.0f};

/// A countdown that reads whole seconds, rounded up, so "1 s" shows until the very end.
std::string Seconds(float seconds)
{
    // Rounding up turns 4.2 into "5 s" and 0.3 into "1 s". The clamp keeps a negative time from
    // showing as a negative count.
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, seconds)))) + " s";
}
} // namespace

AdPanel::AdPanel(const std::string& caption, bool rewarded, float seconds) : isRewarded(rewarded)
{
    GameObject* canvas = AdUiBuilder::Canvas("AdPanel");
    root = canvas;
    // Anchors from 0 to 1 with no extra size stretch the backdrop over the whole canvas. The card
    // has both anchors at the centre, so its size is exactly 860 by 480.
    GameObject* backdrop =
        AdUiBuilder::Box(*canvas, "Backdrop", Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f), kBackdrop);
    GameObject* card = AdUiBuilder::Box(*backdrop, "Card", Vector2(0.5f), Vector2(0.5f), Vector2(0.0f, -10.0f),
                                        Vector2(860.0f, 480.0f), kCard);
    // Pressing the advert itself counts as a click on it.
    card->AddComponent<engine::Button>()->onClick.AddListener([this] { isAdvertPressed = true; });

    GameObject* mark = AdUiBuilder::Box(*card, "AdMark", Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f),
                                        Vector2(44.0f, -28.0f), Vector2(64.0f, 36.0f), kInk);
    AdUiBuilder::Label(*mark, "Label", "AD", 22, kCard, true);

    // A fully transparent box serves only as a layout area, since a label fills its parent. This
    // one spans 0.62 to 0.92 of the card's height: 0.3 of 480, or 144 units.
    GameObject* title = AdUiBuilder::Box(*card, "Title", Vector2(0.0f, 0.62f), Vector2(1.0f, 0.92f), Vector2(0.0f),
                                         Vector2(0.0f), Color(0.0f, 0.0f, 0.0f, 0.0f));
    AdUiBuilder::Label(*title, "Label", "INKFIST", 88, kInk, true);
    GameObject* pitch = AdUiBuilder::Box(*card, "Pitch", Vector2(0.05f, 0.36f), Vector2(0.95f, 0.6f), Vector2(0.0f),
                                         Vector2(0.0f), Color(0.0f, 0.0f, 0.0f, 0.0f));
    AdUiBuilder::Label(*pitch, "Label", "Story Two is open: ten new streets, one pair of fists.", 30, kPaper);
    GameObject* plate = AdUiBuilder::Box(*card, "Plate", Vector2(0.5f, 0.2f), Vector2(0.5f, 0.2f), Vector2(0.0f),
                                         Vector2(300.0f, 64.0f), kInk);
    AdUiBuilder::Label(*plate, "Label", "PLAY NOW", 30, kCard, true);
    GameObject* source = AdUiBuilder::Box(*card, "Source", Vector2(0.0f, 0.0f), Vector2(1.0f, 0.08f),
                                          Vector2(0.0f, 6.0f), Vector2(0.0f), Color(0.0f, 0.0f, 0.0f, 0.0f));
    AdUiBuilder::Label(*source, "Label", caption, 18, kDim);

    GameObject* counter = AdUiBuilder::Box(*canvas, "Countdown", Vector2(1.0f), Vector2(1.0f), Vector2(-260.0f, -40.0f),
                                           Vector2(240.0f, 48.0f), Color(0.0f, 0.0f, 0.0f, 0.0f));
    countdown = AdUiBuilder::Label(*counter, "Label", "", 24, kPaper);

    // The listener captures a bare this, so the panel must stay at one address while its widgets
    // can be pressed.
    closeButton = AdUiBuilder::Button(*canvas, "CloseButton", "Close", Vector2(1.0f), Vector2(-80.0f, -40.0f),
                                      Vector2(120.0f, 52.0f), kPaper, [this] { isClosePressed = true; });
    closeButton->SetActive(false);
    // Both close buttons set the same flag, so the owner must judge from the time left whether the
    // reward was earned. For an interstitial this Ref stays empty and SetSecondsLeft skips it.
    if (isRewarded)
    {
        earlyCloseButton = AdUiBuilder::Button(*canvas, "EarlyCloseButton", "X", Vector2(1.0f), Vector2(-60.0f, -40.0f),
                                               Vector2(52.0f, 52.0f), kCloseDim, [this] { isClosePressed = true; });
    }
    // Comes last because it needs the label and buttons to exist. With a countdown of 0 the close
    // button shows from the start.
    SetSecondsLeft(seconds);
}

AdPanel::~AdPanel()
{
    // The root may already be gone, or the engine may have shut down first; in both cases there is
    // nothing left to destroy.
    if (GameObject* go = root.get(); go != nullptr && Engine::Exists())
    {
        Engine::Get().Destroy(go);
        // Hidden at once: the destruction itself waits for the end of the frame.
        go->SetActive(false);
    }
}

// For a rewarded video exactly one of the two close buttons is active: at 0.4 seconds the text is
// "Reward in 1 s" with the early close, at 0 it is "Reward earned" with the normal one.
void AdPanel::SetSecondsLeft(float seconds)
{
    const bool isOver = seconds <= 0.0f;
    if (countdown)
    {
        if (isRewarded)
        {
            countdown->text = isOver ? "Reward earned" : "Reward in " + Seconds(seconds);
        }
        else
        {
            countdown->text = isOver ? "" : "Close in " + Seconds(seconds);
        }
    }
    if (closeButton)
    {
        closeButton->SetActive(isOver);
    }
    if (earlyCloseButton)
    {
        earlyCloseButton->SetActive(!isOver);
    }
}

bool AdPanel::TakeClosePress()
{
    // Reads and clears in one step, so a press is reported once, and several presses between two
    // calls count as one.
    return std::exchange(isClosePressed, false);
}

bool AdPanel::TakeAdvertPress()
{
    return std::exchange(isAdvertPressed, false);
}

} // namespace engine
