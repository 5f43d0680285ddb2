/*
 * Plays through the gun shop of the menu scene by tapping its buttons, then checks the screen, the
 * profile and the log. Most tests start with OpenShop, which sets the balance, opens the panel
 * from the main menu and fills the shop pointer. Browsing changes only the gun on view, buying
 * changes ownership and cash, and selecting stores the gun in use; the tests check that these
 * steps stay separate. A few call the shop's methods directly, where the interface offers no
 * button for the case.
 */
#include "ShopSceneKit.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/GearSelection.h"
#include "game/menus/GunSkins.h"
#include "game/menus/SliderSettings.h"
#include "game/profile/GameData.h"

namespace
{
constexpr const char* kGuns = "/MenuCanvas/Guns";

struct GearSelectionTest : ShopSceneTest
{
    // Null until OpenShop has run; a test that opens the panel by itself must look the component
    // up.
    game::GearSelection* shop = nullptr;

    void OpenShop(int cash = 100)
    {
        OpenMenus(true);
        // SetCash adds its argument to the balance, so the difference is passed in. With 40 in the
        // profile and 300 wanted, it gets 260.
        PPM::SetCash(cash - PPM::GetCash());
        Tap("/MenuCanvas/MainMenu/GunsButton");
        shop = Get<game::GearSelection>(kGuns);
        ASSERT_TRUE(IsActive(kGuns));
    }

    [[nodiscard]] std::string Price() const
    {
        return Get<engine::Text>(std::string(kGuns) + "/Shop/PriceBox/Price")->text;
    }
    // Takes the short name of a stat and builds the path from it: "Damage" reads the image at
    // Stats/DamageStat/Fill.
    [[nodiscard]] float Fill(const char* stat) const
    {
        return Get<engine::Image>(std::string(kGuns) + "/Stats/" + stat + "Stat/Fill")->fillAmount;
    }
    // The gun models stand on the turntable under /Showcase, outside the panel, while the plates
    // belong to the panel. The two can therefore be shown and hidden independently.
    [[nodiscard]] bool GunShown(int i) const { return IsActive("/Showcase/Turntable/Guns/Gun" + std::to_string(i)); }
    [[nodiscard]] bool PlateShown(int i) const
    {
        return IsActive(std::string(kGuns) + "/GunPlates/Plate" + std::to_string(i));
    }
};

TEST_F(GearSelectionTest, GunTableGivesEachGunItsPriceStatsAndZoomMinimum)
{
    OpenShop();
    const auto data = game::GameData::Get();
    ASSERT_NE(data, nullptr);
    // Stops the test here if the count differs, because the loop below reads prices 0 to 4 and the
    // table has five rows.
    ASSERT_EQ(data->gunPrice.size(), 5u) << "one shop gun per price";
    struct Row
    {
        float damage, accuracy, fireRate, range, ammo, zoomMinimum;
    };
    const Row table[] = {{0.7f, 0.75f, 0.4f, 0.5f, 0.5f, 6.0f},
                         {0.85f, 0.85f, 0.5f, 0.7f, 0.6f, 2.0f},
                         {0.6f, 0.7f, 0.85f, 0.6f, 0.8f, 8.0f},
                         {0.7f, 0.7f, 1.0f, 0.8f, 1.0f, 1.0f},
                         // Past the table: the bars keep the gun shown before, the zoom keeps its minimum.
                         {0.7f, 0.7f, 1.0f, 0.8f, 1.0f, -1.0f}};
    // The guns must be tapped in rising order. Gun 4 has no stats of its own, so its row repeats
    // the five bar values of gun 3, which has to be the gun shown just before it.
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        Tap(std::string(kGuns) + "/Strip/Gun" + std::to_string(i));
        EXPECT_EQ(shop->currentGunIndex, i);
        EXPECT_TRUE(GunShown(i));
        EXPECT_TRUE(PlateShown(i));
        EXPECT_EQ(Price(), std::to_string(data->gunPrice[static_cast<std::size_t>(i)]));
        EXPECT_FLOAT_EQ(Fill("Damage"), table[i].damage);
        EXPECT_FLOAT_EQ(Fill("Accuracy"), table[i].accuracy);
        EXPECT_FLOAT_EQ(Fill("FireRate"), table[i].fireRate);
        EXPECT_FLOAT_EQ(Fill("Range"), table[i].range);
        EXPECT_FLOAT_EQ(Fill("Ammo"), table[i].ammo);
        EXPECT_FLOAT_EQ(game::SliderSettings::ZoomMinimumOf(i), table[i].zoomMinimum);
    }
    // The loop above ended on gun 4, so the other four models must be hidden by now.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FALSE(GunShown(i)) << "one gun on the turntable at a time";
    }
}

TEST_F(GearSelectionTest, BuyingWithExactlyThePriceOwnsTheGunAndLeavesNothing)
{
    // Gun 1 costs 300, so this is the smallest balance that can buy it. The next test takes 299
    // for the other side of the limit.
    OpenShop(300);
    Tap(std::string(kGuns) + "/NextButton");
    ASSERT_EQ(shop->currentGunIndex, 1);
    EXPECT_TRUE(IsActive(std::string(kGuns) + "/Shop/BuyButton"));
    EXPECT_TRUE(IsActive(std::string(kGuns) + "/Shop/LockBadge"));

    Tap(std::string(kGuns) + "/Shop/BuyButton");
    // In the profile 3 marks a gun as owned; a gun not yet bought reads 0.
    EXPECT_EQ(PPM::GetUnlockGun(1), 3);
    EXPECT_EQ(PPM::GetCash(), 0);
    EXPECT_EQ(PPM::GetCurrentlySelectedGun(), 0) << "buying does not select";
    EXPECT_FALSE(IsActive(std::string(kGuns) + "/Shop/BuyButton"));
    EXPECT_FALSE(IsActive(std::string(kGuns) + "/Shop/PriceBox"));
    EXPECT_TRUE(IsActive(std::string(kGuns) + "/Shop/SelectButton"));
    EXPECT_EQ(Get<engine::Text>(std::string(kGuns) + "/TopBar/Cash/Amount")->text, "0")
        << "the bar shows the new balance";
}

TEST_F(GearSelectionTest, TooLittleCashOpensTheDialogAndStoresNothing)
{
    OpenShop(299);
    Tap(std::string(kGuns) + "/NextButton");
    Tap(std::string(kGuns) + "/Shop/BuyButton");
    EXPECT_TRUE(IsActive(std::string(kGuns) + "/NeedCash"));
    EXPECT_EQ(PPM::GetUnlockGun(1), 0);
    EXPECT_EQ(PPM::GetCash(), 299);
}

TEST_F(GearSelectionTest, SelectRefusesAGunNotOwnedAndBuyRefusesOneOwned)
{
    OpenShop(5000);
    Tap(std::string(kGuns) + "/Strip/Gun2");
    shop->SelectCharacter(); // the select button is hidden for a locked gun; a stray call must not select it
    EXPECT_EQ(PPM::GetCurrentlySelectedGun(), 0);
    // Looks past the getter into the store itself: the key may be absent or hold 0, but no other
    // gun may have been written.
    EXPECT_FALSE(store.HasKey("CurrentlySelectedGun") && store.GetInt("CurrentlySelectedGun") != 0);

    Tap(std::string(kGuns) + "/Strip/Gun0");
    // Called directly on gun 0, which the player owns from the start.
    shop->BuyCharacter();
    EXPECT_EQ(PPM::GetCash(), 5000) << "no charge for a gun already owned";

    Tap(std::string(kGuns) + "/Strip/Gun2");
    Tap(std::string(kGuns) + "/Shop/BuyButton");
    Tap(std::string(kGuns) + "/Shop/SelectButton");
    EXPECT_EQ(PPM::GetCurrentlySelectedGun(), 2);
    // Gun 2 costs 800, and 5000 - 800 leaves 4200. Selecting it costs nothing more.
    EXPECT_EQ(PPM::GetCash(), 4200);
}

TEST_F(GearSelectionTest, APurchaseWritesOwnershipAndPaymentAsOneBatch)
{
    OpenShop(1000);
    Tap(std::string(kGuns) + "/NextButton");
    // The medium gives out after one more commit, as when the process dies mid-purchase. Written one by
    // one, the gun would be owned and never paid for; as one batch the profile holds both or neither.
    ASSERT_TRUE(store.SimulateWriteFault(engine::PrefsWriteFault::CommitRefused, 1));
    Tap(std::string(kGuns) + "/Shop/BuyButton");
    const bool owned = PPM::GetUnlockGun(1) == 3;
    const bool paid = PPM::GetCash() == 700;
    EXPECT_EQ(owned, paid) << "owned " << owned << ", paid " << paid;
    // The comparison above would also pass for a gun not owned with some wrong balance, such as
    // 500. This line closes that gap: without the gun, the full 1000 must still be there.
    EXPECT_TRUE(owned || PPM::GetCash() == 1000);
}

TEST_F(GearSelectionTest, StoredGunOrSkinOutsideTheListsShowsEntryZeroWithOneLogLine)
{
    OpenMenus(true);
    // Both values are stored between opening the menus and opening the shop, which is why OpenShop
    // is not used: it would show the shop before they were set.
    PPM::SetCurrentlySelectedGun(9);
    PPM::SetCurrentlySelectedSkinPref(6);
    engine::LogCapture log;
    Tap("/MenuCanvas/MainMenu/GunsButton");
    EXPECT_EQ(Get<game::GearSelection>(kGuns)->currentGunIndex, 0);
    EXPECT_TRUE(GunShown(0));
    EXPECT_EQ(log.Count("stored gun 9"), 1);
    EXPECT_EQ(log.Count("stored skin 6"), 1);
    EXPECT_TRUE(IsActive("/Showcase/Turntable/Guns/Gun0/Skin0"));
}

TEST_F(GearSelectionTest, SkinButtonsSwitchTheShownGunsSkinAndHideThePlateUntilTheNextGun)
{
    OpenShop();
    Tap(std::string(kGuns) + "/Skins/Skin2");
    EXPECT_EQ(PPM::GetCurrentlySelectedSkinPref(), 2);
    EXPECT_TRUE(IsActive("/Showcase/Turntable/Guns/Gun0/Skin2"));
    EXPECT_FALSE(IsActive("/Showcase/Turntable/Guns/Gun0/Skin0"));
    // A skin button hides only the plate, and the model stays. Moving to the next gun brings a
    // plate back.
    EXPECT_FALSE(PlateShown(0));
    EXPECT_TRUE(GunShown(0));

    Tap(std::string(kGuns) + "/NextButton");
    EXPECT_TRUE(PlateShown(1));
    EXPECT_TRUE(IsActive("/Showcase/Turntable/Guns/Gun1/Skin2")) << "the next gun shows the stored skin too";

    // Reopening the shop keeps the chosen skin.
    Tap(std::string(kGuns) + "/BackButton");
    Tap("/MenuCanvas/MainMenu/GunsButton");
    EXPECT_EQ(PPM::GetCurrentlySelectedSkinPref(), 2);
    EXPECT_TRUE(IsActive("/Showcase/Turntable/Guns/Gun0/Skin2"));
}

TEST_F(GearSelectionTest, BrowsingStopsAtBothEndsAndRebuildsTheCamera)
{
    OpenShop();
    // Kept only to compare identity: after the next tap the shop must hold a different camera
    // object.
    engine::GameObject* first = shop->cam.get();
    ASSERT_NE(first, nullptr);
    Tap(std::string(kGuns) + "/PreviousButton");
    EXPECT_EQ(shop->currentGunIndex, 0);
    EXPECT_NE(shop->cam.get(), first) << "a fresh camera even when the gun stays";
    // Four taps reach the last gun and two more go past it. If browsing wrapped around, six taps
    // would end on gun 1.
    for (int i = 0; i < 6; ++i)
    {
        Tap(std::string(kGuns) + "/NextButton");
    }
    EXPECT_EQ(shop->currentGunIndex, 4);
}

TEST_F(GearSelectionTest, BackWithNoScreenToReturnToShowsTheMainMenu)
{
    OpenShop();
    // Clears the link to the screen the shop was opened from, so that the back button has to
    // choose a screen itself.
    shop->previousScreen.reset();
    Tap(std::string(kGuns) + "/BackButton");
    EXPECT_FALSE(IsActive(kGuns));
    EXPECT_TRUE(IsActive("/MenuCanvas/MainMenu"));
}

TEST_F(GearSelectionTest, NoVideoWithoutAFacadeSaysSoAndPaysNothing)
{
    OpenShop();
    Tap(std::string(kGuns) + "/Shop/FreeCoinsButton");
    // 100 is the default balance of OpenShop.
    EXPECT_EQ(PPM::GetCash(), 100);
    EXPECT_EQ(Get<engine::Text>("/MenuCanvas/InfoDialog/Panel/Card/Message")->text, "No video found! Try again later.");
}

TEST_F(GearSelectionTest, ShowcaseLocksEveryButtonWalksTheGunsAndGivesBackEachButtonsState)
{
    OpenShop();
    // Starts on gun 3 so that index 0 at the end must come from the showcase and not from a shop
    // that never moved.
    Tap(std::string(kGuns) + "/Strip/Gun3");
    auto* back = Get<engine::Button>(std::string(kGuns) + "/BackButton");
    auto* rate = Get<engine::Button>("/MenuCanvas/MainMenu/RateButton");
    rate->interactable = false; // a button the menu had switched off before the showcase
    shop->ForTurorial();
    engine->Step();
    EXPECT_FALSE(back->interactable);
    EXPECT_TRUE(IsActive(std::string(kGuns) + "/TutorialGuide"));
    // That is 8.5 seconds, and the guide must still be up for its text to be read. The 8 seconds
    // stepped further down carry the showcase past its end.
    engine->StepSeconds(0.5f + 0.2f * 40.0f);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this phrase.
    EXPECT_EQ(
        Get<engine::Text>(std::string(kGuns) + "/TutorialGuide/Text")->text.rfind("Brawlix ! Here you can Grab", 0), 0u)
        << "no greeting word before the name";
    engine->StepSeconds(8.0f);
    EXPECT_EQ(shop->currentGunIndex, 0);
    EXPECT_FALSE(IsActive(std::string(kGuns) + "/TutorialGuide"));
    // The back button was pressable before the showcase and the rate button was not. Checking both
    // shows that each gets its earlier state back; switching every button on at the end would fail
    // on the second.
    EXPECT_TRUE(back->interactable);
    EXPECT_FALSE(rate->interactable) << "a button locked before the showcase stays locked";
    EXPECT_EQ(PPM::GetCurrentlySelectedGun(), 0);
}
} // namespace
