/*
 * Runs a three-step guide driven by tutCounter. Init draws the current step, while the two
 * OnSelect handlers start a shop's showcase and advance the counter without redrawing; the new
 * step appears when Init next runs, normally as the menu is enabled again. Just the finished state
 * is stored, so a guide left halfway starts over at the character step with a new component.
 */
#include "game/menus/Tutorial.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/menus/CharacterSelection.h"
#include "game/menus/GearSelection.h"
#include "game/profile/PlayerPrefsManager.h"

namespace game
{
namespace
{
using PPM = PlayerPrefsManager;

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown)
{
    if (go)
    {
        go->SetActive(shown);
    }
}

void SetInteractable(const engine::Ref<engine::Button>& button, bool interactable)
{
    if (button)
    {
        button->interactable = interactable;
    }
}

bool IsDone()
{
    return PPM::GetTutorials() == PPM::FlagSet;
}
} // namespace

void Tutorial::Reflect(engine::TypeBuilder<Tutorial>& t)
{
    t.Field("tutCounter", &Tutorial::tutCounter)
        .Field("allButtons", &Tutorial::allButtons)
        .Field("extrasToHide", &Tutorial::extrasToHide)
        .Field("charSel", &Tutorial::charSel)
        .Field("characterButton", &Tutorial::characterButton)
        .Field("characterButtonExtra", &Tutorial::characterButtonExtra)
        .Field("characterNotify", &Tutorial::characterNotify)
        .Field("gearSel", &Tutorial::gearSel)
        .Field("weaponButton", &Tutorial::weaponButton)
        .Field("weaponButtonExtra", &Tutorial::weaponButtonExtra)
        .Field("weaponNotify", &Tutorial::weaponNotify)
        .Operation("Init", &Tutorial::Init)
        .Operation("OnSelectCharacters", &Tutorial::OnSelectCharacters)
        .Operation("OnSelectGears", &Tutorial::OnSelectGears);
}

void Tutorial::OnEnable()
{
    Init();
}

void Tutorial::Init()
{
    // Once finished, the buttons and markers are left exactly as the scene has them.
    if (IsDone())
    {
        return;
    }
    switch (tutCounter)
    {
    case kCharacterStep:
        // Locking comes first and the step's own button is enabled afterwards; reversed, LockAll
        // would disable that button again if it is listed in allButtons. The same holds for the
        // extra object and extrasToHide.
        LockAll();
        SetInteractable(characterButton, true);
        SetShown(characterButtonExtra, true);
        SetShown(characterNotify, true);
        SetShown(weaponNotify, false);
        break;
    case kWeaponStep:
        LockAll();
        SetInteractable(weaponButton, true);
        SetShown(weaponButtonExtra, true);
        SetShown(characterNotify, false);
        SetShown(weaponNotify, true);
        break;
    case kDoneStep:
        // Undoes the locks that the earlier steps left on these same objects.
        UnlockAll();
        SetShown(characterNotify, false);
        SetShown(weaponNotify, false);
        // Stored when the whole menu is shown, not when the weapon button is pressed, so quitting
        // during the weapon showcase leaves the guide unfinished.
        PPM::SetTutorials(PPM::FlagSet);
        break;
    default:
        break;
    }
}

void Tutorial::OnSelectCharacters()
{
    // Only from its own step: pressing it again later must not skip the weapon step.
    if (IsDone() || tutCounter != kCharacterStep)
    {
        return;
    }
    if (CharacterSelection* shop = charSel.get())
    {
        shop->ForTurorial();
    }
    // Advances even when no shop is assigned, so a missing reference cannot hold the guide at this
    // step.
    ++tutCounter;
}

void Tutorial::OnSelectGears()
{
    // Pressed during the character step, this does nothing, which keeps the steps in order.
    if (IsDone() || tutCounter != kWeaponStep)
    {
        return;
    }
    if (GearSelection* shop = gearSel.get())
    {
        shop->ForTurorial();
    }
    ++tutCounter;
}

void Tutorial::LockAll()
{
    for (const auto& button : allButtons)
    {
        SetInteractable(button, false);
    }
    for (const auto& extra : extrasToHide)
    {
        SetShown(extra, false);
    }
}

void Tutorial::UnlockAll()
{
    for (const auto& button : allButtons)
    {
        SetInteractable(button, true);
    }
    for (const auto& extra : extrasToHide)
    {
        SetShown(extra, true);
    }
}

INK_REGISTER_COMPONENT(Tutorial)

} // namespace game
