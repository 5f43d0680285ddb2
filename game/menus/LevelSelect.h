#pragma once
// Drives the level selection panel: game mode (story or survival), story page with its level buttons and
// lock markers, the difficulty page, and the level chosen, which is stored in the profile before the
// story's level scene loads behind the loading panel. Also opens the character shop and offers free coins.

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class AudioSource;
class Image;
class Text;
class Toggle;
} // namespace engine

namespace game
{

class CharacterSelection;
class InfoDialoge;
class LevelObjective;
class TopBarScript;

class LevelSelect : public engine::Behaviour
{
    INK_COMPONENT(LevelSelect)
public:
    /// Seconds the difficulty page stays up after a choice, its toggles locked meanwhile.
    static constexpr float kDifficultyWait = 0.6f;
    /// Which child of a level button is its lock marker, per story.
    static constexpr int kStoryOneLockChild = 1;
    static constexpr int kStoryTwoLockChild = 0;

    /// This panel; its own object when the scene names none.
    engine::Ref<engine::GameObject> levelSelectionScreen;
    engine::Ref<game::CharacterSelection> gearSelection;
    engine::Ref<engine::GameObject> modeSelection;
    engine::Ref<engine::GameObject> storyOne;
    engine::Ref<engine::GameObject> storyTwo;
    std::vector<engine::Ref<engine::GameObject>> levelsOfStoryOne;
    std::vector<engine::Ref<engine::GameObject>> levelsOfStoryTwo;
    /// The level number last chosen with LoadLevel.
    int levelCounter = 0;
    engine::Ref<TopBarScript> topBar;
    engine::Ref<engine::GameObject> gameDifficultyScreen;
    engine::Ref<engine::Toggle> easyToggle;
    engine::Ref<engine::Toggle> mediumToggle;
    engine::Ref<engine::Toggle> HardToggle;
    engine::Ref<engine::Toggle> ImpossibleToggle;
    engine::Ref<engine::AudioSource> buttonAudioSource;
    std::string storySceneName_One = "StoryOne_Levels";
    std::string storySceneName_Two = "StoryTwo_Levels";
    std::shared_ptr<engine::AsyncOperation> ao;
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::Image> loadingRadial;
    engine::Ref<engine::Text> loadingText;
    engine::Ref<InfoDialoge> infoDialoge;
    /// The level-details cards of the story pages; each shows the story's highest open level when its
    /// page opens, and the level buttons fill it as the pointer or the focus comes onto them.
    engine::Ref<LevelObjective> storyOneDetails;
    engine::Ref<LevelObjective> storyTwoDetails;

    void Awake() override;
    void OnEnable() override;
    /// Pays a level-selection video watched on networks A or B, once per raised flag.
    void Update() override;

    void SetGameMode(int value);
    void SetMap(int value);
    void ActiveDifficultyScreen();
    void SetGameDifficulty(int id);
    /// Plays level `id` of the stored story; refused (one log line) unless it is an unlocked level.
    void LoadLevel(int id);
    /// Plays Story One's level `levelCounter`, when that level is unlocked.
    void PlayLevel();
    void CharacterSelection();
    void GetFreeCoins();
    void YesLevelSelectReward();
    void NoLevelSelectReward();
    /// Shows each level button open or locked from the stored unlocked counts.
    void CheckLocks();

    static void Reflect(engine::TypeBuilder<LevelSelect>& t);

private:
    void Click() const;
    void GrantVideoReward();
    void GameToggle(bool isInteractable);
    /// Shows the page of the stored story (1 or 2); any other value changes neither page.
    void ShowStoredStoryPage();
    /// Fills the story's details card with its highest unlocked level (level 1 when none is).
    void ShowHighestOpenLevel(int story);
    void StartLoad(const std::string& sceneName);
    [[nodiscard]] engine::Toggle* ToggleOf(int difficulty) const;
    engine::Routine DifficultyChosen();
    engine::Routine LoadTheLevel(std::string sceneName);
};

} // namespace game
