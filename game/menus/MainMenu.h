#pragma once
// Drives the main menu panel of the menu scene: decides which panel shows when the scene opens (the main
// menu, or the level selection on a return from a level), refreshes the top bar and settings, opens the
// name dialog when no name is set, offers free coins for a rewarded video, opens the outside pages and
// quits. Moving between menu screens shows one panel and hides another; it never loads a scene.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace engine
{
class AudioSource;
}

namespace game
{

class CharacterSelection;
class InfoDialoge;
class TopBarScript;

class MainMenu : public engine::Behaviour
{
    INK_COMPONENT(MainMenu)
public:
    engine::Ref<engine::AudioSource> buttonAudioSource;
    /// This panel; its own object when the scene names none.
    engine::Ref<engine::GameObject> mainMenuScreen;
    engine::Ref<engine::GameObject> levelSelection;
    /// The character selection screen (the name is kept from the game's first menus).
    engine::Ref<CharacterSelection> gearSelection;
    engine::Ref<TopBarScript> topBar;
    /// The settings panel; it is sent "Initialization" each time the main menu opens.
    engine::Ref<engine::GameObject> settings;
    engine::Ref<engine::GameObject> nameDialouge;
    engine::Ref<engine::GameObject> exitButton;
    engine::Ref<InfoDialoge> infoDialoge;

    void Awake() override;
    void OnEnable() override;
    /// Pays a main-menu video watched on networks A or B, once per raised flag.
    void Update() override;

    void GetFreeCoins();
    void YesMainMenuReward();
    void NoMainMenuReward();
    void Exit();
    void RateUs();
    /// Opens the store page of the application `s`; an identifier that is not well formed opens nothing.
    void Promotion(std::string s);
    void MoreGames();
    void OpenSocialPage();
    void ToggleObject(engine::GameObject* target);
    void OpenURL(std::string val);
    /// Bound to two buttons; they do nothing, not even the click.
    void ShowAchievements() {}
    void ShowLeaderboard() {}

    static void Reflect(engine::TypeBuilder<MainMenu>& t);

private:
    void Click() const;
    void InitializeName();
    void CheckForExitButton();
    void GrantVideoReward();
    void OpenStorePage(const std::string& packageId) const;
};

} // namespace game
