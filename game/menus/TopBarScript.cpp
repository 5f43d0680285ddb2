/*
 * Copies the stored name and cash into the labels and has the energy meter redraw itself, on
 * enable and whenever Initialization is called. Each part is optional, so a bar lacking one still
 * fills the others. The back button's advert is independent of that redraw.
 */
#include "game/menus/TopBarScript.h"

#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/menus/EnergyMeter.h"
#include "game/profile/PlayerPrefsManager.h"

#include <string>

namespace game
{

void TopBarScript::Initialization()
{
    if (engine::Text* label = cashText.get())
    {
        label->text = std::to_string(PlayerPrefsManager::GetCash());
    }
    if (engine::Text* label = nameText.get())
    {
        label->text = PlayerPrefsManager::GetPlayerName();
    }
    if (EnergyMeter* meter = energyMeter.get())
    {
        meter->Redraw();
    }
}

void TopBarScript::ShowAdsOnBackButton()
{
    AdsManager* ads = AdsManager::instance.get();
    // Suppression is checked before either network is asked for anything.
    if (ads == nullptr || AdsManager::adsSuppressed)
    {
        return;
    }
    if (ads->IsInterstitialAvailableB())
    {
        ads->ShowInterstitialB();
    }
    else
    {
        // Network A is the fallback and is called without an availability query here.
        ads->ShowInterstitialA();
    }
}

void TopBarScript::OnEnable()
{
    Initialization();
}

void TopBarScript::Reflect(engine::TypeBuilder<TopBarScript>& t)
{
    t.Field("nameText", &TopBarScript::nameText)
        .Field("cashText", &TopBarScript::cashText)
        .Field("energyMeter", &TopBarScript::energyMeter);
    t.Operation("Initialization", &TopBarScript::Initialization)
        .Operation("ShowAdsOnBackButton", &TopBarScript::ShowAdsOnBackButton);
}

INK_REGISTER_COMPONENT(TopBarScript)

} // namespace game
