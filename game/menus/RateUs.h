#pragma once
// The rate-the-game panel the level outcome offers: a "do you like it?" page, then the rating page that
// opens the game's store page. Rating or declining once stops the offers for good.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace game
{

class RateUs : public engine::Behaviour
{
    INK_COMPONENT(RateUs)
public:
    engine::Ref<engine::GameObject> likeScreen;
    engine::Ref<engine::GameObject> rateScreen;
    /// The store's details address; the running application's package identifier is appended.
    std::string storeDetailsAddress = "https://store.inkfist.example/apps/details?id=";

    /// Opens on the first question page.
    void OnEnable() override;
    /// Remembers the rating, opens the store page and closes the panel.
    void RateUsButton();
    /// Never ask again.
    void SetRatePref();

    static void Reflect(engine::TypeBuilder<RateUs>& t);
};

} // namespace game
