/*
 * Runs the character shop: one character at a time is on show, and currentCharacterIndex says
 * which one the stats, price, lock, select and buy code acts on. Enabling the screen starts from
 * the stored character, and each later change of view goes through CharacterInitialization, which
 * swaps the model and camera and then refreshes the panels. Browsing changes only what is shown;
 * the stored choice changes in SelectCharacter, and ownership and cash in BuyCharacter. Rewarded
 * videos report back through a flag that Update polls. The guided showcase is a coroutine that
 * steps through the same code with the scene's buttons frozen.
 */
#include "game/menus/CharacterSelection.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/fighters/Haptics.h"
#include "game/menus/DragMouseOrbit.h"
#include "game/menus/InfoDialoge.h"
#include "game/menus/MainMenu.h"
#include "game/menus/TextTyper.h"
#include "game/menus/TopBarScript.h"
#include "game/menus/VideoOffer.h"
#include "game/profile/GameData.h"
#include "game/profile/PlayerPrefsManager.h"

#include <algorithm>
#include <string>

namespace game
{

using PPM = PlayerPrefsManager;

namespace
{
void SetShown(engine::GameObject* go, bool shown)
{
    if (go != nullptr)
    {
        go->SetActive(shown);
    }
}

// An index outside the list is ignored, so callers may pass an old index, or one that the model
// list has and the name list lacks.
void SetShownAt(const std::vector<engine::Ref<engine::GameObject>>& objects, int index, bool shown)
{
    if (index >= 0 && index < static_cast<int>(objects.size()))
    {
        SetShown(objects[static_cast<std::size_t>(index)].get(), shown);
    }
}
} // namespace

// Fills in what the scene left unset: the screen falls back to this component's own object.
// PriceOf reads gameData, so it has to be in place before a character's price is shown.
void CharacterSelection::Awake()
{
    if (!charSelectionScreen)
    {
        charSelectionScreen = gameObject();
    }
    if (gameData == nullptr)
    {
        gameData = GameData::Get();
    }
}

void CharacterSelection::OnEnable()
{
    // CharacterInitialization hides just the previously current character, so any other model or
    // name left active has to be cleared first.
    HideAllCharacters();
    int stored = PPM::GetCurrentlySelectedCharacter();
    // With four characters, stored values 0 to 3 are accepted, while -1 or 4 shows character 0.
    // The fallback affects the view alone; the stored choice is not rewritten.
    if (stored < 0 || stored >= CharacterCount())
    {
        engine::DebugLog("stored character " + std::to_string(stored) + " is not in the shop; showing character 0");
        stored = 0;
    }
    CharacterInitialization(stored);
    if (TopBarScript* bar = topBar.get())
    {
        bar->Initialization();
    }
    SetShown(rotHand.get(), true);
}

void CharacterSelection::OnDisable()
{
    HideAllCharacters();
}

void CharacterSelection::Update()
{
    // The grant runs here, in the screen's own update, once the flag for this screen's video is
    // found set.
    if (VideoOffer::TakeFlag(&AdsManager::characterSelectionReward))
    {
        GrantVideoReward();
    }
}

void CharacterSelection::Click() const
{
    VideoOffer::Click(buttonAudioSource.get());
}

void CharacterSelection::HideAllCharacters()
{
    for (int i = 0; i < CharacterCount(); ++i)
    {
        SetShownAt(characters, i, false);
        SetShownAt(charNames, i, false);
    }
}

// Makes index the character on show. The old model is hidden before currentCharacterIndex is
// overwritten, because that field is the sole record of which one it was. Passing the current
// index again hides and reshows it, and still renews the camera and panels.
void CharacterSelection::CharacterInitialization(int index)
{
    SetShownAt(characters, currentCharacterIndex, false);
    SetShownAt(charNames, currentCharacterIndex, false);
    currentCharacterIndex = index;
    SetShownAt(characters, currentCharacterIndex, true);
    SetShownAt(charNames, currentCharacterIndex, true);

    // A fresh camera per character: the orbit starts again from the template's angle and distance.
    engine::Engine& e = engine::Engine::Get();
    if (engine::GameObject* old = cam.get())
    {
        e.Destroy(old);
        // Cleared at once, so that cam stays empty if no template or spawn position is set below.
        cam.reset();
    }
    if (charCamera.valid() && charCameraIns)
    {
        cam = e.Instantiate(charCamera, charCameraIns->position(), charCameraIns->rotation());
        if (engine::GameObject* created = cam.get())
        {
            if (auto* orbit = created->GetComponent<DragMouseOrbit>())
            {
                orbit->SetTarget(charCameraViewPos.get());
            }
        }
    }
    // These three come last: the lock and price steps read currentCharacterIndex, which must
    // already name the new character.
    SetCharacterStats(currentCharacterIndex);
    CheckForLocks();
    UpdatePrices();
}

void CharacterSelection::SetCharacterStats(int index)
{
    if (index < 0 || index >= 4)
    {
        return; // later characters keep the bars of the one shown before
    }
    const float* stats = kStats[index];
    // The order of the bars must match the order of the values in each kStats row, since the loop
    // below pairs them by position: stats[0] fills accuracy and stats[3] armor.
    engine::Image* bars[] = {accuracySlider.get(), HealthSlider.get(), damageSlider.get(), armorSlider.get()};
    for (int i = 0; i < 4; ++i)
    {
        if (bars[i] != nullptr)
        {
            bars[i]->fillAmount = stats[i];
        }
    }
}

// The label and the purchase both take their figure from here. An index without an entry in the
// price list, or missing game data, gives 0.
int CharacterSelection::PriceOf(int index) const
{
    if (gameData == nullptr || index < 0 || index >= static_cast<int>(gameData->characterPrices.size()))
    {
        return 0;
    }
    return gameData->characterPrices[static_cast<std::size_t>(index)];
}

void CharacterSelection::UpdatePrices()
{
    if (engine::Text* label = characterPriceText.get())
    {
        label->text = std::to_string(PriceOf(currentCharacterIndex));
    }
}

// Shows either the select button or the lock, buy button and price, never both sets. It has to run
// again whenever the character on show or its ownership changes.
void CharacterSelection::CheckForLocks()
{
    const bool isOwned = PPM::GetUnlockCharacter(currentCharacterIndex) == PPM::FlagSet;
    SetShown(selectCharacterButton.get(), isOwned);
    SetShown(lockImageOfChar.get(), !isOwned);
    SetShown(purchaseCharacterButton.get(), !isOwned);
    if (engine::Text* label = characterPriceText.get())
    {
        // The label's parent is switched rather than the label, so whatever else sits in that box
        // goes with the price.
        if (engine::Transform* box = label->transform()->parent())
        {
            box->gameObject()->SetActive(!isOwned);
        }
    }
}

void CharacterSelection::NextCharacter()
{
    Click();
    // Stops at the last character instead of wrapping: with five, index 4 gives min(5, 4) = 4. The
    // inner max keeps the result at 0 when the list is empty, where the count minus one would be
    // -1.
    CharacterInitialization(std::min(currentCharacterIndex + 1, std::max(CharacterCount() - 1, 0)));
}

void CharacterSelection::PreviousCharacter()
{
    Click();
    CharacterInitialization(std::max(currentCharacterIndex - 1, 0));
}

void CharacterSelection::SelectCharacterByIndex(int i)
{
    Click();
    CharacterInitialization(i);
}

void CharacterSelection::SelectCharacter()
{
    Click();
    // Ownership is checked here as well as in CheckForLocks, so the rule does not depend on the
    // button being hidden.
    if (PPM::GetUnlockCharacter(currentCharacterIndex) != PPM::FlagSet)
    {
        engine::DebugLog("character " + std::to_string(currentCharacterIndex) + " is not owned; not selected");
        return;
    }
    // One character also needs story progress: even when owned, it is refused up to and including
    // kLateCharacterLevel and accepted from the next level on. The stored choice stays as it was.
    if (currentCharacterIndex == kLateCharacter && PPM::GetCurrentLevelOfStoryOne() <= kLateCharacterLevel)
    {
        if (InfoDialoge* dialog = infoDialoge.get())
        {
            dialog->ShowInformation(kLateCharacterMessage);
        }
        return;
    }
    PPM::SetCurrentlySelectedCharacter(currentCharacterIndex);
}

// Checks ownership first, then cash, and changes the profile only when both pass. Buying does not
// select the character; that remains a separate press.
void CharacterSelection::BuyCharacter()
{
    Click();
    if (PPM::GetUnlockCharacter(currentCharacterIndex) == PPM::FlagSet)
    {
        engine::DebugLog("character " + std::to_string(currentCharacterIndex) + " is already owned; nothing charged");
        return;
    }
    const int price = PriceOf(currentCharacterIndex);
    // Cash equal to the price is enough: 500 against a price of 500 goes on, 499 opens the dialog.
    if (PPM::GetCash() < price)
    {
        SetShown(needCashDialoge.get(), true);
        Haptics::Vibrate(); // honours the vibration switch of the settings
        return;
    }
    {
        // Ownership and payment land together or not at all.
        engine::PrefsBatch batch;
        PPM::SetUnlockCharacter(currentCharacterIndex, PPM::FlagSet);
        PPM::DeductCash(price);
    }
    // The batch's scope has closed by now, so the buttons and the top bar are refreshed after both
    // changes have been made.
    CheckForLocks();
    if (TopBarScript* bar = topBar.get())
    {
        bar->Initialization();
    }
}

void CharacterSelection::GetFreeCoins()
{
    Click();
    // A false result means no video was started, so the player is told at once. Otherwise the
    // coins wait for the flag that Update polls.
    if (!VideoOffer::Show(VideoOffer::kCharacterSelectionCoins, &AdsManager::ShowRewardedVideoCForCharacterSelectCoins))
    {
        NoCharacterSelectionReward();
    }
}

// Shared by the polled flag and the YesCharacterSelectionReward operation. The need-cash dialog is
// closed first, as the player may have come from it.
void CharacterSelection::GrantVideoReward()
{
    SetShown(needCashDialoge.get(), false);
    VideoOffer::GrantCoins(infoDialoge.get(), topBar.get());
}

void CharacterSelection::YesCharacterSelectionReward()
{
    GrantVideoReward();
}

void CharacterSelection::NoCharacterSelectionReward()
{
    SetShown(needCashDialoge.get(), false);
    VideoOffer::SayNoVideo(infoDialoge.get());
}

void CharacterSelection::TakeMyReference(engine::GameObject* screen)
{
    previousScreen = screen;
}

void CharacterSelection::GoToPreviousScreen()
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
    // The reference to return to is resolved before this screen is hidden, and this screen is
    // hidden before the other is shown.
    SetShown(charSelectionScreen.get(), false);
    SetShown(back, true);
}

void CharacterSelection::ForTurorial()
{
    StartCoroutine(showcaseCHaracter(), "showcaseCHaracter");
}

// Walks through the characters on a timer, then returns to character 0. Each wait hands control
// back to the engine, so the guide text and the camera keep running between steps. Five characters
// take five times kShowcaseSeconds.
engine::Routine CharacterSelection::showcaseCHaracter()
{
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
        guide->StartTexting("Hello " + PPM::GetPlayerName() + " ! Here you can Select your Character.");
    }
    for (int i = 0; i < CharacterCount(); ++i)
    {
        // Called directly, so the frozen buttons do not stop it. The lock refresh inside switches
        // objects on and off but leaves interactable alone, so the freeze holds from step to step.
        SelectCharacterByIndex(i);
        co_await engine::WaitSeconds(kShowcaseSeconds);
    }
    CharacterInitialization(0);
    SetShown(tutorialGuide.get(), false);
    if (TextTyper* guide = guideText.get())
    {
        guide->Stop();
    }
    // Comes last, so the player cannot press anything until the view has settled on character 0
    // and the guide is gone.
    showcaseFreeze.Restore();
}

void CharacterSelection::Reflect(engine::TypeBuilder<CharacterSelection>& t)
{
    using C = CharacterSelection;
    // The registered names are strings written apart from the members, so renaming a member does
    // not rename its entry. The run-time members cam, gameData and showcaseFreeze are not
    // registered.
    t.Field("topBar", &C::topBar)
        .Field("charCamera", &C::charCamera)
        .Field("charCameraIns", &C::charCameraIns)
        .Field("charCameraViewPos", &C::charCameraViewPos)
        .Field("characters", &C::characters)
        .Field("charNames", &C::charNames)
        .Field("currentCharacterIndex", &C::currentCharacterIndex)
        .Field("characterPriceText", &C::characterPriceText)
        .Field("lockImageOfChar", &C::lockImageOfChar)
        .Field("selectCharacterButton", &C::selectCharacterButton)
        .Field("purchaseCharacterButton", &C::purchaseCharacterButton)
        .Field("rotHand", &C::rotHand)
        .Field("tutorialGuide", &C::tutorialGuide)
        .Field("guideText", &C::guideText)
        .Field("accuracySlider", &C::accuracySlider)
        .Field("HealthSlider", &C::HealthSlider)
        .Field("damageSlider", &C::damageSlider)
        .Field("armorSlider", &C::armorSlider)
        .Field("buttonAudioSource", &C::buttonAudioSource)
        .Field("needCashDialoge", &C::needCashDialoge)
        .Field("infoDialoge", &C::infoDialoge)
        .Field("previousScreen", &C::previousScreen)
        .Field("charSelectionScreen", &C::charSelectionScreen);
    t.Operation("NextCharacter", &C::NextCharacter)
        .Operation("PreviousCharacter", &C::PreviousCharacter)
        .Operation("SelectCharacterByIndex", &C::SelectCharacterByIndex)
        .Operation("SelectCharacter", &C::SelectCharacter)
        .Operation("BuyCharacter", &C::BuyCharacter)
        .Operation("GetFreeCoins", &C::GetFreeCoins)
        .Operation("GoToPreviousScreen", &C::GoToPreviousScreen)
        .Operation("TakeMyReference", &C::TakeMyReference)
        .Operation("ForTurorial", &C::ForTurorial)
        .Operation("YesCharacterSelectionReward", &C::YesCharacterSelectionReward)
        .Operation("NoCharacterSelectionReward", &C::NoCharacterSelectionReward);
}

INK_REGISTER_COMPONENT(CharacterSelection)

} // namespace game
