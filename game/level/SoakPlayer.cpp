#include "game/level/SoakPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/ProcessStats.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/level/FrontDoorRoute.h"
#include "game/profile/PlayerPrefsManager.h"

#include <cstdio>
#include <string>

namespace game
{
namespace
{

using PPM = PlayerPrefsManager;

constexpr const char* kLevelScene = "StoryOne_Levels";
constexpr const char* kMenuScene = "Menus";
constexpr int kStoryLevels = 3;
constexpr int kSurvivalMode = 1;

// What a person presses to leave a result, in turn: mostly on to the next level, now and then the same
// level again, the level list or the main menu, so every way out of a level is taken many times.
constexpr const char* kAfterWin[] = {
    "LevelScreens/LevelCompletedScreen/Card/Buttons/Next", "LevelScreens/LevelCompletedScreen/Card/Buttons/Retry",
    "LevelScreens/LevelCompletedScreen/Card/Buttons/Next", "LevelScreens/LevelCompletedScreen/Card/Buttons/Levels",
    "LevelScreens/LevelCompletedScreen/Card/Buttons/Next", "LevelScreens/LevelCompletedScreen/Card/Buttons/Menu",
};
constexpr const char* kAfterLoss[] = {
    "LevelScreens/LevelFailScreen/Card/Buttons/Retry",
    "LevelScreens/LevelFailScreen/Card/Buttons/Levels",
    "LevelScreens/LevelFailScreen/Card/Buttons/Menu",
};
// Screens that may cover the result: they are answered first (an advert shown on the way out, then offers).
constexpr const char* kInTheWay[] = {
    "AdPanel/CloseButton",
    "AdPanel/EarlyCloseButton",
    "LevelScreens/RateScreen/Card/Buttons/Later",
    "LevelScreens/DoubleRewardOffer/Card/Buttons/NoThanks",
    "LevelScreens/SkipLevelOffer/Card/Buttons/NoThanks",
    "LevelScreens/InfoDialog/Panel/Card/OkButton",
};
constexpr const char* kPauseButton = "LevelScreens/GameplayScreen/PauseButton";
constexpr const char* kPauseMenu = "LevelScreens/PauseScreen/Card/Buttons/Menu";

constexpr float kTapPause = 0.5f;       ///< seconds a screen gets to react to a tap
constexpr float kStuckSeconds = 20.0f;  ///< seconds in one phase without a scene change before stepping in
constexpr double kReportSeconds = 10.0; ///< wall seconds between status lines

double Mebibytes(std::size_t bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

} // namespace

SoakPlayer::SoakPlayer(double wallSeconds) : wallLimit(wallSeconds) {}

void SoakPlayer::Prepare(const engine::LaunchOptions& options)
{
    difficulty = options.difficulty.value_or(difficulty);
    wallStart = std::chrono::steady_clock::now();
    errorSink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view, std::string_view)
                                     { errorLines += level == engine::LogLevel::Error ? 1 : 0; });
    AutoPlayer::ChooseLevel(options.level.value_or(1), difficulty);
}

SoakPlayer::~SoakPlayer()
{
    if (errorSink >= 0)
    {
        engine::Log::RemoveSink(errorSink);
    }
}

double SoakPlayer::WallSeconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
}

void SoakPlayer::BeforeFrame(engine::Engine& e)
{
    if (WallSeconds() >= wallLimit)
    {
        isFinished = true;
        return;
    }
    if (wasPressed)
    {
        if (auto* ui = e.GetSystem<engine::UiSystem>())
        {
            ui->QueuePointer(engine::PointerInput{0, engine::PointerInput::Phase::Up, pointerAt});
        }
        wasPressed = false;
        return;
    }
    if (!sceneMarker)
    {
        Arrive(e);
    }
    switch (phase)
    {
    case Phase::Playing:
        Play(e);
        break;
    case Phase::Leaving:
        Leave(e);
        break;
    case Phase::Choosing:
        Choose(e);
        break;
    }
}

void SoakPlayer::Arrive(engine::Engine&)
{
    const std::vector<engine::GameObject*> roots = engine::SceneManager::GetActiveScene().RootObjects();
    if (roots.empty())
    {
        return; // the next scene is not built yet
    }
    sceneMarker = engine::Ref<engine::GameObject>(roots.front());
    ++scenesSeen;
    const std::string& scene = engine::SceneManager::GetActiveScene().name();
    const bool isLevel = scene == kLevelScene;
    const std::size_t rss = engine::ProcessStats::ResidentBytes();
    const std::size_t objects = engine::Object::LiveCount();
    const double wall = WallSeconds();
    if (scenesSeen == 1 || wall >= nextReport)
    {
        nextReport = wall + kReportSeconds;
        // One reading as key=value words; scripts/soak.sh compares arrivals of the same scene and play.
        const std::string play = !isLevel ? "menu"
                                 : PPM::GetGameMode() == kSurvivalMode
                                     ? "survival"
                                     : "level" + std::to_string(PPM::GetCurrentLevelOfStoryOne());
        std::printf("soak: t=%.1f scene=%s play=%s changes=%d levels=%d rss_mib=%.1f objects=%zu errors=%d\n", wall,
                    scene.c_str(), play.c_str(), scenesSeen, levelsPlayed, Mebibytes(rss), objects, errorLines);
        std::fflush(stdout);
    }
    phaseSince = engine::Time::realtimeSinceStartup();
    pausePressed = 0;
    route.reset();
    if (isLevel)
    {
        player = std::make_unique<AutoPlayer>(PPM::GetCurrentLevelOfStoryOne(), difficulty);
        if (PPM::GetGameMode() == kSurvivalMode)
        {
            player->PlaySurvival(0.0f); // until the fighter falls
        }
        phase = Phase::Playing;
    }
    else
    {
        player.reset();
        phase = Phase::Choosing;
    }
}

void SoakPlayer::Play(engine::Engine& e)
{
    if (!player)
    {
        return;
    }
    player->BeforeFrame(e);
    if (!player->IsFinished())
    {
        return;
    }
    ++levelsPlayed;
    const AutoPlayOutcome outcome = player->Report().outcome;
    completed += outcome == AutoPlayOutcome::Completed ? 1 : 0;
    failed += outcome == AutoPlayOutcome::Failed || outcome == AutoPlayOutcome::TimeOver ? 1 : 0;
    gaveUp += outcome == AutoPlayOutcome::GaveUp ? 1 : 0;
    lastOutcome = outcome;
    player.reset();
    phase = Phase::Leaving;
    phaseSince = engine::Time::realtimeSinceStartup();
}

void SoakPlayer::Leave(engine::Engine& e)
{
    const float now = engine::Time::realtimeSinceStartup();
    if (now < waitUntil)
    {
        return;
    }
    if (now - phaseSince > 3.0f * kStuckSeconds)
    {
        // Nothing on screen led out of the level: go to the menus the way their own button does.
        engine::Log::Warning("soak", "no way out of " + engine::SceneManager::GetActiveScene().name() + "; loading " +
                                         kMenuScene + " directly");
        engine::SceneManager::LoadScene(kMenuScene);
        phaseSince = now;
        return;
    }
    for (const char* path : kInTheWay)
    {
        if (Tap(e, path))
        {
            return;
        }
    }
    if (lastOutcome == AutoPlayOutcome::GaveUp || now - phaseSince > kStuckSeconds)
    {
        // No result to leave by (a survival run nobody wins, or a screen that never came): the pause menu.
        if (!Tap(e, kPauseMenu) && pausePressed < 3 && Tap(e, kPauseButton))
        {
            ++pausePressed;
        }
        return;
    }
    const char* path = lastOutcome == AutoPlayOutcome::Completed ? kAfterWin[leaveCount % std::size(kAfterWin)]
                                                                 : kAfterLoss[leaveCount % std::size(kAfterLoss)];
    if (Tap(e, path))
    {
        ++leaveCount;
    }
}

void SoakPlayer::Choose(engine::Engine& e)
{
    // Each story level in turn through the menus as a person walks them, then a round of survival.
    const int pick = chooseCount % (kStoryLevels + 1);
    const float now = engine::Time::realtimeSinceStartup();
    if (pick == kStoryLevels)
    {
        if (now >= waitUntil)
        {
            AutoPlayer::ChooseSurvival(difficulty);
            ++chooseCount;
            engine::SceneManager::LoadScene(kLevelScene);
            waitUntil = now + kTapPause;
        }
        return;
    }
    if (!route)
    {
        route = std::make_unique<FrontDoorRoute>(pick + 1, difficulty);
    }
    route->BeforeFrame(e);
    (void)route->TakePictureRequest();
    // The route watches the main menu's free-coins video on the way (15 s and more), so it gets the same long
    // limit as leaving a level; a route that finds nothing to tap says so itself.
    if (route->IsLost() || now - phaseSince > 3.0f * kStuckSeconds)
    {
        // A menu the route does not know: choose the way the level selection stores a choice.
        engine::Log::Warning("soak", "no way through " + engine::SceneManager::GetActiveScene().name() + "; loading " +
                                         kLevelScene + " directly");
        AutoPlayer::ChooseLevel(pick + 1, difficulty);
        engine::SceneManager::LoadScene(kLevelScene);
        route.reset();
        phaseSince = now;
        ++chooseCount;
        return;
    }
    if (!FrontDoorRoute::IsOnRoute(e))
    {
        ++chooseCount; // the route has left the menus for the level
    }
}

bool SoakPlayer::Tap(engine::Engine& e, const char* path)
{
    engine::GameObject* button = engine::FindGameObject(path);
    const auto* rect = button != nullptr ? button->GetComponent<engine::RectTransform>() : nullptr;
    auto* ui = e.GetSystem<engine::UiSystem>();
    if (rect == nullptr || ui == nullptr)
    {
        return false;
    }
    const engine::UIRect box = rect->ScreenRect();
    pointerAt = engine::Vector2(box.x + box.width * 0.5f, box.y + box.height * 0.5f);
    ui->QueuePointer(engine::PointerInput{0, engine::PointerInput::Phase::Down, pointerAt});
    wasPressed = true;
    waitUntil = engine::Time::realtimeSinceStartup() + kTapPause;
    return true;
}

int SoakPlayer::Finish()
{
    std::printf("soak: done after %.1f s: %d levels (%d completed, %d failed, %d given up), %d scene changes, "
                "rss %.1f MiB, objects %zu, errors %d\n",
                WallSeconds(), levelsPlayed, completed, failed, gaveUp, scenesSeen,
                Mebibytes(engine::ProcessStats::ResidentBytes()), engine::Object::LiveCount(), errorLines);
    std::fflush(stdout);
    return errorLines == 0 && levelsPlayed > 0 ? 0 : 1;
}

} // namespace game
