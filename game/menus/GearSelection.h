#pragma once
// The gun shop panel of the menu scene: one gun at a time on the lit turntable with its information plate
// and its toggle in the gun strip, five stat bars, price and ownership; browsing, buying with game cash,
// selecting an owned gun, the skin buttons, free coins for a video, the way back, and the guided showcase
// the first-run tutorial runs. Several names speak of characters: the screen mirrors the character shop.

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "game/menus/ButtonFreeze.h"

#include <memory>
#include <utility>
#include <vector>

namespace engine
{
class AudioSource;
class Button;
class Image;
class Text;
class Toggle;
} // namespace engine

namespace game
{

struct GameData;
class InfoDialoge;
class TextTyper;
class TopBarScript;

class GearSelection : public engine::Behaviour
{
    INK_COMPONENT(GearSelection)
public:
    /// Seconds each gun stays up during the showcase.
    static constexpr float kShowcaseSeconds = 1.5f;

    int currentGunIndex = 0;
    engine::Prefab gunCamera;
    engine::Ref<engine::Transform> gunCameraIns;
    engine::Ref<engine::Transform> gunCameraViewPos;
    engine::Ref<engine::GameObject> cam;
    std::vector<engine::Ref<engine::Toggle>> gunsToggle;
    std::vector<engine::Ref<engine::GameObject>> guns;
    std::vector<engine::Ref<engine::GameObject>> gunsInfo;
    engine::Ref<engine::GameObject> rotHand;
    /// The game data asset; loaded by name when the scene leaves it empty.
    std::shared_ptr<const GameData> gameData;
    engine::Ref<engine::GameObject> lockImageOfChar;
    engine::Ref<engine::GameObject> selectCharacterButton;
    engine::Ref<engine::GameObject> purchaseCharacterButton;
    engine::Ref<engine::GameObject> tutorialGuide;
    engine::Ref<TextTyper> guideText;
    engine::Ref<engine::Image> damageImg;
    engine::Ref<engine::Image> accuracyImg;
    engine::Ref<engine::Image> fireRateImg;
    engine::Ref<engine::Image> rangeImg;
    engine::Ref<engine::Image> ammoImg;
    engine::Ref<TopBarScript> topBar;
    /// The price; its parent object is the price box.
    engine::Ref<engine::Text> gunPriceText;
    engine::Ref<engine::AudioSource> buttonAudioSource;
    engine::Ref<engine::GameObject> previousScreen;
    /// This panel; its own object when the scene names none.
    engine::Ref<engine::GameObject> gunSelectionScreen;
    engine::Ref<engine::GameObject> needCashDialoge;
    engine::Ref<InfoDialoge> infoDialoge;

    /// Stat bar fills of a gun (damage, accuracy, fire rate, range, ammo); empty for guns past the table.
    [[nodiscard]] static const float* StatsOf(int gunID);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Pays a network A or B video the facade reports watched.
    void Update() override;

    void NextCharacter();
    void PreviousCharacter();
    void SelectCharacterByIndex(int i);
    /// Stores the shown gun as the selected one; a gun the player does not own is refused.
    void SelectCharacter();
    /// Buys the shown gun with game cash; a gun already owned is refused, nothing charged.
    void BuyCharacter();
    void GetFreeCoins();
    /// Back to the screen that opened the shop, or the main menu when none did.
    void GoToPreviousScreen();
    /// Shows skin `index` on the current gun: every plate is hidden until the next change of gun.
    void SelectSkin(int index);
    void TakeMyReference(engine::GameObject* screen);
    /// Starts the guided showcase of every gun.
    void ForTurorial();
    void YesGunSelectionReward();
    void NoGunSelectionReward();
    engine::Routine showcaseCHaracter();

    static void Reflect(engine::TypeBuilder<GearSelection>& t);

private:
    void Click() const;
    void HideAllCharacters();
    /// Shows gun `index`: model, plate and toggle, a fresh camera, stats, lock and price.
    void CharacterInitialization(int index);
    void RebuildCamera();
    void UpdatePrices();
    void CheckForLocks();
    void SetCharacterStats(int gunID);
    void GrantVideoReward();
    void RefreshTopBar() const;
    [[nodiscard]] int GunCount() const { return static_cast<int>(guns.size()); }
    /// The price of a gun, or -1 when the price table has no entry for it.
    [[nodiscard]] int PriceOf(int index) const;

    ButtonFreeze showcaseFreeze; ///< the buttons the showcase holds still, with the state each had before
};

} // namespace game
