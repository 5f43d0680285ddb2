#pragma once
// The first-run guide of the main menu: on a profile that has not finished it, only the character button
// works, then only the weapon button, then the whole menu; each of the two buttons runs its shop's guided
// showcase. Once the last step is reached the profile remembers it and the guide never shows again.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace engine
{
class Button;
}

namespace game
{

class CharacterSelection;
class GearSelection;

class Tutorial : public engine::Behaviour
{
    INK_COMPONENT(Tutorial)
public:
    /// Step of the guide: 0 character button, 1 weapon button, 2 the whole menu. Lives in memory only.
    int tutCounter = 0;
    std::vector<engine::Ref<engine::Button>> allButtons;
    std::vector<engine::Ref<engine::GameObject>> extrasToHide;
    engine::Ref<CharacterSelection> charSel;
    engine::Ref<engine::Button> characterButton;
    engine::Ref<engine::GameObject> characterButtonExtra;
    engine::Ref<engine::GameObject> characterNotify;
    engine::Ref<GearSelection> gearSel;
    engine::Ref<engine::Button> weaponButton;
    engine::Ref<engine::GameObject> weaponButtonExtra;
    engine::Ref<engine::GameObject> weaponNotify;

    static constexpr int kCharacterStep = 0;
    static constexpr int kWeaponStep = 1;
    static constexpr int kDoneStep = 2;

    /// The main menu shows again after each showcase: the next step is shown then.
    void OnEnable() override;
    /// Shows the current step unless the guide is done.
    void Init();
    /// Character button: from the character step only, runs the character showcase and moves on.
    void OnSelectCharacters();
    /// Weapon button: from the weapon step only, runs the gun showcase and moves on.
    void OnSelectGears();

    static void Reflect(engine::TypeBuilder<Tutorial>& t);

private:
    void LockAll();
    void UnlockAll();
};

} // namespace game
