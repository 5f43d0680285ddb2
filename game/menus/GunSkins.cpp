/*
 * Keeps one skin variant of a gun model visible and ties that choice to the skin number in the
 * profile. Enabling the object reads the stored number and displays it without writing; ActiveGun
 * displays a new number and then writes it. Both check the range first and then go through Show,
 * which does the switching.
 */
#include "game/menus/GunSkins.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/profile/PlayerPrefsManager.h"

#include <string>

namespace game
{

void GunSkins::Reflect(engine::TypeBuilder<GunSkins>& t)
{
    t.Field("guns", &GunSkins::guns).Field("counter", &GunSkins::counter).Operation("ActiveGun", &GunSkins::ActiveGun);
}

void GunSkins::OnEnable()
{
    int stored = PlayerPrefsManager::GetCurrentlySelectedSkinPref();
    if (stored < 0 || stored >= static_cast<int>(guns.size()))
    {
        engine::DebugLog(gameObject()->Path() + ": stored skin " + std::to_string(stored) + " is not one of " +
                         std::to_string(guns.size()) + " variants; showing skin 0");
        // Only the local copy is corrected; the profile keeps its number. With an empty list, 0
        // still reaches Show, whose own bound check then activates nothing.
        stored = 0;
    }
    // Opening the shop shows what the player chose last time; it never resets the choice.
    Show(stored);
}

void GunSkins::ActiveGun(int index)
{
    if (index < 0 || index >= static_cast<int>(guns.size()))
    {
        engine::DebugLog(gameObject()->Path() + ": no skin " + std::to_string(index) + " among " +
                         std::to_string(guns.size()) + " variants");
        return;
    }
    Show(index);
    PlayerPrefsManager::SetCurrentlySelectedSkinPref(index);
}

void GunSkins::Show(int index)
{
    counter = index;
    for (const auto& variant : guns)
    {
        if (variant)
        {
            variant->SetActive(false);
        }
    }
    if (index < static_cast<int>(guns.size()) && guns[static_cast<std::size_t>(index)])
    {
        guns[static_cast<std::size_t>(index)]->SetActive(true);
    }
}

INK_REGISTER_COMPONENT(GunSkins)

} // namespace game
