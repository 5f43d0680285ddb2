#include "game/level/AutoPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/InputActions.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/enemies/EnemyActions.h"
#include "game/fighters/HealthSystem.h"
#include "game/fighters/PlayerMovement.h"
#include "game/fighters/UnitState.h"
#include "game/level/FrontDoorRoute.h"
#include "game/level/GameStateManager.h"
#include "game/profile/PlayerPrefsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace game
{
namespace
{

using PPM = PlayerPrefsManager;

constexpr const char* kCompletedScreen = "LevelScreens/LevelCompletedScreen";
constexpr const char* kFailScreen = "LevelScreens/LevelFailScreen";
constexpr const char* kTimesUpText = "LevelScreens/LevelFailScreen/Card/TimesUpText";
/// Buttons a person presses to get into the level, in the order they are tried.
constexpr const char* kEntryButtons[] = {"LevelScreens/ObjectiveScreen/Card/PlayButton",
                                         "LevelScreens/ObjectiveScreen/Card/SkipButton"};
constexpr const char* kDifficultyNames[] = {"easy", "medium", "hard", "impossible"};
constexpr const char* kStoryNames[] = {"Story One", "Story Two"};
constexpr const char* kStoryTwoScene = "StoryTwo_Levels";
constexpr int kSurvivalGameMode = 1;

// Where the fighter stands to hit: the blows' boxes sit 0.85 to 1.0 m ahead and are about 1.1 m long,
// so 0.85 m from the enemy's centre lands every blow of both combos.
constexpr float kStrikeDistance = 0.85f;     ///< metres along x from the enemy
constexpr float kStrikeSlack = 0.3f;         ///< metres either way that still count as in place
constexpr float kDepthSlack = 0.3f;          ///< metres of depth (z) difference that still count as level
constexpr float kBlowInterval = 0.12f;       ///< game seconds between taps: inside every combo window
constexpr float kScreenTapPause = 0.5f;      ///< real seconds to let a screen react to a tap
constexpr float kResultLingerSeconds = 1.2f; ///< real seconds the result screen stays up before the run ends
constexpr float kResultPictureLead = 0.2f;   ///< real seconds before the end when its picture is taken
constexpr float kWavePictureDelay = 1.5f;    ///< game seconds after a wave appears, when it is on screen
constexpr float kStuckSeconds = 0.8f;        ///< steering without making way this long means a prop is in the way
constexpr float kStuckDistance = 0.1f;       ///< metres of way that count as moving
constexpr float kDetourSeconds = 0.6f;       ///< game seconds of sidestep in depth round a fixed obstacle
constexpr float kGuardDistance = 1.7f;       ///< metres: an enemy winding up closer than this is blocked
constexpr float kLaneDepth = 0.8f;           ///< metres off the level's middle line before walking back to it
constexpr float kMiddleSlack = 1.5f;
constexpr float kDepthFirstSeconds = 2.5f; ///< game seconds of lining up in depth after stepping round a prop
constexpr int kErrandTries = 4;            ///< unblocking attempts before an item counts as out of reach

bool IsShown(const char* path)
{
    return engine::FindGameObject(path) != nullptr;
}

float Sign(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}

} // namespace

AutoPlayer::AutoPlayer(int levelNumber, int difficultyLevel, int storyNumber)
    : level(levelNumber), difficulty(difficultyLevel), story(storyNumber == 2 ? 2 : 1)
{
}

AutoPlayer::~AutoPlayer() = default;

void AutoPlayer::ChooseLevel(int levelNumber, int difficultyLevel)
{
    ChooseStoryLevel(1, levelNumber, difficultyLevel);
}

void AutoPlayer::ChooseStoryLevel(int storyNumber, int levelNumber, int difficultyLevel)
{
    PPM::SetGameMode(0);
    PPM::SetGameDifficulty(difficultyLevel);
    if (storyNumber == 2)
    {
        PPM::SetSMap(2);
        PPM::SetCurrentLevelOfStoryTwo(levelNumber);
        if (PPM::GetLevelsOfStory_Two() < levelNumber)
        {
            PPM::SetLevelsOfStory_Two(levelNumber);
        }
        return;
    }
    PPM::SetSMap(1);
    PPM::SetCurrentLevelOfStoryOne(levelNumber);
    if (PPM::GetLevelsOfStory_One() < levelNumber)
    {
        PPM::SetLevelsOfStory_One(levelNumber);
    }
}

void AutoPlayer::ChooseSurvival(int difficultyLevel)
{
    ChooseStoryLevel(1, 1, difficultyLevel);
    PPM::SetGameMode(kSurvivalGameMode);
}

void AutoPlayer::PlaySurvival(float seconds)
{
    isSurvival = true;
    survivalSeconds = std::max(0.0f, seconds);
}

void AutoPlayer::Prepare(const engine::LaunchOptions& options)
{
    level = options.level.value_or(level);
    difficulty = options.difficulty.value_or(difficulty);
    if (options.sceneName == kStoryTwoScene)
    {
        story = 2;
    }
    if (options.isSurvival)
    {
        PlaySurvival(static_cast<float>(options.seconds.value_or(0.0)));
    }
    if (options.profilePath.empty())
    {
        std::string error;
        if (scratchProfile.Open(engine::PrefsStore::MemoryPath, &error))
        {
            engine::PlayerPrefs::Use(&scratchProfile);
        }
        else
        {
            engine::Log::Warning("autoplay", "no scratch profile (" + error + "); playing on the player's own");
        }
    }
    if (!options.screenshotPath.empty())
    {
        SetScreenshotSeries(options.screenshotPath);
    }
    if (options.isFromMenus)
    {
        frontDoor = std::make_unique<FrontDoorRoute>(level, difficulty, options.isBuyingFighter);
        return;
    }
    if (isSurvival)
    {
        ChooseSurvival(difficulty);
    }
    else
    {
        ChooseStoryLevel(story, level, difficulty);
    }
}

bool AutoPlayer::IsFinished() const
{
    return (report.outcome != AutoPlayOutcome::Playing && engine::Time::realtimeSinceStartup() >= finishAt) ||
           report.outcome == AutoPlayOutcome::GaveUp;
}

const AutoPlayReport& AutoPlayer::PlayToEnd(engine::Engine& e)
{
    while (!IsFinished() && !e.QuitRequested())
    {
        BeforeFrame(e);
        if (!IsFinished())
        {
            e.Step();
        }
    }
    return report;
}

void AutoPlayer::BeforeFrame(engine::Engine& e)
{
    engine = &e;
    framesSeen += engine::Time::unscaledDeltaTime();
    if (!tappedAction.empty())
    {
        Hold(tappedAction, false);
        tappedAction.clear();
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

    if (frontDoor && FrontDoorRoute::IsOnRoute(e))
    {
        FollowFrontDoor(e);
        return;
    }

    if (!hasPreparedServices && !frontDoor)
    {
        hasPreparedServices = true;
        // Coming in through the menus, the start-up scene has made them already.
        PrepareRunServices();
    }
    engine::GameObject* fighter = engine::FindWithTag("Player");
    if (fighter != nullptr)
    {
        if (const auto* health = fighter->GetComponent<HealthSystem>())
        {
            report.healthLeft = health->CurrentHp;
            report.maxHealth = health->MaxHp;
        }
    }
    if (report.outcome == AutoPlayOutcome::Completed && rewardStep != RewardStep::Done)
    {
        if (StepDoubleReward())
        {
            finishAt = engine::Time::realtimeSinceStartup() + kResultLingerSeconds;
            return;
        }
        rewardStep = RewardStep::Done;
        finishAt = engine::Time::realtimeSinceStartup() + kResultLingerSeconds;
        hasResultPicture = false;
    }
    if (report.outcome != AutoPlayOutcome::Playing)
    {
        // Lingering on the result screen: its picture once it has faded in.
        if (engine::Time::realtimeSinceStartup() >= finishAt - kResultPictureLead && !hasResultPicture)
        {
            hasResultPicture = true;
            RequestPicture("result");
        }
        return;
    }
    ReadResultScreens();
    if (report.outcome != AutoPlayOutcome::Playing)
    {
        Steer(engine::Vector2(0.0f));
        Hold("Defend", false);
        finishAt = engine::Time::realtimeSinceStartup() + kResultLingerSeconds;
        return;
    }
    if (framesSeen > kGiveUpSeconds)
    {
        report.outcome = AutoPlayOutcome::GaveUp;
        report.secondsTaken = startTime < 0.0f ? 0.0f : engine::Time::time() - startTime;
        return;
    }

    const float now = engine::Time::time();
    if (engine::Time::realtimeSinceStartup() < waitUntil || TapShownButton())
    {
        return;
    }
    if (fighter == nullptr)
    {
        return;
    }
    if (startTime < 0.0f)
    {
        startTime = now;
        cashAtStart = PPM::GetCash();
    }
    if (isSurvival)
    {
        WatchSurvival();
        if (report.outcome != AutoPlayOutcome::Playing)
        {
            return;
        }
    }
    if (pictureAt >= 0.0f && now >= pictureAt)
    {
        pictureAt = -1.0f;
        RequestPicture("wave" + std::to_string(report.wavesSeen));
    }
    Fight(*fighter);
}

void AutoPlayer::ReadResultScreens()
{
    AutoPlayOutcome seen = AutoPlayOutcome::Playing;
    if (IsShown(kCompletedScreen))
    {
        seen = AutoPlayOutcome::Completed;
    }
    else if (IsShown(kFailScreen))
    {
        seen = IsShown(kTimesUpText) ? AutoPlayOutcome::TimeOver : AutoPlayOutcome::Failed;
    }
    if (seen != AutoPlayOutcome::Playing)
    {
        report.outcome = seen;
        report.secondsTaken = startTime < 0.0f ? 0.0f : engine::Time::time() - startTime;
    }
}

void AutoPlayer::WatchSurvival()
{
    if (const GameStateManager* controller = GameStateManager::instance.get())
    {
        report.kills = controller->enemyCountofSurvivalMode;
    }
    report.cashEarned = cashAtStart < 0 ? 0 : PPM::GetCash() - cashAtStart;
    const float fought = engine::Time::time() - startTime;
    report.secondsTaken = fought;
    if (survivalSeconds > 0.0f && fought >= survivalSeconds)
    {
        report.outcome = AutoPlayOutcome::Survived;
        Steer(engine::Vector2(0.0f));
        Hold("Defend", false);
        finishAt = engine::Time::realtimeSinceStartup();
    }
}

bool AutoPlayer::RunErrand(engine::GameObject& fighter, const engine::Vector3& at, float nearestEnemy)
{
    const float now = engine::Time::time();
    const Errand errand = errands.Next(fighter, at, nearestEnemy, now);
    if (errand.kind == Errand::Kind::None)
    {
        return false;
    }
    if (stuckTries >= kErrandTries)
    {
        // Behind a boundary or a wall: fight on and look again later.
        stuckTries = 0;
        errands.Abandon(now);
        return false;
    }
    const float dx = errand.at.x - at.x;
    const float dz = errand.at.z - at.z;
    // A prop is punched from beside it along the street; items are walked onto.
    const float alongError = errand.kind == Errand::Kind::PunchBeside ? dx - Sign(dx) * errand.reach : dx;
    const bool hasArrived = errand.kind == Errand::Kind::PunchBeside
                                ? std::abs(alongError) <= kStrikeSlack && std::abs(dz) <= kDepthSlack
                                : std::hypot(dx, dz) < errand.reach;
    if (hasArrived && errand.kind != Errand::Kind::WalkOnto)
    {
        Steer(engine::Vector2(0.0f));
        if (now >= nextBlowTime)
        {
            Tap("Punch");
            nextBlowTime = now + kBlowInterval * 3.0f;
        }
        return true;
    }
    Steer(engine::Vector2(std::abs(alongError) > 0.15f ? -Sign(alongError) : 0.0f,
                          std::abs(dz) > 0.15f ? -Sign(dz) : 0.0f));
    PunchThroughIfStuck(at);
    return true;
}

void AutoPlayer::HoldTheMiddle(const engine::Vector3& at)
{
    // The spawn points stand on both sides of the street's middle: waiting there meets each group head on.
    engine::Vector2 stick(0.0f);
    if (std::abs(at.x) > kMiddleSlack)
    {
        stick.x = at.x > 0.0f ? 1.0f : -1.0f; // screen right is world -x
    }
    if (std::abs(at.z) > kLaneDepth)
    {
        stick.y = at.z > 0.0f ? 1.0f : -1.0f; // stick up is away from the viewer (world -z)
    }
    Steer(stick);
}

bool AutoPlayer::TapShownButton()
{
    for (const char* path : kEntryButtons)
    {
        if (TapPath(path))
        {
            return true;
        }
    }
    return false;
}

bool AutoPlayer::TapPath(const char* path)
{
    engine::GameObject* button = engine::FindGameObject(path);
    const auto* rect = button != nullptr ? button->GetComponent<engine::RectTransform>() : nullptr;
    auto* ui = engine->GetSystem<engine::UiSystem>();
    if (rect == nullptr || ui == nullptr)
    {
        return false;
    }
    const engine::UIRect box = rect->ScreenRect();
    pointerAt = engine::Vector2(box.x + box.width * 0.5f, box.y + box.height * 0.5f);
    ui->QueuePointer(engine::PointerInput{0, engine::PointerInput::Phase::Down, pointerAt});
    wasPressed = true;
    // The screen may take a moment (a fade, a typing objective) before the next button means anything;
    // real time, since screens run while the game's clock may stand still.
    waitUntil = engine::Time::realtimeSinceStartup() + kScreenTapPause;
    return true;
}

AutoPlayer::Sighting AutoPlayer::NearestEnemy(const engine::Vector3& from, int* livingCount) const
{
    Sighting nearest;
    nearest.distance = std::numeric_limits<float>::max();
    *livingCount = 0;
    for (engine::GameObject* enemy : engine::FindGameObjectsWithTag("Enemy"))
    {
        const auto* health = enemy->GetComponent<HealthSystem>();
        if (health != nullptr && health->CurrentHp <= 0)
        {
            continue; // lying still and blinking away
        }
        ++*livingCount;
        const engine::Vector3 at = enemy->transform().position();
        // Depth counts double: walking in depth is half as quick as walking along the street.
        const float distance = std::hypot(at.x - from.x, 2.0f * (at.z - from.z));
        if (distance < nearest.distance)
        {
            nearest.enemy = enemy;
            nearest.position = at;
            nearest.distance = distance;
            const auto* actions = enemy->GetComponent<EnemyActions>();
            const UNITSTATE state = actions != nullptr ? actions->enemyState : UNITSTATE::IDLE;
            nearest.isWindingUp = state == UNITSTATE::ATTACK;
            nearest.isDown = state == UNITSTATE::KNOCKDOWN || state == UNITSTATE::KNOCKDOWNGROUNDED;
        }
    }
    return nearest;
}

void AutoPlayer::Fight(engine::GameObject& fighter)
{
    const float now = engine::Time::time();
    const engine::Vector3 at = fighter.transform().position();
    int living = 0;
    const Sighting target = NearestEnemy(at, &living);
    if (living > 0 && !hadEnemies)
    {
        ++report.wavesSeen;
        pictureAt = now + kWavePictureDelay;
    }
    hadEnemies = living > 0;

    if (now < detourUntil)
    {
        Steer(detourStick);
        return;
    }
    if (RunErrand(fighter, at, target.enemy ? target.distance : std::numeric_limits<float>::max()))
    {
        return;
    }

    const auto* state = fighter.GetComponent<UnitState>();
    const UNITSTATE own = state != nullptr ? state->currentState : UNITSTATE::IDLE;
    const bool isBusy = own == UNITSTATE::PUNCH || own == UNITSTATE::KICK || own == UNITSTATE::HIT ||
                        own == UNITSTATE::KNOCKDOWN || own == UNITSTATE::KNOCKDOWNGROUNDED ||
                        own == UNITSTATE::STANDUP || own == UNITSTATE::DEATH;

    if (target.enemy == nullptr && isSurvival)
    {
        Hold("Defend", false);
        HoldTheMiddle(at);
        return;
    }
    if (target.enemy == nullptr)
    {
        Hold("Defend", false);
        // Nobody left here: walk on along the street (screen right is world -x), back to the middle line.
        const float depth = at.z > kLaneDepth ? 0.5f : (at.z < -kLaneDepth ? -0.5f : 0.0f);
        Steer(engine::Vector2(1.0f, depth));
        PunchThroughIfStuck(at);
        return;
    }

    const float dx = target.position.x - at.x;
    const float dz = target.position.z - at.z;
    const float side = Sign(dx); // +1: the enemy stands on the fighter's +x side
    const bool isClose = std::abs(dx) < kGuardDistance && std::abs(dz) < 2.0f * kDepthSlack;

    // A blow on its way is blocked rather than traded; the guard drops once it has passed.
    const bool shouldGuard = target.isWindingUp && isClose && !isBusy;
    if (shouldGuard != isDefending)
    {
        Hold("Defend", shouldGuard);
    }
    if (shouldGuard)
    {
        Steer(engine::Vector2(0.0f));
        return;
    }

    const float alongError = dx - side * kStrikeDistance;
    const bool isInPlace = std::abs(alongError) <= kStrikeSlack && std::abs(dz) <= kDepthSlack;
    if (!isInPlace)
    {
        engine::Vector2 stick(0.0f);
        // The stick's x is screen right (world -x); its y is away from the viewer (world -z).
        const bool isLiningUp = now < depthFirstUntil && std::abs(dz) > kDepthSlack;
        if (std::abs(alongError) > kStrikeSlack * 0.5f && !isLiningUp)
        {
            stick.x = -Sign(alongError);
        }
        if (std::abs(dz) > kDepthSlack * 0.5f)
        {
            stick.y = -Sign(dz);
        }
        Steer(stick);
        PunchThroughIfStuck(at);
        return;
    }
    stuckSince = -1.0f;

    const auto* movement = fighter.GetComponent<PlayerMovement>();
    const float facing =
        movement != nullptr ? static_cast<float>(static_cast<int>(movement->getCurrentDirection())) : side;
    if (facing != side && !isBusy)
    {
        // Turn toward the enemy with a nudge of the stick.
        Steer(engine::Vector2(-side, 0.0f));
        return;
    }
    Steer(engine::Vector2(0.0f));
    if (now >= nextBlowTime)
    {
        // Punch combos with a kick now and then; a downed enemy only takes blows on the ground anyway.
        Tap(blowCount % 4 == 3 ? "Kick" : "Punch");
        ++blowCount;
        nextBlowTime = now + kBlowInterval;
    }
}

void AutoPlayer::PunchThroughIfStuck(const engine::Vector3& at)
{
    const float now = engine::Time::time();
    const bool hasMoved = std::hypot(at.x - lastPosition.x, at.z - lastPosition.z) > kStuckDistance;
    if (stuckSince < 0.0f || hasMoved)
    {
        // Way made by a detour of its own does not count: back at the same obstacle, the next try follows.
        const bool isFreshWay = hasMoved && now > detourUntil + 2.0f * kStuckSeconds;
        stuckTries = isFreshWay ? 0 : stuckTries;
        stuckSince = now;
        lastPosition = at;
    }
    else if (now - stuckSince > kStuckSeconds)
    {
        // Something stands in the way. A prop breaks under a punch or two; what does not break is walked
        // round in depth, toward the open front of the street first.
        if (stuckTries % 3 == 0)
        {
            Tap("Punch");
        }
        else if (stuckTries % 3 == 1)
        {
            const float toward = (stuckTries / 3) % 2 == 0 ? 1.0f : -1.0f; // world z
            detourStick = engine::Vector2(0.0f, -toward);
            detourUntil = now + kDetourSeconds;
        }
        else
        {
            // Hemmed in at a prop's corner: step along the street, one way then the other, and come again.
            detourStick = engine::Vector2((stuckTries / 3) % 2 == 0 ? 1.0f : -1.0f, 0.0f);
            detourUntil = now + kDetourSeconds * 2.0f;
            // Then line up in depth first, clear of whatever stood in the way, and close in after.
            depthFirstUntil = detourUntil + kDepthFirstSeconds;
        }
        ++stuckTries;
        stuckSince = now;
    }
}

void AutoPlayer::Steer(engine::Vector2 stick)
{
    if (stick == lastStick || engine == nullptr)
    {
        return;
    }
    lastStick = stick;
    if (auto* actions = engine->GetSystem<engine::InputActions>())
    {
        actions->SetDirection(stick == engine::Vector2(0.0f) ? stick : stick / std::hypot(stick.x, stick.y));
    }
}

void AutoPlayer::Tap(std::string_view action)
{
    Hold(action, true);
    tappedAction = action;
}

void AutoPlayer::Hold(std::string_view action, bool isHeld)
{
    auto* actions = engine != nullptr ? engine->GetSystem<engine::InputActions>() : nullptr;
    if (actions == nullptr)
    {
        return;
    }
    if (action == "Defend")
    {
        isDefending = isHeld;
    }
    if (isHeld)
    {
        actions->Press(action);
    }
    else
    {
        actions->Release(action);
    }
}

void AutoPlayer::RequestPicture(std::string_view why)
{
    if (screenshotSeries.empty())
    {
        return;
    }
    std::string stem = screenshotSeries;
    if (stem.size() > 4 && stem.ends_with(".png"))
    {
        stem.resize(stem.size() - 4);
    }
    char number[16];
    std::snprintf(number, sizeof number, "%02d", ++pictureCount);
    pendingPicture = stem + "-" + number + "-" + std::string(why) + ".png";
}

std::string AutoPlayer::ScreenshotWanted()
{
    return std::exchange(pendingPicture, std::string());
}

std::string AutoPlayer::Describe() const
{
    const char* outcome = "still playing";
    switch (report.outcome)
    {
    case AutoPlayOutcome::Playing:
        break;
    case AutoPlayOutcome::Completed:
        outcome = "completed";
        break;
    case AutoPlayOutcome::Failed:
        outcome = "failed";
        break;
    case AutoPlayOutcome::TimeOver:
        outcome = "time over";
        break;
    case AutoPlayOutcome::GaveUp:
        outcome = "gave up";
        break;
    case AutoPlayOutcome::Survived:
        outcome = "still standing";
        break;
    }
    const char* difficultyName = difficulty >= 0 && difficulty < 4 ? kDifficultyNames[difficulty] : "unknown";
    char line[256];
    if (isSurvival)
    {
        const char* ending = report.outcome == AutoPlayOutcome::Playing ? "still standing" : outcome;
        if (report.outcome == AutoPlayOutcome::Failed || report.outcome == AutoPlayOutcome::TimeOver)
        {
            ending = "fell";
        }
        std::snprintf(line, sizeof line,
                      "autoplay: survival on %s: %d kills, %d cash earned, survived %.1f s (%s), health left %d/%d",
                      difficultyName, report.kills, report.cashEarned, static_cast<double>(report.secondsTaken), ending,
                      report.healthLeft, report.maxHealth);
        return line;
    }
    std::snprintf(line, sizeof line, "autoplay: %s level %d on %s: %s in %.1f s, health left %d/%d, %d waves",
                  kStoryNames[story - 1], level, difficultyName, outcome, static_cast<double>(report.secondsTaken),
                  report.healthLeft, report.maxHealth, report.wavesSeen);
    std::string text = line;
    if (report.wasVideoWatched)
    {
        text += "; double-reward video watched: \"" + report.cashLineAtResult + "\" became \"" +
                report.cashLineAfterVideo + "\"";
    }
    else if (report.outcome == AutoPlayOutcome::Completed && report.wasDoubleRewardOffered)
    {
        text += "; the double-reward video did not pay";
    }
    return text;
}

int AutoPlayer::Finish()
{
    if (isSurvival && report.outcome == AutoPlayOutcome::Playing && startTime >= 0.0f)
    {
        WatchSurvival(); // the run's own clock ended it first: count up to now
    }
    std::printf("%s\n", Describe().c_str());
    // INK_AUTOPLAY_DEBUG: where everyone stood at the end, for a run that stalled.
    if (std::getenv("INK_AUTOPLAY_DEBUG") != nullptr)
    {
        for (engine::GameObject* enemy : engine::FindGameObjectsWithTag("Enemy"))
        {
            const auto p = enemy->transform().position();
            std::fprintf(stderr, "autoplay: enemy %s left at %.2f %.2f %.2f\n", enemy->name.c_str(), p.x, p.y, p.z);
        }
        if (engine::GameObject* f = engine::FindWithTag("Player"))
        {
            const auto p = f->transform().position();
            std::fprintf(stderr, "autoplay: fighter at %.2f %.2f %.2f\n", p.x, p.y, p.z);
        }
    }
    std::fflush(stdout);
    if (isSurvival)
    {
        return report.outcome == AutoPlayOutcome::GaveUp || startTime < 0.0f ? 1 : 0;
    }
    return report.outcome == AutoPlayOutcome::Completed ? 0 : 1;
}

} // namespace game
