/*
 * Drives a level from scene start to the pause screen through flags that later steps test.
 * SetCurrentLevelObjective copies the level's settings and either spawns the fighter at once or,
 * with a cut-scene, leaves that to OkButton. The after-start step finds the screen set, so it has
 * to run before the in-play overlays can be switched; the paths that lead to Play call it
 * themselves and a latch makes repeats harmless. Update then runs the countdown while timeCheck is
 * set and turns the ad facade's reward flags into grants, but only for videos this level
 * requested. Stored sound and music settings are read into the switches first and applied from
 * there.
 */
#include "game/level/GameStateManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ads/AdsManager.h"
#include "game/enemies/UIManager.h"
#include "game/level/LevelManager.h"
#include "game/menus/InfoDialoge.h"
#include "game/menus/SenstivitySettings.h"
#include "game/menus/SoundSwitches.h"
#include "game/menus/TextTyper.h"
#include "game/profile/GameData.h"
#include "game/profile/PlayerPrefsManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace game
{

using engine::Time;
using PPM = PlayerPrefsManager;

// ResetClassWideState repeats these starting values, so a change to one place has to be made in
// both.
engine::Ref<GameStateManager> GameStateManager::instance;
int GameStateManager::rateScreenCounter = 1;
int GameStateManager::adsCounter = 0;
bool GameStateManager::isGameRunning = false;

namespace
{
// SurvivalMode and StoryOne are both 1 but belong to different settings: the first is compared
// with the stored game mode, the other two with the stored map. The map keeps its value during
// survival, so the mode has to be tested before it.
constexpr int SurvivalMode = 1;
constexpr int StoryOne = 1;
constexpr int StoryTwo = 2;

bool IsSurvival()
{
    return PPM::GetGameMode() == SurvivalMode;
}

/// A float in its shortest decimal form: 2 reads "2", 1.5 reads "1.5".
std::string ShortestDecimal(float value)
{
    // to_chars writes no terminating zero, so the string is built from the range up to result.ptr.
    // The shortest form of a float fits well within 32 characters, and the output does not depend
    // on the locale.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
} // namespace

// Scene references may be left unassigned; going through this helper lets a level without a given
// panel or button run the same steps.
void GameStateManager::SetShown(engine::GameObject* go, bool shown)
{
    if (go != nullptr)
    {
        go->SetActive(shown);
    }
}

// Used for banners and interstitials only. Awake and Update read AdsManager::instance directly, so
// reward flags are still handled while plain ads are suppressed.
AdsManager* GameStateManager::PlainAds()
{
    return AdsManager::adsSuppressed ? nullptr : AdsManager::instance.get();
}

void GameStateManager::ResetClassWideState()
{
    instance.reset();
    rateScreenCounter = 1;
    adsCounter = 0;
    isGameRunning = false;
}

void GameStateManager::Awake()
{
    instance = this;
    // A time-out leaves the flag set; a new level must not count as running before its Play.
    isGameRunning = false;
    gameData = GameData::Get();
    // A level pays only the videos it asked for itself: flags left from another level are lowered here.
    if (AdsManager* ads = AdsManager::instance.get())
    {
        ads->doubleReward = false;
        ads->skipLevel = false;
    }
}

void GameStateManager::OnEnable()
{
    // Each enabling redraws the settings and reopens the cut-scene prompt latch, so ShowSkipButton
    // or CutSceneCompleted can act once more afterwards.
    InitializeSettings();
    isSkippedCutScene = false;
}

void GameStateManager::InitializeSettings()
{
    // Without notifying: redrawing the switches must not store or click.
    if (ambientSound)
    {
        ambientSound->SetIsOnWithoutNotify(PPM::GetAmbientSound() == PPM::FlagSet);
    }
    if (ambientMusic)
    {
        ambientMusic->SetIsOnWithoutNotify(PPM::GetAmbientMusic() == PPM::FlagSet);
    }
    if (sensitivity)
    {
        sensitivity->LoadSensitivity();
    }
    // Runs after the switches have been set, because IsSoundOn and IsMusicOn believe the switch
    // and look at the stored value only when there is none.
    TurnSound();
    TurnMusic();
}

// Hides what OkButton later brings up. None of the settings copied by SetCurrentLevelObjective is
// touched here, so neither step overwrites the other's fields.
void GameStateManager::Start()
{
    timeCheck = false;
    source = GetComponent<engine::AudioSource>();
    SetShown(timeBar, false);
    SetShown(pauseButton, false);
    SetShown(gameplayScreen, false);
    if (IsSurvival())
    {
        SetShown(enemyCountPanel, true);
        if (enemyCountText)
        {
            enemyCountText->text = "Enemy Die  0";
        }
    }
}

void GameStateManager::Update()
{
    // The countdown comes before the reward flags, so when time runs out in the frame a video is
    // reported, the time-out is handled first.
    if (useTimeLimit)
    {
        TimeDown();
    }
    AdsManager* ads = AdsManager::instance.get();
    if (ads == nullptr)
    {
        return;
    }
    if (ads->doubleReward)
    {
        // Lowered before anything is granted, so one watched video is acted on once and not again
        // in the next frame.
        ads->doubleReward = false;
        // A flag left over from a video another level asked for is dropped, not paid here.
        if (isDoubleRewardRequested)
        {
            GrantDoubleReward();
        }
        else
        {
            engine::DebugLog("double reward dropped: this level did not ask for it");
        }
    }
    if (ads->skipLevel)
    {
        ads->skipLevel = false;
        if (isSkipLevelRequested)
        {
            SkipTheLevel();
        }
        else
        {
            engine::DebugLog("skip level dropped: this level did not ask for it");
        }
    }
}

// Returns 0 without game data or for an unknown map, which makes CurrentStoryLevel reject every
// stored number. The story one table also serves the survival entry; its level count is taken from
// the constant, not from the table's size.
int GameStateManager::StoryLevelCount(int map) const
{
    if (gameData == nullptr)
    {
        return 0;
    }
    if (map == StoryOne)
    {
        return GameData::StoryOneLevelCount;
    }
    if (map == StoryTwo)
    {
        return static_cast<int>(gameData->levelObjectives_StoryTwo.size());
    }
    return 0;
}

// The result counts from 1. With 10 levels in the story, a stored 10 stays 10, while 0 or 11
// becomes 1. A map other than story one reads the story two number.
int GameStateManager::CurrentStoryLevel(int map) const
{
    const int level = map == StoryOne ? PPM::GetCurrentLevelOfStoryOne() : PPM::GetCurrentLevelOfStoryTwo();
    // The loader builds level 1 for a number outside the tables (and says so); the tables follow it.
    return level >= 1 && level <= StoryLevelCount(map) ? level : 1;
}

void GameStateManager::SetCurrentLevelObjective(LevelManager* currentLevel)
{
    // The level begins at normal speed whatever scale was in force before, such as the 0 set by
    // PauseGame. This happens even when no level is given.
    Time::SetTimeScale(1.0f);
    if (currentLevel == nullptr)
    {
        engine::DebugLog("SetCurrentLevelObjective: no level given");
        return;
    }
    // Copies, not references: TimeDown counts down the controller's own seconds and minutes and
    // leaves the level's settings as they were.
    currentActiveLevel = currentLevel;
    haveCutScene = currentLevel->haveCutScene;
    useTimeLimit = currentLevel->useTime;
    seconds = currentLevel->seconds;
    minutes = currentLevel->minutes;
    useMinimap = currentLevel->useMinimap;
    playerSpawnPosition = currentLevel->playerInsPos;
    SetShown(gameObjectiveScreen, true);

    // A survival level shows the survival entry only, whatever story "Map" still names.
    std::string objective;
    bool hasObjective = false;
    if (gameData != nullptr)
    {
        const int map = PPM::GetMap();
        if (IsSurvival())
        {
            objective = gameData->levelObjectives_StoryOne[GameData::SurvivalEntry];
            levelCash = gameData->levelCash_StoryOne[GameData::SurvivalEntry];
            hasObjective = true;
        }
        else if (map == StoryOne || map == StoryTwo)
        {
            // Levels count from 1 and the tables from 0, so level 3 reads entry 2. Objective and
            // cash share the index and have to stay in the same order in both tables. For a map
            // that is neither story, nothing is looked up and levelCash keeps its value.
            const auto index = static_cast<std::size_t>(CurrentStoryLevel(map) - 1);
            const bool isOne = map == StoryOne;
            objective = isOne ? gameData->levelObjectives_StoryOne[index] : gameData->levelObjectives_StoryTwo[index];
            levelCash = isOne ? gameData->levelCash_StoryOne[index] : gameData->levelCash_StoryTwo[index];
            hasObjective = true;
        }
    }
    else
    {
        engine::DebugLog("no game data: the level has no objective or reward");
    }
    if (hasObjective && objectiveText)
    {
        objectiveText->StartTexting(objective);
    }

    // Without a cut-scene the level is told at once that it is over, the fighter is spawned and
    // Play is offered. With one, the fighter waits for OkButton, and Play comes from the
    // cut-scene's end or from skipping it. A level marked mustWatch gets no skip button scheduled.
    if (!haveCutScene)
    {
        currentLevel->CutSceneCompleted();
        SpawnPlayer();
        SetShown(playButton, true);
        // Scheduled by the name registered in Reflect. Play can be pressed before the delay has
        // passed; OkButton then runs the step itself.
        Invoke("method", AfterStartDelay);
    }
    else if (!currentLevel->mustWatch)
    {
        Invoke("ShowSkipButton", static_cast<float>(currentLevel->cutSceneSkipTime));
    }
}

// An index outside the template list or an empty template is logged and leaves `player` unchanged,
// so code that uses the fighter has to cope with there being none.
void GameStateManager::SpawnPlayer()
{
    const int index = PPM::GetCurrentlySelectedCharacter();
    if (gameData == nullptr || index < 0 || index >= static_cast<int>(gameData->playerTemplates.size()) ||
        !gameData->playerTemplates[static_cast<std::size_t>(index)].valid())
    {
        engine::DebugLog("no player template for character " + std::to_string(index));
        return;
    }
    const engine::Prefab& prefab = gameData->playerTemplates[static_cast<std::size_t>(index)];
    if (!playerSpawnPosition)
    {
        engine::DebugLog("no player spawn position: the fighter keeps its template's place");
        player = engine::Instantiate(prefab);
        return;
    }
    // Only position and rotation are taken from the spawn object, not its scale.
    const engine::Transform& at = playerSpawnPosition->transform();
    player = engine::Instantiate(prefab, at.position(), at.rotation());
}

void GameStateManager::method()
{
    // Once per level: run early by Play or a cut-scene's end, the scheduled call then finds it done and
    // leaves the in-play screens alone.
    if (hasRunAfterStart)
    {
        return;
    }
    hasRunAfterStart = true;
    SetShown(levelInit, true);
    // Has to come before SetPlayScreens, which does nothing while UIManager is empty.
    UIManager = engine::FindObjectOfType<game::UIManager>();
    SetPlayScreens(false);
}

// A position past the end of the set is ignored: with five screens, PlayScreenA (5) is skipped
// while PlayScreenB (1) still switches.
void GameStateManager::SetScreenShown(int position, bool shown)
{
    if (!UIManager)
    {
        return;
    }
    const auto& screens = UIManager->UIMenus;
    if (position < static_cast<int>(screens.size()))
    {
        SetShown(screens[static_cast<std::size_t>(position)].UI_Root, shown);
    }
}

void GameStateManager::SetPlayScreens(bool shown)
{
    SetScreenShown(PlayScreenA, shown);
    SetScreenShown(PlayScreenB, shown);
}

// Shares its latch with CutSceneCompleted, and whichever runs first wins. If the cut-scene ends
// before the skip time, this scheduled call does nothing. Once the skip button is up, the
// cut-scene's end no longer offers Play and SkipCutScene does it instead.
void GameStateManager::ShowSkipButton()
{
    if (isSkippedCutScene)
    {
        return;
    }
    isSkippedCutScene = true;
    SetShown(skipButton, true);
}

void GameStateManager::CutSceneCompleted()
{
    if (isSkippedCutScene)
    {
        return;
    }
    isSkippedCutScene = true;
    // The level's start-up object and the screen set must be up before Play can be pressed.
    method();
    SetShown(playButton, true);
}

// Does not test the latch, since ShowSkipButton has already set it by the time the button can be
// pressed.
void GameStateManager::SkipCutScene()
{
    SetShown(skipButton, false);
    Time::SetTimeScale(1.0f);
    method();
    SetShown(playButton, true);
}

void GameStateManager::OkButton()
{
    // Must run first: it finds the screen set that SetPlayScreens(true) needs, and it uses up the
    // after-start step, whose later scheduled call would otherwise hide the overlays in the middle
    // of play.
    method();
    if (currentActiveLevel)
    {
        currentActiveLevel->SurvivalMode();
    }
    SetPlayScreens(true);
    timeCheck = true;
    isGameRunning = true;
    SetShown(timeBar, useTimeLimit);
    SetShown(miniMap, useMinimap);
    SetShown(pauseButton, true);
    SetShown(gameObjectiveScreen, false);
    // Without a cut-scene both steps were already done by SetCurrentLevelObjective; repeating them
    // here would create a second fighter.
    if (haveCutScene)
    {
        if (currentActiveLevel)
        {
            currentActiveLevel->CutSceneCompleted();
        }
        SpawnPlayer();
    }
    SetShown(gameplayScreen, true);
    if (AdsManager* ads = PlainAds())
    {
        ads->ShowBannerB();
    }
}

// Works in two kinds of frame: one subtracts elapsed time and refreshes the text, the other
// borrows a minute once the seconds are used up. From 2 minutes and 0.01 seconds, a 0.016 second
// frame leaves -0.006 and shows "02:00"; the next frame sets 59 seconds and 1 minute without
// subtracting anything.
void GameStateManager::TimeDown()
{
    if (!timeCheck)
    {
        return;
    }
    if (seconds > 0.0f)
    {
        seconds -= Time::deltaTime();
        const std::string minutesText = (minutes < 10.0f ? "0" : "") + ShortestDecimal(minutes);
        // The frame that crosses zero reads ":00", never a negative number.
        const int wholeSeconds = std::max(0, static_cast<int>(std::floor(seconds)));
        // The padding test uses the unrounded value and still agrees with the floor: 9.99 gives
        // "09" and 10.0 gives "10".
        const std::string secondsText = (seconds < 10.0f ? "0" : "") + std::to_string(wholeSeconds);
        if (timeText)
        {
            timeText->text = minutesText + ":" + secondsText;
        }
    }
    else
    {
        seconds = 59.0f;
        if (minutes >= 1.0f)
        {
            // The read-out is refreshed from the next step on.
            minutes -= 1.0f;
        }
        else
        {
            // No whole minute is left to borrow, so both parts are set to zero and the checks
            // below end the level in this same frame. A timed level that starts at 0 minutes and 0
            // seconds gets here on its first counted frame.
            seconds = 0.0f;
            minutes = 0.0f;
            if (timeText)
            {
                timeText->text = "0:00";
            }
        }
    }
    // Minutes are tested too, because the seconds part drops below the limit once in every minute.
    // The latch is set even when there is no source or clip to play.
    if (minutes <= 0.0f && seconds <= AlarmSeconds && !alarmCheck)
    {
        alarmCheck = true;
        if (source && alarm != nullptr)
        {
            source->PlayOneShot(alarm);
        }
    }
    // When the last minute crosses zero, this already holds in the crossing frame. It would also
    // hold in later counted frames, so a single ending depends on the timer being stopped.
    if (minutes <= 0.0f && seconds <= 0.0f)
    {
        if (source && loseEffect != nullptr)
        {
            source->PlayOneShot(loseEffect);
        }
        TimeFailed();
    }
}

// timeCheck is left alone; game time is halted through the time scale. Interstitial B is preferred
// when it reports itself available, otherwise A is asked for without such a check.
void GameStateManager::PauseGame()
{
    SetPlayScreens(false);
    isGameRunning = false;
    SetShown(gamePauseScreen, true);
    Time::SetTimeScale(0.0f);
    if (AdsManager* ads = PlainAds())
    {
        ads->HideBannerB();
        if (ads->IsInterstitialAvailableB())
        {
            ads->ShowInterstitialB();
        }
        else
        {
            ads->ShowInterstitialA();
        }
    }
}

void GameStateManager::ResumeGame()
{
    SetPlayScreens(true);
    Time::SetTimeScale(1.0f);
    // Once the level is ending the timer stays stopped and the level does not count as running again.
    if (!isEnding)
    {
        timeCheck = true;
        isGameRunning = true;
    }
    SetShown(gamePauseScreen, false);
    if (AdsManager* ads = PlainAds())
    {
        ads->ShowBannerB();
    }
}

// The switch on screen outranks the stored value, which lets Set_AmbientSound save a change the
// player has just made. In a scene without the switch, the stored value is read and written back
// unchanged.
bool GameStateManager::IsSoundOn() const
{
    return ambientSound ? ambientSound->isOn() : PPM::GetAmbientSound() == PPM::FlagSet;
}

bool GameStateManager::IsMusicOn() const
{
    return ambientMusic ? ambientMusic->isOn() : PPM::GetAmbientMusic() == PPM::FlagSet;
}

// Sound is cut by deactivating the source's object, so it is this object, not just the component,
// that must carry nothing needed while sound is off.
void GameStateManager::TurnSound()
{
    if (buttonAudioSource)
    {
        buttonAudioSource->gameObject()->SetActive(IsSoundOn());
    }
    // Every effect of the level, not only the click, follows the stored switch.
    SoundSwitches::ApplyStored();
}

void GameStateManager::TurnMusic()
{
    if (bgMusicAudioSource)
    {
        bgMusicAudioSource->gameObject()->SetActive(IsMusicOn());
    }
    SoundSwitches::ApplyStored();
}

void GameStateManager::Set_AmbientSound()
{
    // Stored before TurnSound, because SoundSwitches::ApplyStored works from the stored value and
    // would otherwise apply the previous setting.
    PPM::SetAmbientSound(IsSoundOn() ? PPM::FlagSet : PPM::FlagUnset);
    TurnSound();
    // After TurnSound: switching sound off has already silenced the click.
    if (buttonAudioSource)
    {
        buttonAudioSource->Play();
    }
}

// Keeps the same order as the sound switch: store, apply, then click. The click uses the effect
// source, so it depends on the sound setting and not on the music one.
void GameStateManager::Set_AmbientMusic()
{
    PPM::SetAmbientMusic(IsMusicOn() ? PPM::FlagSet : PPM::FlagUnset);
    TurnMusic();
    if (buttonAudioSource)
    {
        buttonAudioSource->Play();
    }
}

// Without a label the message is dropped. The text is replaced before the object is activated, so
// a hidden line does not reappear with its old message.
void GameStateManager::SetInformation(std::string s)
{
    if (!objectiveDuringGameplay)
    {
        return;
    }
    objectiveDuringGameplay->text.clear();
    objectiveDuringGameplay->text = std::move(s);
    objectiveDuringGameplay->gameObject()->SetActive(true);
}

void GameStateManager::SetTrue(engine::GameObject* g)
{
    SetShown(g, true);
}

void GameStateManager::SetFalse(engine::GameObject* g)
{
    SetShown(g, false);
}

// Flips the object's own active flag, not its visibility in the hierarchy, so an object under a
// hidden parent changes state without appearing.
void GameStateManager::ToggleObject(engine::GameObject* g)
{
    if (g != nullptr)
    {
        g->SetActive(!g->activeSelf());
    }
}

// These names are plain strings that the compiler cannot check against their users. Renaming
// "method" or "ShowSkipButton" here also means changing the Invoke calls above. gameData, source,
// ao and UIManager are not registered, as they are filled at run time.
void GameStateManager::Reflect(engine::TypeBuilder<GameStateManager>& t)
{
    using G = GameStateManager;
    t.Field("enemyCountofSurvivalMode", &G::enemyCountofSurvivalMode)
        .Field("skipLevelsurvivalMode", &G::skipLevelsurvivalMode)
        .Field("buttonAudioSource", &G::buttonAudioSource)
        .Field("bgMusicAudioSource", &G::bgMusicAudioSource)
        .Field("player", &G::player)
        .Field("playerSpawnPosition", &G::playerSpawnPosition)
        .Field("gameObjectiveScreen", &G::gameObjectiveScreen)
        .Field("playButton", &G::playButton)
        .Field("skipButton", &G::skipButton)
        .Field("objectiveText", &G::objectiveText)
        .Field("isSkippedCutScene", &G::isSkippedCutScene)
        .Field("currentActiveLevel", &G::currentActiveLevel)
        .Field("pauseButton", &G::pauseButton)
        .Field("timeBar", &G::timeBar)
        .Field("gameplayScreen", &G::gameplayScreen)
        .Field("useTimeLimit", &G::useTimeLimit)
        .Field("haveCutScene", &G::haveCutScene)
        .Field("timeText", &G::timeText)
        .Field("enemyCountText", &G::enemyCountText)
        .Field("enemyCountPanel", &G::enemyCountPanel)
        .Field("objectiveDuringGameplay", &G::objectiveDuringGameplay)
        .Field("seconds", &G::seconds)
        .Field("minutes", &G::minutes)
        .Field("winEffect", &G::winEffect)
        .Field("loseEffect", &G::loseEffect)
        .Field("alarm", &G::alarm)
        .Field("alarmCheck", &G::alarmCheck)
        .Field("gamePauseScreen", &G::gamePauseScreen)
        .Field("timeCheck", &G::timeCheck)
        .Field("sensitivity", &G::sensitivity)
        .Field("ambientSound", &G::ambientSound)
        .Field("ambientMusic", &G::ambientMusic)
        .Field("levelCompletedScreen", &G::levelCompletedScreen)
        .Field("gameRateScreen", &G::gameRateScreen)
        .Field("levelCash", &G::levelCash)
        .Field("cashForCurrentLevel", &G::cashForCurrentLevel)
        .Field("currentEarnedCash", &G::currentEarnedCash)
        .Field("doubleRewardBtn", &G::doubleRewardBtn)
        .Field("levelFailScreen", &G::levelFailScreen)
        .Field("timesUpText", &G::timesUpText)
        .Field("miniMap", &G::miniMap)
        .Field("useMinimap", &G::useMinimap)
        .Field("skipLevel", &G::skipLevel)
        .Field("doubleReward", &G::doubleReward)
        .Field("infoDialoge", &G::infoDialoge)
        .Field("canvasSceneName", &G::canvasSceneName)
        .Field("loading", &G::loading)
        .Field("loadingRadial", &G::loadingRadial)
        .Field("loadingText", &G::loadingText)
        .Field("levelInit", &G::levelInit)
        .Field("nextButton", &G::nextButton);

    // LevelCompleted and LevelFailed are overloaded, so a cast has to select the form without
    // parameters; the bare member name would be ambiguous.
    t.Operation("SetCurrentLevelObjective", &G::SetCurrentLevelObjective)
        .Operation("CutSceneCompleted", &G::CutSceneCompleted)
        .Operation("OkButton", &G::OkButton)
        .Operation("ShowSkipButton", &G::ShowSkipButton)
        .Operation("SkipCutScene", &G::SkipCutScene)
        .Operation("PauseGame", &G::PauseGame)
        .Operation("ResumeGame", &G::ResumeGame)
        .Operation("Set_AmbientSound", &G::Set_AmbientSound)
        .Operation("Set_AmbientMusic", &G::Set_AmbientMusic)
        .Operation("SetInformation", &G::SetInformation)
        .Operation("SetTrue", &G::SetTrue)
        .Operation("SetFalse", &G::SetFalse)
        .Operation("ToggleObject", &G::ToggleObject)
        .Operation("method", &G::method)
        // The scheduled halves of the timed outcomes; the timed forms are called from code.
        .Operation("LevelCompleted", static_cast<void (G::*)()>(&G::LevelCompleted))
        .Operation("LevelFailed", static_cast<void (G::*)()>(&G::LevelFailed))
        .Operation("TimeFailed", &G::TimeFailed)
        .Operation("DoubleRewardVideo", &G::DoubleRewardVideo)
        .Operation("SkipLevelWatchVideo", &G::SkipLevelWatchVideo)
        .Operation("DoubleTheReward", &G::DoubleTheReward)
        .Operation("GrantDoubleReward", &G::GrantDoubleReward)
        .Operation("SkipTheLevel", &G::SkipTheLevel)
        .Operation("GrantSkipLevel", &G::GrantSkipLevel)
        .Operation("RewardedVideoFailed", &G::RewardedVideoFailed)
        .Operation("NextButton", &G::NextButton)
        .Operation("RetryButton", &G::RetryButton)
        .Operation("LevelsButton", &G::LevelsButton)
        .Operation("MainMenuButton", &G::MainMenuButton)
        .Operation("CalculateCashForLevel", &G::CalculateCashForLevel)
        .Operation("SaveScore", &G::SaveScore);
}

INK_REGISTER_COMPONENT(GameStateManager)

} // namespace game
