// How a level ends and what it pays: completion, failure, time-out, the survival completion, the
// double-reward and skip-level videos, and the four buttons that leave the level.

#include "game/level/GameStateManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefsBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AnalyticsScript.h"
#include "game/menus/InfoDialoge.h"
#include "game/profile/PlayerPrefsManager.h"

#include <algorithm>
#include <limits>

namespace game
{

using engine::Time;
using PPM = PlayerPrefsManager;

namespace
{
constexpr int StoryOne = 1;
constexpr int StoryTwo = 2;
// Compared with the profile's game mode, while StoryOne and StoryTwo are compared with its map.
// These are two separate settings, so the shared value 1 means different things in each.
constexpr int SurvivalMode = 1;
/// "Next" values: open the menu scene on the level selection, or on the main menu.
constexpr int NextToLevelSelection = 3;
constexpr int NextToMainMenu = 0;
constexpr const char* CashEarnedPrefix = "Cash earned : ";

// Callers do their sums in long long and narrow the result here, so a cash value sticks at the int
// limit instead of wrapping: 2147483647 + 1 gives 2147483647.
int Saturate(long long value)
{
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A missing source or clip only costs the sound; the outcome that asked for it still runs to its
// end.
void PlayOnce(engine::AudioSource* source, engine::AudioClip* clip)
{
    if (source != nullptr && clip != nullptr)
    {
        source->PlayOneShot(clip);
    }
}
} // namespace

int GameStateManager::GetTotalCash() const
{
    return Saturate(static_cast<long long>(levelCash) + cashForCurrentLevel);
}

void GameStateManager::CalculateCashForLevel(int c)
{
    cashForCurrentLevel = Saturate(static_cast<long long>(cashForCurrentLevel) + c);
}

void GameStateManager::SaveScore(int s)
{
    PPM::SetCash(s);
}

// Sends nothing without an analytics object or when the map is neither story. The game mode is not
// looked at, so the map alone picks which of the two event names goes out.
void GameStateManager::SendLevelEvent(const char* storyOneEvent, const char* storyTwoEvent) const
{
    AnalyticsScript* analytics = AnalyticsScript::instance.get();
    const int map = PPM::GetMap();
    if (analytics == nullptr || (map != StoryOne && map != StoryTwo))
    {
        return;
    }
    analytics->AddAnalyticsEvent(map == StoryOne ? storyOneEvent : storyTwoEvent,
                                 {{"level_index", std::to_string(CurrentStoryLevel(map))}});
}

// The flags drop at once, so the timer cannot run out during the wait. The outcome stays None
// until the scheduled call arrives, so another ending that comes due earlier still decides the
// level.
void GameStateManager::LevelCompleted(float time)
{
    timeCheck = false;
    isGameRunning = false;
    isEnding = true;
    Invoke("LevelCompleted", time);
}

void GameStateManager::LevelCompleted()
{
    // A level ends once; a later outcome keeps only its effect on the time scale.
    if (outcome != Outcome::None)
    {
        Time::SetTimeScale(ResultTimeScale);
        return;
    }
    CompleteLevel();
}

void GameStateManager::CompleteLevel()
{
    outcome = Outcome::Completed;
    isEnding = true;
    SetPlayScreens(false);
    timeCheck = false;
    isGameRunning = false;
    if (AdsManager* ads = PlainAds())
    {
        ads->HideBannerB();
    }
    if (PPM::GetRateGame() != PPM::FlagSet && rateScreenCounter % 2 == 0)
    {
        SetShown(gameRateScreen, true);
    }
    SendLevelEvent("level_complete_1", "level_complete_2");
    ++rateScreenCounter;

    const int total = GetTotalCash();
    if (currentEarnedCash)
    {
        currentEarnedCash->text = CashEarnedPrefix + std::to_string(total);
    }
    // Stored before the result screen shows, so a process killed on that screen keeps the reward. The
    // unlock and the pay land together or not at all: a kill between them must not leave the next level
    // open with the level's cash never paid.
    {
        engine::PrefsBatch outcomeWrites;
        // Only the highest unlocked level unlocks the next; a survival run never unlocks a story level.
        if (PPM::GetGameMode() != SurvivalMode)
        {
            const int map = PPM::GetMap();
            if (map == StoryOne && CurrentStoryLevel(map) == PPM::GetLevelsOfStory_One())
            {
                PPM::SetLevelsOfStory_One(PPM::GetLevelsOfStory_One() + 1);
            }
            if (map == StoryTwo && CurrentStoryLevel(map) == PPM::GetLevelsOfStory_Two())
            {
                PPM::SetLevelsOfStory_Two(PPM::GetLevelsOfStory_Two() + 1);
            }
        }
        PPM::SetCash(total);
    }
    SetShown(levelCompletedScreen, true);
    PlayOnce(source, winEffect);
    Time::SetTimeScale(ResultTimeScale);
}

void GameStateManager::LevelFailed(float time)
{
    timeCheck = false;
    isGameRunning = false;
    isEnding = true;
    Invoke("LevelFailed", time);
}

// Unlike a completion, which hides both in-play overlays, a failure hides PlayScreenA and makes
// sure PlayScreenB is shown.
void GameStateManager::LevelFailed()
{
    if (outcome != Outcome::None)
    {
        Time::SetTimeScale(ResultTimeScale);
        return;
    }
    outcome = Outcome::Failed;
    isEnding = true;
    if (skipLevelsurvivalMode)
    {
        skipLevelsurvivalMode->gameObject()->SetActive(false);
    }
    SetScreenShown(PlayScreenA, false);
    SetScreenShown(PlayScreenB, true);
    timeCheck = false;
    isGameRunning = false;
    if (AdsManager* ads = PlainAds())
    {
        ads->HideBannerB();
    }
    SendLevelEvent("level_fail_1", "level_fail_2");
    SetShown(levelFailScreen, true);
    Time::SetTimeScale(ResultTimeScale);
    // The failure screen also serves TimeFailed, which turns this line on; a plain failure has to
    // hide it.
    if (timesUpText)
    {
        timesUpText->gameObject()->SetActive(false);
    }
}

// Uses the same failure screen as LevelFailed, but adds the time-over line, sends no analytics
// event and leaves the in-play overlays as they are.
void GameStateManager::TimeFailed()
{
    if (outcome != Outcome::None)
    {
        Time::SetTimeScale(1.0f);
        return;
    }
    outcome = Outcome::Failed;
    isEnding = true;
    // The level goes on behind the failure screen: time scale 1, and isGameRunning stays as it was.
    Time::SetTimeScale(1.0f);
    timeCheck = false;
    if (AdsManager* ads = PlainAds())
    {
        ads->HideBannerB();
    }
    SetShown(levelFailScreen, true);
    if (timesUpText)
    {
        timesUpText->gameObject()->SetActive(true);
        timesUpText->text = "Time Over.";
    }
    // Written by hand because timeCheck is now off and the timer no longer refreshes the read-out.
    if (timeText)
    {
        timeText->text = "00:00";
    }
}

void GameStateManager::SurvivalComplete(float time, int enemyKillCounter)
{
    timeCheck = false;
    isGameRunning = false;
    isEnding = true;
    // A coroutine carries the kill count across the wait; the Invoke calls above pass only a
    // method name and a delay.
    StartCoroutine(SurvivalCompleteRoutine(time, enemyKillCounter));
}

engine::Routine GameStateManager::SurvivalCompleteRoutine(float time, int enemyKillCounter)
{
    co_await engine::WaitSeconds(time);
    if (outcome != Outcome::None)
    {
        Time::SetTimeScale(ResultTimeScale);
        co_return;
    }
    outcome = Outcome::Completed;
    timeCheck = false;
    isGameRunning = false;
    if (AdsManager* ads = PlainAds())
    {
        ads->HideBannerB();
    }
    if (PPM::GetRateGame() != PPM::FlagSet && rateScreenCounter % 2 == 0)
    {
        SetShown(gameRateScreen, true);
    }
    // Counted like every other completion of the run.
    ++rateScreenCounter;
    const int reward = Saturate(static_cast<long long>(enemyKillCounter) * SurvivalCashPerKill);
    if (currentEarnedCash)
    {
        currentEarnedCash->text = CashEarnedPrefix + std::to_string(reward);
    }
    {
        engine::PrefsBatch outcomeWrites;
        PPM::SetCash(reward);
    }
    SetShown(levelCompletedScreen, true);
    PlayOnce(source, winEffect);
    Time::SetTimeScale(ResultTimeScale);
}

void GameStateManager::RequestRewardedVideo(int purpose, bool& requested, void (AdsManager::*showC)(),
                                            engine::GameObject* panel)
{
    // Networks B, C, A in turn; with no facade at all it is the same as no video.
    AdsManager* ads = AdsManager::instance.get();
    if (ads != nullptr && ads->IsRewardedVideoAvailableB())
    {
        requested = true;
        ads->ShowRewardedVideoB(purpose);
    }
    else if (ads != nullptr && ads->IsRewardedPlacementReadyC())
    {
        // Tested on the placement it will show, so a network C offer that cannot play falls through.
        (ads->*showC)();
    }
    else if (ads != nullptr && ads->IsRewardedVideoReadyA())
    {
        requested = true;
        ads->ShowRewardedVideoA(purpose);
    }
    else if (infoDialoge)
    {
        infoDialoge->ShowInformation("Video Failed to load", panel);
    }
}

// The request flag goes in by reference, so the double-reward and skip-level offers each wait for
// their own answer.
void GameStateManager::DoubleRewardVideo()
{
    RequestRewardedVideo(DoubleRewardPurpose, isDoubleRewardRequested, &AdsManager::ShowRewardedVideoCForDoubleReward,
                         doubleReward.get());
}

void GameStateManager::SkipLevelWatchVideo()
{
    RequestRewardedVideo(SkipLevelPurpose, isSkipLevelRequested, &AdsManager::ShowRewardedVideoCForSkipLevel,
                         skipLevel.get());
}

void GameStateManager::DoubleTheReward()
{
    PayDoubleReward();
}

void GameStateManager::GrantDoubleReward()
{
    PayDoubleReward();
}

void GameStateManager::PayDoubleReward()
{
    isDoubleRewardRequested = false;
    SetShown(doubleRewardBtn, false);
    const int total = GetTotalCash();
    {
        engine::PrefsBatch rewardWrites;
        PPM::SetCash(total);
    }
    if (currentEarnedCash)
    {
        currentEarnedCash->text = CashEarnedPrefix + std::to_string(2LL * total);
    }
    if (infoDialoge)
    {
        infoDialoge->ShowInformation("Doubled the reward", doubleReward.get());
    }
}

void GameStateManager::SkipTheLevel()
{
    isSkipLevelRequested = false;
    // Skipping turns a failure or time-out into a completion; a level already completed stays as it is.
    if (outcome == Outcome::Completed)
    {
        engine::DebugLog("skip level ignored: the level is already completed");
        return;
    }
    // Includes the failure screen because a skip may follow a failure. The list must be filled
    // before the dialog receives its address.
    skipLevelPanels = {gameObjectiveScreen, skipLevel, levelFailScreen, gamePauseScreen};
    if (infoDialoge)
    {
        infoDialoge->ShowInformation("Level Completed !", &skipLevelPanels);
    }
    // Calls CompleteLevel directly: LevelCompleted would return early after a failure, since the
    // outcome is no longer None.
    CompleteLevel();
}

void GameStateManager::GrantSkipLevel()
{
    SkipTheLevel();
}

void GameStateManager::RewardedVideoFailed()
{
    if (infoDialoge)
    {
        infoDialoge->ShowInformation("No video found! Try again later.");
    }
}

// Alternates between two turns. At 0 it tries a video from C and falls through to an interstitial
// when none is ready; at 1 it goes straight to the interstitial. The counter is class-wide, so the
// alternation carries on across scene loads.
void GameStateManager::DisplayAds()
{
    AdsManager* ads = PlainAds();
    // Returns before the counter is touched, so a leave without ads does not use up a turn.
    if (ads == nullptr)
    {
        return;
    }
    if (adsCounter == 0)
    {
        adsCounter = 1;
        if (ads->IsRewardedVideoReadyC())
        {
            ads->ShowVideoC();
            return;
        }
    }
    else if (adsCounter == 1)
    {
        adsCounter = 0;
    }
    else
    {
        return;
    }
    if (ads->IsInterstitialAvailableB())
    {
        ads->ShowInterstitialB();
    }
    else
    {
        ads->ShowInterstitialA();
    }
}

void GameStateManager::LeaveLevel(int next, bool reloadLevel)
{
    SetShown(loading, true);
    // The result screens leave the time scale at ResultTimeScale; without this the next scene
    // would begin practically frozen.
    Time::SetTimeScale(1.0f);
    PPM::SetNext(next);
    if (reloadLevel)
    {
        // Reloading the same scene can still bring up a different level, because LevelLoader reads
        // the level number from the profile when the scene starts.
        engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex());
    }
    else
    {
        engine::SceneManager::LoadScene(canvasSceneName);
    }
}

void GameStateManager::NextButton()
{
    DisplayAds();
    // The next level and the menu's "Next" land together, so a kill in between never opens the wrong level.
    engine::PrefsBatch nextWrites;
    const int map = PPM::GetMap();
    bool isStoryDone = false;
    if (map == StoryOne || map == StoryTwo)
    {
        const int level = CurrentStoryLevel(map);
        // After a story's last level there is no next one: back to the level selection.
        isStoryDone = level >= StoryLevelCount(map);
        if (!isStoryDone)
        {
            (map == StoryOne ? PPM::SetCurrentLevelOfStoryOne : PPM::SetCurrentLevelOfStoryTwo)(level + 1);
        }
    }
    LeaveLevel(NextToLevelSelection, !isStoryDone);
}

void GameStateManager::RetryButton()
{
    DisplayAds();
    LeaveLevel(NextToLevelSelection, true);
}

void GameStateManager::LevelsButton()
{
    DisplayAds();
    LeaveLevel(NextToLevelSelection, false);
}

void GameStateManager::MainMenuButton()
{
    DisplayAds();
    LeaveLevel(NextToMainMenu, false);
}

} // namespace game
