#pragma once
// Drives the character shop: one playable character at a time on a lit turntable with its name plate, four
// stat bars, its price and whether the player owns it; browsing, buying with cash, selecting an owned
// character for play (the level spawns the selected one), free coins for a video, the way back to the
// screen that opened it, and the guided showcase the menu tutorial runs once.

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "game/menus/ButtonFreeze.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine
{
class AudioSource;
class Button;
class Image;
class Text;
} // namespace engine

namespace game
{

struct GameData;
class InfoDialoge;
class TextTyper;
class TopBarScript;

class CharacterSelection : public engine::Behaviour
{
    INK_COMPONENT(CharacterSelection)
public:
    /// The character that only opens after Story One's tenth level.
    static constexpr int kLateCharacter = 4;
    /// Story One's current level must be above this for kLateCharacter to be selected.
    static constexpr int kLateCharacterLevel = 9;
    static constexpr const char* kLateCharacterMessage =
        "You need to Play 10 levels of Story 1 to play with this character.";
    /// Seconds each character stays up during the showcase.
    static constexpr float kShowcaseSeconds = 1.5f;

    /// The game data asset; loaded by name when the scene leaves it empty.
    std::shared_ptr<const GameData> gameData;
    engine::Ref<TopBarScript> topBar;
    engine::Prefab charCamera;
    engine::Ref<engine::Transform> charCameraIns;
    engine::Ref<engine::Transform> charCameraViewPos;
    engine::Ref<engine::GameObject> cam;
    std::vector<engine::Ref<engine::GameObject>> characters;
    std::vector<engine::Ref<engine::GameObject>> charNames;
    int currentCharacterIndex = 0;
    /// The price; its parent object is the price box.
    engine::Ref<engine::Text> characterPriceText;
    engine::Ref<engine::GameObject> lockImageOfChar;
    engine::Ref<engine::GameObject> selectCharacterButton;
    engine::Ref<engine::GameObject> purchaseCharacterButton;
    engine::Ref<engine::GameObject> rotHand;
    engine::Ref<engine::GameObject> tutorialGuide;
    engine::Ref<TextTyper> guideText;
    engine::Ref<engine::Image> accuracySlider;
    engine::Ref<engine::Image> HealthSlider;
    engine::Ref<engine::Image> damageSlider;
    engine::Ref<engine::Image> armorSlider;
    engine::Ref<engine::AudioSource> buttonAudioSource;
    engine::Ref<engine::GameObject> needCashDialoge;
    engine::Ref<InfoDialoge> infoDialoge;
    engine::Ref<engine::GameObject> previousScreen;
    /// This panel; its own object when the scene names none.
    engine::Ref<engine::GameObject> charSelectionScreen;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Pays a character-selection video watched on networks A or B, once per raised flag.
    void Update() override;

    void NextCharacter();
    void PreviousCharacter();
    void SelectCharacterByIndex(int i);
    /// Stores the shown character for play; refused for a character the player does not own.
    void SelectCharacter();
    /// Buys the shown character with cash; refused for one the player already owns.
    void BuyCharacter();
    void GetFreeCoins();
    void GoToPreviousScreen();
    void TakeMyReference(engine::GameObject* screen);
    /// Starts the guided showcase of every character.
    void ForTurorial();
    void YesCharacterSelectionReward();
    void NoCharacterSelectionReward();

    /// Stat bar fills (accuracy, health, damage, armor) of the first four characters.
    static constexpr float kStats[4][4] = {
        {0.5f, 0.6f, 0.55f, 0.6f}, {0.6f, 0.7f, 0.65f, 0.7f}, {0.7f, 0.8f, 0.8f, 0.75f}, {0.8f, 1.0f, 0.9f, 0.9f}};

    static void Reflect(engine::TypeBuilder<CharacterSelection>& t);

private:
    void Click() const;
    void HideAllCharacters();
    /// Shows character `index`: model, name plate, a fresh camera, stats, lock display and price.
    void CharacterInitialization(int index);
    void UpdatePrices();
    void CheckForLocks();
    void SetCharacterStats(int index);
    void GrantVideoReward();
    [[nodiscard]] int PriceOf(int index) const;
    [[nodiscard]] int CharacterCount() const { return static_cast<int>(characters.size()); }
    engine::Routine showcaseCHaracter();

    /// The buttons the showcase holds still, with the state each had before.
    ButtonFreeze showcaseFreeze;
};

} // namespace game
