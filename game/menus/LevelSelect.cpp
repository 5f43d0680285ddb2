/*
 * Runs the level selection panel as a chain of choices, each written to the profile before the
 * next step reads it back: mode, story, difficulty, level. Enabling the panel refreshes the locks
 * and returns to the mode page. Page changes and level checks take the story from the stored map,
 * not from a member, and every scene load goes through StartLoad into one coroutine. Video coins
 * are paid from Update, when a reward flag is up, or from YesLevelSelectReward.
 */
#include "game/menus/LevelSelect.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/level/LevelObjective.h"
#include "game/menus/CharacterSelection.h"
#include "game/menus/InfoDialoge.h"
#include "game/menus/SceneLoadProgress.h"
#include "game/menus/TopBarScript.h"
#include "game/menus/VideoOffer.h"
#include "game/profile/PlayerPrefsManager.h"

#include <algorithm>
#include <string>

namespace game
{

using PPM = PlayerPrefsManager;

namespace
{
// The mode and story constants share the value 1 but are compared with different settings, the
// stored mode and the stored map, so they are not interchangeable.
constexpr int kSurvivalMode = 1;
constexpr int kStoryOne = 1;
constexpr int kStoryTwo = 2;
constexpr const char* kLoadingSuffix = "%";

void SetShown(engine::GameObject* go, bool shown)
{
    if (go != nullptr)
    {
        go->SetActive(shown);
    }
}

// Buttons are in level order, so the first unlockedCount of them are open. A count of 3 with 10
// buttons opens indices 0 to 2 and locks 3 to 9; a count of 0 or less locks all of them.
void ShowLocks(const std::vector<engine::Ref<engine::GameObject>>& buttons, int unlockedCount, int lockChild)
{
    const int unlocked = std::min(unlockedCount, static_cast<int>(buttons.size()));
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
    {
        engine::GameObject* button = buttons[static_cast<std::size_t>(i)].get();
        if (button == nullptr)
        {
            continue;
        }
        const bool isOpen = i < unlocked;
        const auto& children = button->transform().Children();
        // The two stories keep their marker at different child positions. A button with too few
        // children has no marker switched, yet its press state and image are still updated below.
        if (lockChild < static_cast<int>(children.size()))
        {
            children[static_cast<std::size_t>(lockChild)]->gameObject()->SetActive(!isOpen);
        }
        if (auto* press = button->GetComponent<engine::Button>())
        {
            press->interactable = isOpen;
        }
        if (auto* image = button->GetComponent<engine::Image>())
        {
            image->SetEnabled(isOpen);
        }
    }
}

/// The stored unlocked count of a story, as far as it has buttons.
int OpenLevels(int unlockedCount, std::size_t buttonCount)
{
    // With 10 buttons, a stored 12 becomes 10 and a stored -1 becomes 0, so the result can serve
    // as the highest level number that has a button.
    return std::clamp(unlockedCount, 0, static_cast<int>(buttonCount));
}
} // namespace

void LevelSelect::Awake()
{
    if (!levelSelectionScreen)
    {
        levelSelectionScreen = gameObject();
    }
}

void LevelSelect::OnEnable()
{
    if (TopBarScript* bar = topBar.get())
    {
        bar->Initialization();
    }
    CheckLocks();
    SetShown(modeSelection.get(), true);
    SetShown(storyOne.get(), false);
    SetShown(storyTwo.get(), false);
    SetShown(gameDifficultyScreen.get(), false);
    if (engine::Toggle* toggle = ToggleOf(PPM::GetGameDifficulty()))
    {
        toggle->SetIsOn(true);
    }
}

void LevelSelect::Update()
{
    if (VideoOffer::TakeFlag(&AdsManager::levelSelectionReward))
    {
        GrantVideoReward();
    }
}

void LevelSelect::CheckLocks()
{
    ShowLocks(levelsOfStoryOne, PPM::GetLevelsOfStory_One(), kStoryOneLockChild);
    ShowLocks(levelsOfStoryTwo, PPM::GetLevelsOfStory_Two(), kStoryTwoLockChild);
}

void LevelSelect::Click() const
{
    VideoOffer::Click(buttonAudioSource.get());
}

// Maps the stored difficulty, 0 to 3, to its toggle. Any other value gives null, as does an unset
// reference, and callers then leave the toggles as they are.
engine::Toggle* LevelSelect::ToggleOf(int difficulty) const
{
    switch (difficulty)
    {
    case 0:
        return easyToggle.get();
    case 1:
        return mediumToggle.get();
    case 2:
        return HardToggle.get();
    case 3:
        return ImpossibleToggle.get();
    default:
        return nullptr;
    }
}

void LevelSelect::SetGameMode(int value)
{
    Click();
    PPM::SetGameMode(value);
    // Every value except 1 takes the story path, which resets the stored map to story one.
    // Survival leaves the stored map alone and goes straight to loading.
    if (value != kSurvivalMode)
    {
        SetShown(modeSelection.get(), false);
        PPM::SetSMap(kStoryOne);
        SetShown(storyOne.get(), true);
        ShowHighestOpenLevel(kStoryOne);
        return;
    }
    // Survival is played in story one's scene, whose level controller reads the mode.
    StartLoad(storySceneName_One);
}

void LevelSelect::ShowStoredStoryPage()
{
    const int map = PPM::GetMap();
    if (map == kStoryOne)
    {
        SetShown(storyOne.get(), true);
        SetShown(storyTwo.get(), false);
        ShowHighestOpenLevel(kStoryOne);
    }
    else if (map == kStoryTwo)
    {
        SetShown(storyOne.get(), false);
        SetShown(storyTwo.get(), true);
        ShowHighestOpenLevel(kStoryTwo);
    }
}

// Does nothing when the story has no details card. Any story other than 1 is treated as story two.
void LevelSelect::ShowHighestOpenLevel(int story)
{
    const bool isOne = story == kStoryOne;
    LevelObjective* details = isOne ? storyOneDetails.get() : storyTwoDetails.get();
    if (details == nullptr)
    {
        return;
    }
    const int open = isOne ? OpenLevels(PPM::GetLevelsOfStory_One(), levelsOfStoryOne.size())
                           : OpenLevels(PPM::GetLevelsOfStory_Two(), levelsOfStoryTwo.size());
    // Level numbers start at 1 but the card's index starts at 0: 4 open levels give index 3. With
    // none open, max raises 0 to 1, so the index is 0 rather than -1.
    details->SetObjectiveIndex(std::max(open, 1) - 1);
}

void LevelSelect::SetMap(int value)
{
    Click();
    PPM::SetSMap(value);
    ShowStoredStoryPage();
    SetShown(gameDifficultyScreen.get(), false);
}

// Only marks the toggle of the stored difficulty; it does not activate gameDifficultyScreen
// itself.
void LevelSelect::ActiveDifficultyScreen()
{
    Click();
    if (engine::Toggle* toggle = ToggleOf(PPM::GetGameDifficulty()))
    {
        toggle->SetIsOn(true);
    }
}

void LevelSelect::GameToggle(bool isInteractable)
{
    for (engine::Toggle* toggle : {easyToggle.get(), mediumToggle.get(), HardToggle.get(), ImpossibleToggle.get()})
    {
        if (toggle != nullptr)
        {
            toggle->interactable = isInteractable;
        }
    }
}

void LevelSelect::SetGameDifficulty(int id)
{
    Click();
    PPM::SetGameDifficulty(id);
    // Locking the toggles keeps a second choice from being made while the coroutine waits;
    // DifficultyChosen unlocks them at its end.
    GameToggle(false);
    StartCoroutine(DifficultyChosen(), "DifficultyChosen");
}

engine::Routine LevelSelect::DifficultyChosen()
{
    co_await engine::WaitSeconds(kDifficultyWait);
    // The story page comes up before the difficulty page goes away, and the toggles are unlocked
    // last so the page can be used the next time it opens.
    ShowStoredStoryPage();
    SetShown(gameDifficultyScreen.get(), false);
    GameToggle(true);
}

void LevelSelect::LoadLevel(int id)
{
    Click();
    const int map = PPM::GetMap();
    if (map != kStoryOne && map != kStoryTwo)
    {
        return;
    }
    const int open = map == kStoryOne ? OpenLevels(PPM::GetLevelsOfStory_One(), levelsOfStoryOne.size())
                                      : OpenLevels(PPM::GetLevelsOfStory_Two(), levelsOfStoryTwo.size());
    // Valid ids run from 1 to open inclusive: with 5 open, 1 to 5 load while 0 and 6 are refused.
    // With none open, every id is refused. The check comes before levelCounter or the profile is
    // changed, so a refusal leaves both as they were.
    if (id < 1 || id > open)
    {
        engine::DebugLog("level " + std::to_string(id) + " of story " + std::to_string(map) +
                         " is not unlocked (open: 1 to " + std::to_string(open) + "); nothing loaded");
        return;
    }
    levelCounter = id;
    if (map == kStoryOne)
    {
        PPM::SetCurrentLevelOfStoryOne(id);
        StartLoad(storySceneName_One);
    }
    else
    {
        PPM::SetCurrentLevelOfStoryTwo(id);
        StartLoad(storySceneName_Two);
    }
}

void LevelSelect::PlayLevel()
{
    const int open = OpenLevels(PPM::GetLevelsOfStory_One(), levelsOfStoryOne.size());
    // A levelCounter still at its default of 0 fails this check, so nothing loads until a level
    // number has been set.
    if (levelCounter < 1 || levelCounter > open)
    {
        engine::DebugLog("level " + std::to_string(levelCounter) + " of story 1 is not unlocked; nothing loaded");
        return;
    }
    PPM::SetCurrentLevelOfStoryOne(levelCounter);
    StartLoad(storySceneName_One);
}

void LevelSelect::StartLoad(const std::string& sceneName)
{
    StartCoroutine(LoadTheLevel(sceneName), "LoadTheLevel");
}

// The name is taken by value because the coroutine outlives the StartLoad call; a reference could
// dangle once the routine suspends.
engine::Routine LevelSelect::LoadTheLevel(std::string sceneName)
{
    ao = engine::SceneManager::LoadSceneAsync(sceneName);
    SetShown(Loading.get(), true);
    // The radial and the text are cleared before tracking starts, so the panel does not show
    // values left in them earlier.
    if (loadingRadial)
    {
        loadingRadial->fillAmount = 0.0f;
    }
    if (loadingText)
    {
        loadingText->text.clear();
    }
    co_await SceneLoadProgress::Track(ao, loadingRadial, loadingText, kLoadingSuffix);
}

void LevelSelect::CharacterSelection()
{
    // The class name needs its namespace here, because inside LevelSelect the plain name
    // CharacterSelection means this method.
    game::CharacterSelection* characters = gearSelection.get();
    if (characters == nullptr)
    {
        engine::DebugLog("no character selection screen on " + gameObject()->name);
        return;
    }
    // This panel is handed over before it is hidden. The null check above comes first, so a
    // missing shop reference leaves the player on this panel instead of on an empty screen.
    characters->TakeMyReference(levelSelectionScreen.get());
    SetShown(levelSelectionScreen.get(), false);
    characters->gameObject()->SetActive(true);
}

void LevelSelect::GetFreeCoins()
{
    Click();
    // A false result means no video was started, and the player gets the no-video message at once.
    // Nothing is paid here; the coins come later through GrantVideoReward.
    if (!VideoOffer::Show(VideoOffer::kLevelSelectionCoins, &AdsManager::ShowRewardedVideoCForLevelSelection))
    {
        NoLevelSelectReward();
    }
}

void LevelSelect::GrantVideoReward()
{
    VideoOffer::GrantCoins(infoDialoge.get(), topBar.get());
}

void LevelSelect::YesLevelSelectReward()
{
    GrantVideoReward();
}

void LevelSelect::NoLevelSelectReward()
{
    VideoOffer::SayNoVideo(infoDialoge.get());
}

void LevelSelect::Reflect(engine::TypeBuilder<LevelSelect>& t)
{
    using L = LevelSelect;
    // The strings are the names under which the fields are registered, so renaming a member does
    // not require changing its string. The load handle ao is not registered; LoadTheLevel assigns
    // it at run time.
    t.Field("levelSelectionScreen", &L::levelSelectionScreen)
        .Field("gearSelection", &L::gearSelection)
        .Field("modeSelection", &L::modeSelection)
        .Field("storyOne", &L::storyOne)
        .Field("storyTwo", &L::storyTwo)
        .Field("levelsOfStoryOne", &L::levelsOfStoryOne)
        .Field("levelsOfStoryTwo", &L::levelsOfStoryTwo)
        .Field("levelCounter", &L::levelCounter)
        .Field("topBar", &L::topBar)
        .Field("gameDifficultyScreen", &L::gameDifficultyScreen)
        .Field("easyToggle", &L::easyToggle)
        .Field("mediumToggle", &L::mediumToggle)
        .Field("HardToggle", &L::HardToggle)
        .Field("ImpossibleToggle", &L::ImpossibleToggle)
        .Field("buttonAudioSource", &L::buttonAudioSource)
        .Field("storySceneName_One", &L::storySceneName_One)
        .Field("storySceneName_Two", &L::storySceneName_Two)
        .Field("Loading", &L::Loading)
        .Field("loadingRadial", &L::loadingRadial)
        .Field("loadingText", &L::loadingText)
        .Field("infoDialoge", &L::infoDialoge)
        .Field("storyOneDetails", &L::storyOneDetails)
        .Field("storyTwoDetails", &L::storyTwoDetails);
    t.Operation("SetGameMode", &L::SetGameMode)
        .Operation("SetMap", &L::SetMap)
        .Operation("ActiveDifficultyScreen", &L::ActiveDifficultyScreen)
        .Operation("SetGameDifficulty", &L::SetGameDifficulty)
        .Operation("LoadLevel", &L::LoadLevel)
        .Operation("PlayLevel", &L::PlayLevel)
        .Operation("CharacterSelection", &L::CharacterSelection)
        .Operation("GetFreeCoins", &L::GetFreeCoins)
        .Operation("YesLevelSelectReward", &L::YesLevelSelectReward)
        .Operation("NoLevelSelectReward", &L::NoLevelSelectReward)
        .Operation("CheckLocks", &L::CheckLocks);
}

INK_REGISTER_COMPONENT(LevelSelect)

} // namespace game
