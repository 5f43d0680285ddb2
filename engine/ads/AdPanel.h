#pragma once
// The full-screen panel of a local interstitial or rewarded video: a house advert for the game marked
// "AD", a countdown and a close button that appears when the countdown is over. A rewarded video also
// offers an early close, which forfeits the reward. Owned by LocalAdService while it is on screen; its
// widgets live on a canvas of their own that survives scene loads.

#include "engine/core/Ref.h"

#include <string>

namespace engine
{

class GameObject;
class Text;

class AdPanel
{
public:
    /// `caption` names the network and kind ("Network B - rewarded video"); `seconds` is the countdown.
    AdPanel(const std::string& caption, bool isRewarded, float seconds);
    ~AdPanel();
    AdPanel(const AdPanel&) = delete;
    AdPanel& operator=(const AdPanel&) = delete;

    /// Redraws the countdown; at 0 the close button appears.
    void SetSecondsLeft(float seconds);
    /// True once its widgets were destroyed by something other than this panel.
    [[nodiscard]] bool IsGone() const { return !root; }
    [[nodiscard]] GameObject* Root() const { return root.get(); }

    /// Presses since the last call, for the service to act on in its own step.
    [[nodiscard]] bool TakeClosePress();
    [[nodiscard]] bool TakeAdvertPress();

private:
    Ref<GameObject> root;
    Ref<GameObject> closeButton;
    Ref<GameObject> earlyCloseButton;
    Ref<Text> countdown;
    bool isRewarded;
    bool isClosePressed = false;
    bool isAdvertPressed = false;
};

} // namespace engine
