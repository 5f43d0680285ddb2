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
#include "game/profile/PlayerPrefsManager.h"

#include <cmath>
#include <cstdio>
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

// Where the fighter stands to hit: the blows' boxes sit 0.85 to 1.0 m ahead and are about 1.1 m long,
// so 0.85 m from the enemy's centre lands every blow of both combos.
constexpr float kStrikeDistance = 0.85f;  ///< metres along x from the enemy
constexpr float kStrikeSlack = 0.3f;      ///< metres either way that still count as in place
constexpr float kDepthSlack = 0.3f;       ///< metres of depth (z) difference that still count as level
constexpr float kBlowInterval = 0.12f;    ///< game seconds between taps: inside every combo window
constexpr float kScreenTapPause = 0.5f;   ///< real seconds to let a screen react to a tap
constexpr float kResultLingerSeconds = 1.2f; ///< real seconds the result screen stays up before the run ends
constexpr float kResultPictureLead = 0.2f;   ///< real seconds before the end when its picture is taken
constexpr float kWavePictureDelay = 1.5f; ///< game seconds after a wave appears, when it is on screen
constexpr float kStuckSeconds = 0.8f;     ///< steering without making way this long means a prop is in the way
constexpr float kStuckDistance = 0.1f;    ///< metres of way that count as moving
constexpr float kDetourSeconds = 0.6f;    ///< game seconds of sidestep in depth round a fixed obstacle
constexpr float kGuardDistance = 1.7f;    ///< metres: an enemy winding up closer than this is blocked
constexpr float kLaneDepth = 0.8f;        ///< metres off the level's middle line before walking back to it

bool IsShown(const char* path)
{
    return engine::FindGameObject(path) != nullptr;
}

float Sign(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}

} // namespace

AutoPlayer::AutoPlayer(int levelNumber, int difficultyLevel) : level(levelNumber), difficulty(difficultyLevel) {}

AutoPlayer::~AutoPlayer() = default;

void AutoPlayer::ChooseLevel(int levelNumber, int difficultyLevel)
{
    PPM::SetGameMode(0);
    PPM::SetSMap(1);
    PPM::SetCurrentLevelOfStoryOne(levelNumber);
    PPM::SetGameDifficulty(difficultyLevel);
    if (PPM::GetLevelsOfStory_One() < levelNumber)
    {
        PPM::SetLevelsOfStory_One(levelNumber);
    }
}

void AutoPlayer::Prepare(const engine::LaunchOptions& options)
{
    level = options.level.value_or(level);
    difficulty = options.difficulty.value_or(difficulty);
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
        frontDoor = std::make_unique<FrontDoorRoute>(level, difficulty);
        return;
    }
    ChooseLevel(level, difficulty);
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

    engine::GameObject* fighter = engine::FindWithTag("Player");
    if (fighter != nullptr)
    {
        if (const auto* health = fighter->GetComponent<HealthSystem>())
        {
            report.healthLeft = health->CurrentHp;
            report.maxHealth = health->MaxHp;
        }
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

bool AutoPlayer::TapShownButton()
{
    for (const char* path : kEntryButtons)
    {
        engine::GameObject* button = engine::FindGameObject(path);
        const auto* rect = button != nullptr ? button->GetComponent<engine::RectTransform>() : nullptr;
        auto* ui = engine->GetSystem<engine::UiSystem>();
        if (rect == nullptr || ui == nullptr)
        {
            continue;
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
    return false;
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

    const auto* state = fighter.GetComponent<UnitState>();
    const UNITSTATE own = state != nullptr ? state->currentState : UNITSTATE::IDLE;
    const bool isBusy = own == UNITSTATE::PUNCH || own == UNITSTATE::KICK || own == UNITSTATE::HIT ||
                        own == UNITSTATE::KNOCKDOWN || own == UNITSTATE::KNOCKDOWNGROUNDED ||
                        own == UNITSTATE::STANDUP || own == UNITSTATE::DEATH;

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
        if (std::abs(alongError) > kStrikeSlack * 0.5f)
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
    const float facing = movement != nullptr ? static_cast<float>(static_cast<int>(movement->getCurrentDirection())) : side;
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
        stuckTries = hasMoved ? 0 : stuckTries;
        stuckSince = now;
        lastPosition = at;
    }
    else if (now - stuckSince > kStuckSeconds)
    {
        // Something stands in the way. A prop breaks under a punch or two; what does not break is walked
        // round in depth, toward the open front of the street first.
        if (stuckTries % 2 == 0)
        {
            Tap("Punch");
        }
        else
        {
            const float toward = (stuckTries / 2) % 2 == 0 ? 1.0f : -1.0f; // world z
            detourStick = engine::Vector2(0.0f, -toward);
            detourUntil = now + kDetourSeconds;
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
    }
    const char* difficultyName = difficulty >= 0 && difficulty < 4 ? kDifficultyNames[difficulty] : "unknown";
    char line[256];
    std::snprintf(line, sizeof line, "autoplay: Story One level %d on %s: %s in %.1f s, health left %d/%d, %d waves",
                  level, difficultyName, outcome, static_cast<double>(report.secondsTaken), report.healthLeft,
                  report.maxHealth, report.wavesSeen);
    return line;
}

int AutoPlayer::Finish()
{
    std::printf("%s\n", Describe().c_str());
    std::fflush(stdout);
    return report.outcome == AutoPlayOutcome::Completed ? 0 : 1;
}

} // namespace game
