/*
 * Checks that the menu's top bar draws the stored name, cash and energy, and that its back button
 * picks the right interstitial. The fixture builds a small scene from JSON on top of the in-memory
 * profile, then installs a counting ads component as the shared AdsManager instance. Tests set the
 * profile or the ad state, trigger the bar, and read the texts or the counters.
 */
#include "ShopTestKit.h"

#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/menus/TopBarScript.h"

namespace
{
/// Records which interstitial the bar asked for.
class CountingAds : public game::AdsManager
{
public:
    bool hasB = false;
    int shownA = 0;
    int shownB = 0;
    // Tests flip hasB to choose between the bar's two branches.
    [[nodiscard]] bool IsInterstitialAvailableB() const override { return hasB; }
    void ShowInterstitialA() override { ++shownA; }
    void ShowInterstitialB() override { ++shownB; }
};

// The bar starts inactive, so a test can fill the profile first and have it drawn on activation.
constexpr const char* kBarScene = R"({"objects": [
    {"name": "Bar", "active": false, "components": [
        {"type": "TopBarScript", "nameText": {"ref": "/Bar/Name"}, "cashText": {"ref": "/Bar/Cash"},
         "energyMeter": {"ref": "/Bar/Energy"}}
    ], "children": [
        {"name": "Name", "components": [{"type": "Text"}]},
        {"name": "Cash", "components": [{"type": "Text"}]},
        {"name": "Energy", "components": [{"type": "EnergyMeter", "energyText": {"ref": "/Bar/Energy/Count"}}],
         "children": [{"name": "Count", "components": [{"type": "Text"}]}]}
    ]},
    {"name": "Ads"}
]})";

struct TopBarScriptTest : ShopTest
{
    CountingAds* ads = nullptr;

    void SetUp() override
    {
        // The base setup comes first because it opens the store and starts the engine that Load
        // needs.
        ShopTest::SetUp();
        Load(kBarScene);
        // The object takes ownership of the component; the plain pointer stays only for reading
        // the counters.
        ads = static_cast<CountingAds*>(Object("/Ads")->AddComponent(std::make_unique<CountingAds>()));
        game::AdsManager::instance = ads;
    }
};

TEST_F(TopBarScriptTest, ShowingTheBarDrawsNameCashAndEnergy)
{
    PPM::SetPlayerName("Brawlix");
    PPM::SetCash(250);
    PPM::SetEnergy(7);
    Object("/Bar")->SetActive(true);
    EXPECT_EQ(Get<engine::Text>("/Bar/Name")->text, "Brawlix");
    EXPECT_EQ(Get<engine::Text>("/Bar/Cash")->text, "250");
    EXPECT_EQ(Get<engine::Text>("/Bar/Energy/Count")->text, "7/10");

    // SetCash adds, so 250 - 50 leaves 200. The bar is already active, hence the direct call to
    // redraw.
    PPM::SetCash(-50);
    Get<game::TopBarScript>("/Bar")->Initialization();
    EXPECT_EQ(Get<engine::Text>("/Bar/Cash")->text, "200");
}

TEST_F(TopBarScriptTest, BackButtonPrefersALoadedNetworkBInterstitial)
{
    auto* bar = Get<game::TopBarScript>("/Bar");
    bar->ShowAdsOnBackButton();
    EXPECT_EQ(ads->shownA, 1);
    ads->hasB = true;
    bar->ShowAdsOnBackButton();
    EXPECT_EQ(ads->shownB, 1);
    EXPECT_EQ(ads->shownA, 1);
}

TEST_F(TopBarScriptTest, BackButtonShowsNothingWhileAdsAreOffOrThereIsNoFacade)
{
    auto* bar = Get<game::TopBarScript>("/Bar");
    game::AdsManager::adsSuppressed = true;
    bar->ShowAdsOnBackButton();
    // The switch is static and must be off again here, or the second press would not reach the
    // missing-instance case.
    game::AdsManager::adsSuppressed = false;
    game::AdsManager::instance.reset();
    bar->ShowAdsOnBackButton();
    EXPECT_EQ(ads->shownA + ads->shownB, 0);
}
} // namespace
