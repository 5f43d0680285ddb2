#pragma once
// The bar along the top of a menu panel: the player's name, cash and energy, and the back button's
// interstitial. Every screen that changes name or cash calls Initialization; the bar also redraws itself
// whenever it is shown. The name is plain text.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine
{
class Text;
}

namespace game
{

class EnergyMeter;

class TopBarScript : public engine::Behaviour
{
    INK_COMPONENT(TopBarScript)
public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> cashText;
    /// The energy meter of this bar, redrawn with the name and cash; may be absent.
    engine::Ref<EnergyMeter> energyMeter;

    /// Redraws the stored name, cash balance and energy.
    void Initialization();
    /// Back buttons call this on the way back: an interstitial (network B when it has one loaded, else
    /// network A), unless there is no ad facade or adverts are switched off for this run.
    void ShowAdsOnBackButton();

    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<TopBarScript>& t);
};

} // namespace game
