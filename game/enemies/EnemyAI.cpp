#include "game/enemies/EnemyAI.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/enemies/EnemyManager.h"
#include "game/fighters/GlobalAudioPlayer.h"
#include "game/fighters/HealthSystem.h"
#include "game/fighters/UnitAnimator.h"
#include "game/level/GameStateManager.h"
#include "game/level/SurvivalMode.h"
#include "game/profile/PlayerPrefsManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace game
{

namespace
{
/// Seconds after spawning before the depth spread is computed, so that enemies spawned in the same frame
/// all count.
constexpr float kZSpreadDelay = 0.1f;
/// The spread never reaches the edge of the attack window: it stays this far inside (metres).
constexpr float kZSpreadInset = 0.1f;
/// Game mode of the profile that means survival.
constexpr int kSurvivalMode = 1;
/// Cash paid into the profile for every survival kill.
constexpr int kSurvivalKillCash = 5;
/// Seconds before the death blink starts.
constexpr float kDeathBlinkDelay = 2.0f;

/// One row of fighting values; a negative sightDistance keeps the template's.
struct DifficultyRow
{
    float attackInterval;
    float defendChance;
    int hitPoints;
    float hitRecoveryTime;
    float standUpTime;
    float KnockbackForce;
    float sightDistance;
};

/// Rows 0..3 are the difficulties easy, medium, hard and impossible; row 4 is survival mode, any difficulty.
constexpr std::array<DifficultyRow, 5> kRows = {{
    {1.5f, 10.0f, 20, 0.8f, 0.8f, 1.0f, -1.0f},
    {1.2f, 13.0f, 40, 0.6f, 0.6f, 2.0f, -1.0f},
    {0.9f, 16.0f, 60, 0.4f, 0.4f, 3.0f, -1.0f},
    {0.6f, 19.0f, 80, 0.2f, 0.2f, 4.0f, -1.0f},
    {1.5f, 10.0f, 20, 0.8f, 0.8f, 1.0f, 100.0f},
}};
constexpr int kSurvivalRow = 4;
} // namespace

void EnemyAI::Reflect(engine::TypeBuilder<EnemyAI>& t)
{
    t.Base<EnemyActions>()
        .Field("enableAI", &EnemyAI::enableAI)
        .Field("ActiveAIStates", &EnemyAI::ActiveAIStates)
        .Field("hitPointScale", &EnemyAI::hitPointScale)
        .Field("defendChanceBonus", &EnemyAI::defendChanceBonus)
        .Operation("AI", &EnemyAI::AI)
        .Operation("SetEnemyTactic", &EnemyAI::SetEnemyTactic)
        .Operation("SetZSpread", &EnemyAI::SetZSpread)
        .Operation("Death", &EnemyAI::Death);
}

INK_REGISTER_COMPONENT(EnemyAI)

// ---- spawning ----

void EnemyAI::Start()
{
    // Killed before its first frame (a copy is hit in the frame it is made): its set-up would register a
    // dead enemy and give it back its health.
    if (isDead)
    {
        return;
    }
    // Templates name their pieces; an enemy put together without them still finds its own.
    if (!rb)
    {
        rb = GetComponent<engine::Rigidbody>();
    }
    if (!capsule)
    {
        capsule = GetComponent<engine::CapsuleCollider>();
    }
    if (!animator)
    {
        animator = GetComponentInChildren<UnitAnimator>();
    }

    EnemyManager::enemyList.emplace_back(gameObject());
    // The spawn index counts only registered enemies that still exist, like the spread itself.
    ZSpread = static_cast<float>(EnemyManager::ExistingEnemyCount() - 1);
    Invoke("SetZSpread", kZSpreadDelay);

    if (randomizeValues)
    {
        SetRandomValues();
    }
    OnSpawned();

    if (PlayerPrefsManager::GetGameMode() == kSurvivalMode)
    {
        ChangeSurvivalCount(1);
        isCountedInSurvival = true;
        ApplyDifficultyRow(kSurvivalRow);
    }
    else
    {
        const int difficulty = PlayerPrefsManager::GetGameDifficulty();
        if (difficulty >= 0 && difficulty < kSurvivalRow)
        {
            ApplyDifficultyRow(difficulty);
        }
    }
}

void EnemyAI::ApplyDifficultyRow(int row)
{
    const DifficultyRow& r = kRows[static_cast<std::size_t>(row)];
    attackInterval = r.attackInterval;
    defendChance = std::clamp(r.defendChance + defendChanceBonus, 0.0f, 100.0f);
    hitRecoveryTime = r.hitRecoveryTime;
    standUpTime = r.standUpTime;
    KnockbackForce = r.KnockbackForce;
    if (r.sightDistance >= 0.0f)
    {
        sightDistance = r.sightDistance;
    }
    if (HealthSystem* health = GetComponent<HealthSystem>())
    {
        const int hitPoints =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(r.hitPoints) * hitPointScale)));
        health->MaxHp = hitPoints;
        health->CurrentHp = hitPoints;
    }
}

void EnemyAI::SetZSpread()
{
    const float index = ZSpread;
    const float count = static_cast<float>(EnemyManager::ExistingEnemyCount());
    const float radius = capsule ? capsule->radius : 0.0f;
    ZSpread = zSpreadMultiplier * (index - (count - 1.0f) * 0.5f) * (2.0f * radius);
    if (ZSpread > attackRangeDistance)
    {
        ZSpread = attackRangeDistance - kZSpreadInset;
    }
}

void EnemyAI::SetEnemyTactic(ENEMYTACTIC tactic)
{
    enemyTactic = tactic;
}

// ---- every frame ----

RANGE EnemyAI::GetDistanceToTarget()
{
    if (!target)
    {
        return RANGE::FARRANGE;
    }
    distanceToTarget = target->transform().position() - transform()->position();
    distance = engine::Vec3::Magnitude(distanceToTarget);
    const float dx = std::abs(distanceToTarget.x);
    const float dz = std::abs(distanceToTarget.z);
    if (dx <= attackRangeDistance)
    {
        return dz < hitZRange * 0.5f ? RANGE::ATTACKRANGE : RANGE::CLOSERANGE;
    }
    if (dx < midRangeDistance)
    {
        return RANGE::CLOSERANGE;
    }
    if (dx > closeRangeDistance && distance < farRangeDistance)
    {
        return RANGE::MIDRANGE;
    }
    return RANGE::FARRANGE;
}

void EnemyAI::Update()
{
    if (!target || !enableAI)
    {
        Ready();
        return;
    }
    range = GetDistanceToTarget();
    if (isDead)
    {
        return;
    }
    if (Contains(ActiveAIStates, enemyState) && targetSpotted)
    {
        AI();
    }
    else if (engine::Vec3::Magnitude(distanceToTarget) < sightDistance)
    {
        targetSpotted = true;
    }
}

void EnemyAI::AI()
{
    LookAtTarget(target ? &target->transform() : nullptr);
    if (range == RANGE::ATTACKRANGE && !cliffSpotted)
    {
        if (engine::Time::time() - lastAttackTime > attackInterval)
        {
            ATTACK();
        }
        else
        {
            Ready();
        }
        return;
    }
    // In attack range with a cliff ahead the walking goals below still apply, except that an engaging enemy
    // stays where it is.
    const bool isInReach = range == RANGE::ATTACKRANGE;
    switch (enemyTactic)
    {
    case ENEMYTACTIC::ENGAGE:
        if (!isInReach)
        {
            WalkTo(attackRangeDistance, 0.0f);
        }
        break;
    case ENEMYTACTIC::KEEPCLOSEDISTANCE:
        WalkTo(closeRangeDistance, isInReach ? 0.0f : RangeMarging);
        break;
    case ENEMYTACTIC::KEEPMEDIUMDISTANCE:
        WalkTo(midRangeDistance, RangeMarging);
        break;
    case ENEMYTACTIC::KEEPFARDISTANCE:
        WalkTo(farRangeDistance, RangeMarging);
        break;
    case ENEMYTACTIC::STANDSTILL:
        Ready();
        break;
    }
}

void EnemyAI::FixedUpdate()
{
    OnPhysicsStep();
}

void EnemyAI::LateUpdate()
{
    OnAfterFrame();
}

// ---- death ----

void EnemyAI::Death()
{
    // One death per enemy: a repeated message pays nothing, counts nothing and announces nothing.
    if (isDead)
    {
        return;
    }
    if (PlayerPrefsManager::GetGameMode() == kSurvivalMode)
    {
        if (isCountedInSurvival)
        {
            ChangeSurvivalCount(-1);
            isCountedInSurvival = false;
        }
        if (GameStateManager* level = GameStateManager::instance.get())
        {
            ++level->enemyCountofSurvivalMode;
            if (level->enemyCountText)
            {
                level->enemyCountText->text = "Enemy Die   " + std::to_string(level->enemyCountofSurvivalMode);
            }
        }
        PlayerPrefsManager::SetCash(kSurvivalKillCash);
    }

    StopAllCoroutines();
    CancelInvoke();
    isDead = true;
    enableAI = false;
    if (animator)
    {
        animator->SetAnimatorBool("isDead", true);
    }
    Move(engine::Vec3::zero, 0.0f);

    EnemyManager::RemoveEnemyFromList(gameObject());
    // Hit boxes search by layer: from now on they pass the body by.
    gameObject()->SetLayer(engine::LayerMask::NameToLayer("Default"));

    if (enemyState == UNITSTATE::KNOCKDOWNGROUNDED)
    {
        StartCoroutine(GroundHit(), "GroundHit");
    }
    else
    {
        SetAnimatorTrigger("Death");
    }
    GlobalAudioPlayer::PlaySFXAtPosition("EnemyDeath", transform()->position());
    if (animator)
    {
        animator->StartCoroutine(animator->FlickerRoutine(kDeathBlinkDelay));
    }
    enemyState = UNITSTATE::DEATH;
    DestroyUnit();
}

void EnemyAI::OnDestroy()
{
    // Removed without dying (a kill volume, the deadly object): survival must not wait for it forever.
    if (isCountedInSurvival)
    {
        ChangeSurvivalCount(-1);
        isCountedInSurvival = false;
    }
}

void EnemyAI::ChangeSurvivalCount(int delta)
{
    if (SurvivalMode* spawner = SurvivalMode::instance.get())
    {
        spawner->countEnemy += delta;
    }
}

} // namespace game
