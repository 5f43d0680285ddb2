#pragma once
// The level controller: one per level scene. It takes a level from the moment the scene opens to the
// moment the player leaves it: objective screen, optional cut-scene, spawning the fighter, Play, the level
// timer, pause and resume, the pause screen's sound and music switches, the rewarded-video offers, and the
// outcome (completion, failure, time-out) with its rewards and the buttons that leave the level.
// Set-up, play and timer live in GameStateManager.cpp, outcomes and leaving in GameStateManagerOutcome.cpp,
// the scene-load routine in GameStateManagerLoading.cpp.

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{
class AudioClip;
class AudioSource;
class Button;
class Image;
class Text;
class Toggle;
} // namespace engine

namespace game
{

class AdsManager;
struct GameData;
class InfoDialoge;
class LevelManager;
class SenstivitySettings;
class TextTyper;
class UIManager;

class GameStateManager : public engine::Behaviour
{
    INK_COMPONENT(GameStateManager)
public:
    /// Time scale behind a result screen: practically still, yet not 0, so the screen's own waits still run.
    static constexpr float ResultTimeScale = 1e-7f;
    /// Seconds after the objective appears (no cut-scene) before the level's start-up object comes up.
    static constexpr float AfterStartDelay = 2.0f;
    /// The alarm sounds once when the last minute is down to this many seconds.
    static constexpr float AlarmSeconds = 10.0f;
    /// Cash per survival kill when a survival run is completed as a whole.
    static constexpr int SurvivalCashPerKill = 30;
    /// Positions in the screen set of the two in-play overlays, hidden and shown together.
    static constexpr int PlayScreenA = 5;
    static constexpr int PlayScreenB = 1;
    // Rewarded-video purpose codes.
    static constexpr int SkipLevelPurpose = 2;
    static constexpr int DoubleRewardPurpose = 3;

    // Class-wide: one copy per run, kept across scene loads.
    /// The controller of the level scene now open; empty once that scene is gone.
    static engine::Ref<GameStateManager> instance;
    /// Counts level completions in this run; the rate prompt is offered while it is even.
    static int rateScreenCounter;
    /// Alternates 0 and 1 to pick the kind of ad shown when the player leaves a result screen.
    static int adsCounter;
    /// Set by Play and Resume, cleared by Pause, by a level's end and by a level scene's set-up.
    static bool isGameRunning;

    /// Survival kills in this level; the enemy AI adds one per death.
    int enemyCountofSurvivalMode = 0;
    /// Hidden when the level fails.
    engine::Ref<engine::Button> skipLevelsurvivalMode;
    /// Sound-effect source: its object is active only while sound is on; also clicks the two switches.
    engine::Ref<engine::AudioSource> buttonAudioSource;
    /// Music source: its object is active only while music is on.
    engine::Ref<engine::AudioSource> bgMusicAudioSource;
    /// The level tables; taken from the asset store when the controller is created.
    std::shared_ptr<const GameData> gameData;
    /// The spawned fighter.
    engine::Ref<engine::GameObject> player;
    /// Where the fighter is created; taken from the level.
    engine::Ref<engine::GameObject> playerSpawnPosition;
    engine::Ref<engine::GameObject> gameObjectiveScreen;
    engine::Ref<engine::GameObject> playButton;
    engine::Ref<engine::GameObject> skipButton;
    /// The typing label of the objective screen.
    engine::Ref<TextTyper> objectiveText;
    /// Set once the objective screen has offered its prompt after a cut-scene (skip button or Play).
    bool isSkippedCutScene = false;
    engine::Ref<LevelManager> currentActiveLevel;
    engine::Ref<engine::GameObject> pauseButton;
    engine::Ref<engine::GameObject> timeBar;
    engine::Ref<engine::GameObject> gameplayScreen;
    bool useTimeLimit = false;
    bool haveCutScene = false;
    engine::Ref<engine::Text> timeText;
    engine::Ref<engine::Text> enemyCountText;
    engine::Ref<engine::GameObject> enemyCountPanel;
    /// A message line shown during play.
    engine::Ref<engine::Text> objectiveDuringGameplay;
    /// Remaining time: seconds part, then minutes part.
    float seconds = 59.0f;
    float minutes = 0.0f;
    /// The controller's own source, found on its object at the first frame.
    engine::Ref<engine::AudioSource> source;
    engine::AudioClip* winEffect = nullptr;
    engine::AudioClip* loseEffect = nullptr;
    engine::AudioClip* alarm = nullptr;
    /// The alarm has sounded in this level.
    bool alarmCheck = false;
    engine::Ref<engine::GameObject> gamePauseScreen;
    /// The timer counts only while this is set.
    bool timeCheck = false;
    engine::Ref<SenstivitySettings> sensitivity;
    engine::Ref<engine::Toggle> ambientSound;
    engine::Ref<engine::Toggle> ambientMusic;
    engine::Ref<engine::GameObject> levelCompletedScreen;
    engine::Ref<engine::GameObject> gameRateScreen;
    /// The level's cash reward from the tables.
    int levelCash = 0;
    /// Extra cash gathered during the level.
    int cashForCurrentLevel = 0;
    /// The cash line of the result screen.
    engine::Ref<engine::Text> currentEarnedCash;
    engine::Ref<engine::GameObject> doubleRewardBtn;
    engine::Ref<engine::GameObject> levelFailScreen;
    engine::Ref<engine::Text> timesUpText;
    engine::Ref<engine::GameObject> miniMap;
    bool useMinimap = false;
    /// The panels that offer a video to skip the level or to double the reward.
    engine::Ref<engine::GameObject> skipLevel;
    engine::Ref<engine::GameObject> doubleReward;
    engine::Ref<InfoDialoge> infoDialoge;
    /// The menu scene.
    std::string canvasSceneName = "Menus";
    /// The running asynchronous load of LoadTheLevel.
    std::shared_ptr<engine::AsyncOperation> ao;
    engine::Ref<engine::GameObject> loading;
    /// Radial ring of the loading panel, fill 0 to 1.
    engine::Ref<engine::Image> loadingRadial;
    engine::Ref<engine::Text> loadingText;
    /// The level's start-up object, inactive until the after-start step.
    engine::Ref<engine::GameObject> levelInit;
    /// The scene's screen set, found by the after-start step.
    engine::Ref<game::UIManager> UIManager;
    /// The result screen's Next button; nothing reads it.
    engine::Ref<engine::GameObject> nextButton;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    // Set-up and play.
    /// Called by the level's LevelManager on its first frame: copies its settings, shows the objective.
    void SetCurrentLevelObjective(LevelManager* currentLevel);
    /// The cut-scene reached the end of its path; the first call offers Play.
    void CutSceneCompleted();
    /// Play.
    void OkButton();
    void ShowSkipButton();
    void SkipCutScene();
    void PauseGame();
    void ResumeGame();
    void Set_AmbientSound();
    void Set_AmbientMusic();
    /// Shows `s` on the message line.
    void SetInformation(std::string s);
    void SetTrue(engine::GameObject* g);
    void SetFalse(engine::GameObject* g);
    void ToggleObject(engine::GameObject* g);

    // Outcomes.
    /// Stops the timer now and completes the level `time` seconds of game time later.
    void LevelCompleted(float time);
    /// Completion: unlocks, pays the level total and shows the result screen.
    void LevelCompleted();
    /// Stops the timer now and fails the level `time` seconds of game time later.
    void LevelFailed(float time);
    void LevelFailed();
    /// The timer ran out.
    void TimeFailed();
    /// Completes a survival run `time` seconds later, paying for `enemyKillCounter` kills.
    void SurvivalComplete(float time, int enemyKillCounter);
    void DoubleRewardVideo();
    void SkipLevelWatchVideo();
    /// The double-reward video was watched: pays the level total a second time.
    void DoubleTheReward();
    void GrantDoubleReward();
    /// The skip-level video was watched: completes the level without play.
    void SkipTheLevel();
    void GrantSkipLevel();
    void RewardedVideoFailed();
    void NextButton();
    void RetryButton();
    void LevelsButton();
    void MainMenuButton();
    void CalculateCashForLevel(int c);
    /// levelCash + cashForCurrentLevel.
    [[nodiscard]] int GetTotalCash() const;
    /// Adds `s` to the cash balance.
    void SaveScore(int s);

    // Internal steps, public for the scheduled calls and the tests.
    void InitializeSettings();
    void TurnSound();
    void TurnMusic();
    void SpawnPlayer();
    /// The after-start step: brings up the level's start-up object and finds the screen set. Runs once.
    void method();
    /// One frame of the level timer.
    void TimeDown();
    /// Loads a scene asynchronously behind the loading panel, with a percentage read-out.
    engine::Routine LoadTheLevel(std::string sceneName);
    engine::Routine LoadTheLevel(int buildIndex);

    /// Back to process start: no controller, counters at 1 and 0, not running.
    static void ResetClassWideState();
    static void Reflect(engine::TypeBuilder<GameStateManager>& t);

private:
    enum class Outcome
    {
        None,
        Completed,
        Failed,
    };

    /// Shows or hides an object that may be missing.
    static void SetShown(engine::GameObject* go, bool shown);
    /// The facade for banners and interstitials: none without a facade or while the build suppresses them.
    [[nodiscard]] static AdsManager* PlainAds();
    /// Shows or hides the two in-play overlays of the screen set (positions 5 and 1).
    void SetPlayScreens(bool shown);
    void SetScreenShown(int position, bool shown);
    [[nodiscard]] bool IsSoundOn() const;
    [[nodiscard]] bool IsMusicOn() const;
    /// The number of the story level being played (1 when the profile's number lies outside the tables).
    [[nodiscard]] int CurrentStoryLevel(int map) const;
    /// Number of levels story `map` has.
    [[nodiscard]] int StoryLevelCount(int map) const;
    void SendLevelEvent(const char* storyOneEvent, const char* storyTwoEvent) const;
    void CompleteLevel();
    void PayDoubleReward();
    /// Asks networks B, C, A in turn for a rewarded video for `purpose`; B and A answer through the
    /// facade's reward flag, so `requested` marks the flag as this level's; with no video the offer panel
    /// shows "Video Failed to load".
    void RequestRewardedVideo(int purpose, bool& requested, void (AdsManager::*showC)(), engine::GameObject* panel);
    void LeaveLevel(int next, bool reloadLevel);
    void DisplayAds();
    /// Waits, then completes the survival run.
    engine::Routine SurvivalCompleteRoutine(float time, int enemyKillCounter);
    /// Follows the running load on the loading panel until the new scene replaces this one.
    engine::Routine TrackLoad();

    bool hasRunAfterStart = false;
    /// The timer has been stopped for good by an ending (scheduled or done).
    bool isEnding = false;
    Outcome outcome = Outcome::None;
    /// A video shown for this purpose by this controller waits for its flag.
    bool isDoubleRewardRequested = false;
    bool isSkipLevelRequested = false;
    /// Panels the skip-level dialog closes; held here because the dialog keeps the list, not a copy.
    std::vector<engine::Ref<engine::GameObject>> skipLevelPanels;
};

} // namespace game
