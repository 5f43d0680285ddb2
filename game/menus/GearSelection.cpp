/*
 * Runs the gun shop: browsing, buying, selecting, free coins and a guided tour.
 * CharacterInitialization is the centre of it; the browsing calls go through it to change the
 * shown gun, and it brings the model, info panel, toggle, camera, stat bars, lock display and
 * price into line with currentGunIndex. That index is only what is on show. The gun chosen for
 * play and the owned guns live in the player's profile, which is read anew whenever ownership
 * matters.
 */
#include "game/menus/GearSelection.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/fighters/Haptics.h"
#include "game/menus/DragMouseOrbit.h"
#include "game/menus/GunSkins.h"
#include "game/menus/InfoDialoge.h"
#include "game/menus/MainMenu.h"
#include "game/menus/TextTyper.h"
#include "game/menus/TopBarScript.h"
#include "game/menus/VideoOffer.h"
#include "game/profile/GameData.h"
#include "game/profile/PlayerPrefsManager.h"

#include <array>
#include <string>

namespace game
{

using PPM = PlayerPrefsManager;

namespace
{
// Stat bar fills by gun index: damage, accuracy, fire rate, range, ammo.
constexpr std::array<std::array<float, 5>, 4> kGunStats = {{
    {0.7f, 0.75f, 0.4f, 0.5f, 0.5f},
    {0.85f, 0.85f, 0.5f, 0.7f, 0.6f},
    {0.6f, 0.7f, 0.85f, 0.6f, 0.8f},
    {0.7f, 0.7f, 1.0f, 0.8f, 1.0f},
}};

// Accepts null, so callers can pass optional scene references without checking them.
void SetShown(engine::GameObject* go, bool shown)
{
    if (go != nullptr)
    {
        go->SetActive(shown);
    }
}

// An index outside the list is ignored, which lets guns and gunsInfo differ in length.
void SetShownAt(const std::vector<engine::Ref<engine::GameObject>>& objects, int index, bool shown)
{
    if (index >= 0 && index < static_cast<int>(objects.size()))
    {
        SetShown(objects[static_cast<std::size_t>(index)].get(), shown);
    }
}

void SetFill(const engine::Ref<engine::Image>& image, float fill)
{
    if (engine::Image* bar = image.get())
    {
        bar->fillAmount = fill;
    }
}
} // namespace

// Returns the five fills of a gun, or null outside 0..3, so callers must test the result. The
// pointer leads into a constant table and stays valid.
const float* GearSelection::StatsOf(int gunID)
{
    if (gunID < 0 || gunID >= static_cast<int>(kGunStats.size()))
    {
        return nullptr;
    }
    return kGunStats[static_cast<std::size_t>(gunID)].data();
}

void GearSelection::Awake()
{
    // What the scene has already set is kept; only empty references are filled in.
    if (!gunSelectionScreen)
    {
        gunSelectionScreen = gameObject();
    }
    if (gameData == nullptr)
    {
        gameData = GameData::Get();
    }
}

void GearSelection::OnEnable()
{
    // CharacterInitialization hides only the gun shown before it, so any other model left active
    // has to be cleared first.
    HideAllCharacters();
    int stored = PPM::GetCurrentlySelectedGun();
    // A stored index beyond the list falls back to gun 0 for display only; the profile keeps its
    // value.
    if (stored < 0 || stored >= GunCount())
    {
        engine::DebugLog("stored gun " + std::to_string(stored) + " is not in the shop; showing gun 0");
        stored = 0;
    }
    CharacterInitialization(stored);
    RefreshTopBar();
    SetShown(rotHand.get(), true);
}

void GearSelection::OnDisable()
{
    HideAllCharacters();
}

void GearSelection::Update()
{
    // Polled each frame, because the end of a video is reported through a flag. The payment takes
    // the same path as YesGunSelectionReward.
    if (VideoOffer::TakeFlag(&AdsManager::gunSelectionReward))
    {
        GrantVideoReward();
    }
}

void GearSelection::Click() const
{
    if (engine::AudioSource* source = buttonAudioSource.get())
    {
        source->Play();
    }
}

void GearSelection::HideAllCharacters()
{
    for (int i = 0; i < GunCount(); ++i)
    {
        SetShownAt(guns, i, false);
        SetShownAt(gunsInfo, i, false);
    }
}

void GearSelection::CharacterInitialization(int index)
{
    // The old gun must be hidden while currentGunIndex still names it. If the index does not
    // change, the same gun is hidden and shown again.
    SetShownAt(guns, currentGunIndex, false);
    SetShownAt(gunsInfo, currentGunIndex, false);
    currentGunIndex = index;
    SetShownAt(guns, currentGunIndex, true);
    SetShownAt(gunsInfo, currentGunIndex, true);
    if (currentGunIndex >= 0 && currentGunIndex < static_cast<int>(gunsToggle.size()))
    {
        if (engine::Toggle* toggle = gunsToggle[static_cast<std::size_t>(currentGunIndex)].get())
        {
            // Without notifying: the strip's bindings would call back into this very change.
            toggle->SetIsOnWithoutNotify(true);
        }
    }
    RebuildCamera();
    // These steps run after the index is set, since the lock display and the price read
    // currentGunIndex themselves.
    SetCharacterStats(currentGunIndex);
    CheckForLocks();
    UpdatePrices();
}

void GearSelection::RebuildCamera()
{
    // A fresh camera per gun: the orbit starts again from the template's angle and distance.
    engine::Engine& e = engine::Engine::Get();
    // The old camera goes even when no new one can be made; resetting cam keeps it from naming a
    // destroyed object.
    if (engine::GameObject* old = cam.get())
    {
        e.Destroy(old);
        cam.reset();
    }
    if (gunCamera.valid() && gunCameraIns)
    {
        cam = e.Instantiate(gunCamera, gunCameraIns->position(), gunCameraIns->rotation());
        if (engine::GameObject* created = cam.get())
        {
            if (auto* orbit = created->GetComponent<DragMouseOrbit>())
            {
                // DragMouseOrbit does nothing without a target, so a camera that misses this call
                // would ignore drags.
                orbit->SetTarget(gunCameraViewPos.get());
            }
        }
    }
}

void GearSelection::SetCharacterStats(int gunID)
{
    const float* stats = StatsOf(gunID);
    if (stats == nullptr)
    {
        return; // past the table the bars keep the gun shown before
    }
    // The order of the indexes must match the columns of kGunStats.
    SetFill(damageImg, stats[0]);
    SetFill(accuracyImg, stats[1]);
    SetFill(fireRateImg, stats[2]);
    SetFill(rangeImg, stats[3]);
    SetFill(ammoImg, stats[4]);
}

// Gives -1 when there is no game data or the list has no entry for the index. Zero is a real
// price, so callers test for below zero.
int GearSelection::PriceOf(int index) const
{
    if (gameData == nullptr || index < 0 || index >= static_cast<int>(gameData->gunPrice.size()))
    {
        return -1;
    }
    return gameData->gunPrice[static_cast<std::size_t>(index)];
}

void GearSelection::UpdatePrices()
{
    if (engine::Text* label = gunPriceText.get())
    {
        const int price = PriceOf(currentGunIndex);
        // A gun without a price shows an empty label instead of -1.
        label->text = price >= 0 ? std::to_string(price) : "";
    }
}

void GearSelection::CheckForLocks()
{
    // Any stored value other than FlagSet counts as not owned. The select button shows for owned
    // guns; the lock, the buy button and the price box show for the others.
    const bool owned = PPM::GetUnlockGun(currentGunIndex) == PPM::FlagSet;
    SetShown(selectCharacterButton.get(), owned);
    SetShown(lockImageOfChar.get(), !owned);
    SetShown(purchaseCharacterButton.get(), !owned);
    if (engine::Text* label = gunPriceText.get())
    {
        // The price box is found as the label's parent, so moving the label in the scene changes
        // which object is hidden.
        if (engine::Transform* box = label->transform()->parent())
        {
            SetShown(box->gameObject(), !owned);
        }
    }
}

void GearSelection::RefreshTopBar() const
{
    if (TopBarScript* bar = topBar.get())
    {
        bar->Initialization();
    }
}

void GearSelection::NextCharacter()
{
    Click();
    // Browsing stops at the ends and does not wrap: with 4 guns, index 3 stays 3. The gun is still
    // set up again, with a fresh camera.
    CharacterInitialization(currentGunIndex < GunCount() - 1 ? currentGunIndex + 1 : currentGunIndex);
}

void GearSelection::PreviousCharacter()
{
    Click();
    CharacterInitialization(currentGunIndex > 0 ? currentGunIndex - 1 : currentGunIndex);
}

void GearSelection::SelectCharacterByIndex(int i)
{
    Click();
    // Checked before CharacterInitialization, which stores its index without a range check of its
    // own.
    if (i < 0 || i >= GunCount())
    {
        engine::DebugLog("no gun " + std::to_string(i) + " in the shop");
        return;
    }
    CharacterInitialization(i);
}

void GearSelection::SelectCharacter()
{
    Click();
    // Ownership is checked here as well as in the button display, so a call from elsewhere cannot
    // select a locked gun.
    if (PPM::GetUnlockGun(currentGunIndex) != PPM::FlagSet)
    {
        engine::DebugLog("gun " + std::to_string(currentGunIndex) + " is not owned; not selected");
        return;
    }
    PPM::SetCurrentlySelectedGun(currentGunIndex);
}

void GearSelection::BuyCharacter()
{
    Click();
    // Ownership, price and cash are all tested before anything is written, so a refusal leaves the
    // profile as it was.
    if (PPM::GetUnlockGun(currentGunIndex) == PPM::FlagSet)
    {
        engine::DebugLog("gun " + std::to_string(currentGunIndex) + " is already owned; nothing charged");
        return;
    }
    const int price = PriceOf(currentGunIndex);
    if (price < 0)
    {
        engine::DebugLog("gun " + std::to_string(currentGunIndex) + " has no price; not sold");
        return;
    }
    // Cash equal to the price is enough: 500 buys a gun that costs 500.
    if (PPM::GetCash() < price)
    {
        SetShown(needCashDialoge.get(), true);
        Haptics::Vibrate();
        return;
    }
    {
        // Ownership and payment land together or not at all.
        engine::PrefsBatch batch;
        PPM::SetUnlockGun(currentGunIndex, PPM::FlagSet);
        PPM::DeductCash(price);
    }
    // The batch's scope has ended by now, so the lock display and the top bar are refreshed after
    // both writes.
    CheckForLocks();
    RefreshTopBar();
}

void GearSelection::GetFreeCoins()
{
    Click();
    // A successful Show pays nothing here; the coins come later through GrantVideoReward. A failed
    // one goes straight to the no-video message.
    if (!VideoOffer::Show(VideoOffer::kGunSelectionCoins, &AdsManager::ShowRewardedVideoCForGunSelectCoins))
    {
        NoGunSelectionReward();
    }
}

void GearSelection::GrantVideoReward()
{
    // Closes the dialog that BuyCharacter opens when cash is short, then leaves coins, message and
    // top bar to the shared helper.
    SetShown(needCashDialoge.get(), false);
    VideoOffer::GrantCoins(infoDialoge.get(), topBar.get());
}

void GearSelection::YesGunSelectionReward()
{
    GrantVideoReward();
}

void GearSelection::NoGunSelectionReward()
{
    SetShown(needCashDialoge.get(), false);
    if (InfoDialoge* dialog = infoDialoge.get())
    {
        dialog->ShowInformation(VideoOffer::kNoVideoMessage);
    }
}

void GearSelection::GoToPreviousScreen()
{
    engine::GameObject* back = previousScreen.get();
    if (back == nullptr)
    {
        // Opened without a screen to return to: the main menu is the way out.
        if (auto* menu = engine::FindObjectOfType<MainMenu>(true))
        {
            back = menu->gameObject();
        }
    }
    SetShown(gunSelectionScreen.get(), false);
    SetShown(back, true);
}

void GearSelection::SelectSkin(int index)
{
    // Hides the info panels along with the models, then shows only the current model. Its panel
    // stays hidden until CharacterInitialization runs again.
    HideAllCharacters();
    SetShownAt(guns, currentGunIndex, true);
    if (currentGunIndex >= 0 && currentGunIndex < GunCount())
    {
        if (engine::GameObject* model = guns[static_cast<std::size_t>(currentGunIndex)].get())
        {
            // The skins component may sit on a child of the model; a gun without one keeps its
            // look.
            if (auto* skins = model->GetComponentInChildren<GunSkins>(true))
            {
                skins->ActiveGun(index);
            }
        }
    }
}

void GearSelection::TakeMyReference(engine::GameObject* screen)
{
    // The screen that opens the shop passes itself in, and GoToPreviousScreen shows it again.
    // Passing null makes the main menu the way back.
    previousScreen = screen;
}

void GearSelection::ForTurorial()
{
    StartCoroutine(showcaseCHaracter(), "showcaseCHaracter");
}

engine::Routine GearSelection::showcaseCHaracter()
{
    // Freezing comes first so that Restore, at the end, brings back the button states from before
    // the tour.
    showcaseFreeze.FreezeAll();
    if (engine::GameObject* buy = purchaseCharacterButton.get())
    {
        if (auto* button = buy->GetComponent<engine::Button>())
        {
            button->interactable = false; // already remembered above with the scene's other buttons
        }
    }
    SetShown(tutorialGuide.get(), true);
    if (TextTyper* guide = guideText.get())
    {
        guide->StartTexting(PPM::GetPlayerName() + " ! Here you can Grab your favourite Weapon");
    }
    // Goes through the public browsing call, so each step also plays the click. With 4 guns the
    // tour lasts four waits.
    for (int i = 0; i < GunCount(); ++i)
    {
        SelectCharacterByIndex(i);
        co_await engine::WaitSeconds(kShowcaseSeconds);
    }
    // Ends on gun 0 whichever gun is stored for play; the tour does not change the stored choice.
    CharacterInitialization(0);
    SetShown(tutorialGuide.get(), false);
    if (TextTyper* guide = guideText.get())
    {
        guide->Stop();
    }
    showcaseFreeze.Restore();
}

void GearSelection::Reflect(engine::TypeBuilder<GearSelection>& t)
{
    using G = GearSelection;
    // The strings are the names these members are registered under, so a rename here must be
    // matched wherever the name is used. The gameData member is not registered; Awake fills it.
    t.Field("currentGunIndex", &G::currentGunIndex)
        .Field("gunCamera", &G::gunCamera)
        .Field("gunCameraIns", &G::gunCameraIns)
        .Field("gunCameraViewPos", &G::gunCameraViewPos)
        .Field("cam", &G::cam)
        .Field("gunsToggle", &G::gunsToggle)
        .Field("guns", &G::guns)
        .Field("gunsInfo", &G::gunsInfo)
        .Field("rotHand", &G::rotHand)
        .Field("lockImageOfChar", &G::lockImageOfChar)
        .Field("selectCharacterButton", &G::selectCharacterButton)
        .Field("purchaseCharacterButton", &G::purchaseCharacterButton)
        .Field("tutorialGuide", &G::tutorialGuide)
        .Field("guideText", &G::guideText)
        .Field("damageImg", &G::damageImg)
        .Field("accuracyImg", &G::accuracyImg)
        .Field("fireRateImg", &G::fireRateImg)
        .Field("rangeImg", &G::rangeImg)
        .Field("ammoImg", &G::ammoImg)
        .Field("topBar", &G::topBar)
        .Field("gunPriceText", &G::gunPriceText)
        .Field("buttonAudioSource", &G::buttonAudioSource)
        .Field("previousScreen", &G::previousScreen)
        .Field("gunSelectionScreen", &G::gunSelectionScreen)
        .Field("needCashDialoge", &G::needCashDialoge)
        .Field("infoDialoge", &G::infoDialoge)
        .Operation("NextCharacter", &G::NextCharacter)
        .Operation("PreviousCharacter", &G::PreviousCharacter)
        .Operation("SelectCharacterByIndex", &G::SelectCharacterByIndex)
        .Operation("SelectCharacter", &G::SelectCharacter)
        .Operation("BuyCharacter", &G::BuyCharacter)
        .Operation("GetFreeCoins", &G::GetFreeCoins)
        .Operation("GoToPreviousScreen", &G::GoToPreviousScreen)
        .Operation("SelectSkin", &G::SelectSkin)
        .Operation("TakeMyReference", &G::TakeMyReference)
        .Operation("ForTurorial", &G::ForTurorial)
        .Operation("YesGunSelectionReward", &G::YesGunSelectionReward)
        .Operation("NoGunSelectionReward", &G::NoGunSelectionReward);
}

INK_REGISTER_COMPONENT(GearSelection)

} // namespace game
