/*
 * Resets the panel to its first page on each enabling and records the player's answer in
 * PlayerPrefsManager; both answers store the same flag.
 */
#include "game/menus/RateUs.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "game/profile/PlayerPrefsManager.h"

namespace game
{

void RateUs::Reflect(engine::TypeBuilder<RateUs>& t)
{
    t.Field("likeScreen", &RateUs::likeScreen)
        .Field("rateScreen", &RateUs::rateScreen)
        .Field("storeDetailsAddress", &RateUs::storeDetailsAddress)
        .Operation("RateUsButton", &RateUs::RateUsButton)
        .Operation("SetRatePref", &RateUs::SetRatePref);
}

void RateUs::OnEnable()
{
    if (likeScreen)
    {
        likeScreen->SetActive(true);
    }
    if (rateScreen)
    {
        rateScreen->SetActive(false);
    }
}

void RateUs::RateUsButton()
{
    // Stored before the store page opens, so the answer is kept even if the player does not come
    // back to the game.
    PlayerPrefsManager::SetRateGame(PlayerPrefsManager::FlagSet);
    engine::Application::OpenURL(storeDetailsAddress + engine::Application::identifier());
    gameObject()->SetActive(false);
}

void RateUs::SetRatePref()
{
    // Only the flag is set here; the panel stays as it is.
    PlayerPrefsManager::SetRateGame(PlayerPrefsManager::FlagSet);
}

INK_REGISTER_COMPONENT(RateUs)

} // namespace game
