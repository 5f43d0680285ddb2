// The fighting side of EnemyActions: starting an attack, the hit box at its impact, taking a hit, the
// block, the knock-down with its flight, landing, slide and stand-up, and the ground hit.

#include "game/enemies/EnemyActions.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/enemies/EnemyManager.h"
#include "game/fighters/CamSlowMotionDelay.h"
#include "game/fighters/GlobalAudioPlayer.h"
#include "game/fighters/HealthSystem.h"
#include "game/fighters/PlayerMovement.h"
#include "game/fighters/UnitAnimator.h"

#include <string>

namespace game
{

namespace
{
/// Camera shake when an enemy takes a hit, and when a knocked-down enemy lands.
constexpr float kHitShake = 0.1f;
constexpr float kLandShake = 0.3f;
/// Real seconds of the slow motion a heavy hit starts.
constexpr float kSlowMotionSeconds = 0.2f;
/// The slide after landing fades over 1 / this many seconds.
constexpr float kSlideFadeRate = 2.0f;
/// Draws of the block roll: an integer 0..99 is blocked when below defendChance.
constexpr int kDefendRollRange = 100;
} // namespace

// ---- attacking ----

void EnemyActions::ATTACK()
{
    if (!AttackPlayerAirborne && target)
    {
        const PlayerMovement* movement = target->GetComponent<PlayerMovement>();
        if (movement != nullptr && movement->jumpInProgress)
        {
            // Nothing changes, so the next frame tries again.
            return;
        }
    }
    if (AttackList.empty())
    {
        return;
    }
    enemyState = UNITSTATE::ATTACK;
    Move(engine::Vec3::zero, 0.0f);
    LookAtTarget(target ? &target->transform() : nullptr);
    TurnToDir(currentDirection);

    const int count = static_cast<int>(AttackList.size());
    if (PickRandomAttack)
    {
        AttackCounter = engine::Random::Range(0, count);
    }
    // A counter set out of range in content starts the list over.
    if (AttackCounter < 0 || AttackCounter >= count)
    {
        AttackCounter = 0;
    }
    DamageObject& a = AttackList[static_cast<std::size_t>(AttackCounter)];
    SetAnimatorTrigger(a.animTrigger);
    if (!PickRandomAttack)
    {
        AttackCounter = (AttackCounter + 1) % count;
    }
    lastAttackTime = engine::Time::time();
    a.inflictor = gameObject();
    lastAttack = a;
    Invoke("Ready", a.duration);
}

void EnemyActions::CheckForHit()
{
    // An impact with no attack started yet has nothing to hit with.
    if (!lastAttack.inflictor)
    {
        return;
    }
    const engine::Vector3 center = transform()->position() + engine::Vec3::up * lastAttack.collHeight +
                                   engine::Vec3::right * (DirectionSign(currentDirection) * lastAttack.collDistance);
    const engine::Vector3 halfExtents{lastAttack.CollSize / 2.0f, lastAttack.CollSize / 2.0f, hitZRange / 2.0f};
    const std::vector<engine::Collider*> found =
        engine::Physics::OverlapBox(center, halfExtents, engine::Quat::identity, HitLayerMask);
    // Held by Ref: a victim's reaction may destroy the object of a later collider.
    const std::vector<engine::Ref<engine::Collider>> colliders(found.begin(), found.end());
    for (const engine::Ref<engine::Collider>& collider : colliders)
    {
        if (!collider)
        {
            continue;
        }
        auto* victim = collider->gameObject()->GetComponent<IDamagable<DamageObject>>();
        if (victim != nullptr && victim != static_cast<IDamagable<DamageObject>*>(this))
        {
            victim->Hit(lastAttack);
        }
    }
}

// ---- being hit ----

void EnemyActions::Hit(const DamageObject& d)
{
    // A dead enemy has died once: a later hit (a projectile finds it by its tag) must neither stop its
    // death blink nor make its health report a second death.
    if (isDead || !Contains(HitableStates, enemyState))
    {
        return;
    }
    if (enemyState == UNITSTATE::KNOCKDOWNGROUNDED && !d.isGroundAttack)
    {
        return;
    }
    // A new hit replaces the pending end of the previous action and any knock-down or ground hit.
    CancelInvoke();
    StopAllCoroutines();
    if (animator)
    {
        animator->StopAllCoroutines();
    }
    Move(engine::Vec3::zero, 0.0f);
    lastAttackTime = engine::Time::time();

    if (!d.DefenceOverride && Contains(defendableStates, enemyState))
    {
        const int roll = engine::Random::Range(0, kDefendRollRange);
        if (static_cast<float>(roll) < defendChance)
        {
            Defend();
            return;
        }
    }

    PlaySound(d.hitSFX);
    const engine::Vector3 own = transform()->position();
    const float inflictorY = d.inflictor ? d.inflictor->transform().position().y : own.y;
    ShowHitEffectAtPosition({own.x, inflictorY + d.collHeight, own.z});

    ShakeCamera(kHitShake);
    if (d.slowMotionEffect)
    {
        if (engine::Camera* camera = engine::Camera::main())
        {
            if (CamSlowMotionDelay* slowMotion = camera->GetComponent<CamSlowMotionDelay>())
            {
                slowMotion->StartSlowMotionDelay(kSlowMotionSeconds);
            }
        }
    }

    if (HealthSystem* health = GetComponent<HealthSystem>())
    {
        health->SubstractHealth(d.damage);
        if (health->CurrentHp == 0)
        {
            // "Death" has already arrived during that call.
            return;
        }
    }

    if (enemyState == UNITSTATE::KNOCKDOWNGROUNDED)
    {
        StopAllCoroutines();
        enemyState = UNITSTATE::GROUNDHIT;
        StartCoroutine(GroundHit(), "GroundHit");
        return;
    }

    const bool isInflictorOnLeft = d.inflictor && d.inflictor->transform().position().x > own.x;
    TurnToDir(isInflictorOnLeft ? DIRECTION::Left : DIRECTION::Right);

    if (d.knockDown)
    {
        StartCoroutine(KnockDownSequence(d.inflictor), "KnockDownSequence");
        return;
    }

    SetAnimatorTrigger("Hit" + std::to_string(engine::Random::Range(1, 3)));
    enemyState = UNITSTATE::HIT;
    LookAtTarget(d.inflictor ? &d.inflictor->transform() : nullptr);
    if (animator)
    {
        // Facing the inflictor, a negative push sends the enemy backwards.
        animator->AddForce(-KnockbackForce);
    }
    if (enemyTactic != ENEMYTACTIC::ENGAGE)
    {
        EnemyManager::setAgressive(gameObject());
    }
    Invoke("Ready", hitRecoveryTime);
}

void EnemyActions::Defend()
{
    enemyState = UNITSTATE::DEFEND;
    if (animator)
    {
        animator->ShowDefendEffect();
    }
    SetAnimatorTrigger("Defend");
    GlobalAudioPlayer::PlaySFX("DefendHit");
    if (animator)
    {
        animator->currentDirection = currentDirection;
    }
}

void EnemyActions::ShowHitEffectAtPosition(const engine::Vector3& p)
{
    engine::Instantiate(engine::Prefab{"HitEffect", {}}, p, engine::Quat::identity);
}

// ---- knock-down and ground hit ----

engine::Routine EnemyActions::KnockDownSequence(engine::Ref<engine::GameObject> inflictor)
{
    enemyState = UNITSTATE::KNOCKDOWN;
    co_await engine::NextFixedStep();

    float dir = 1.0f;
    if (inflictor)
    {
        dir = inflictor->transform().position().x > transform()->position().x ? 1.0f : -1.0f;
    }
    currentDirection = dir > 0.0f ? DIRECTION::Left : DIRECTION::Right;
    if (animator)
    {
        animator->SetDirection(currentDirection);
    }
    TurnToDir(currentDirection);
    SetAnimatorTrigger("KnockDown_Up");

    // Without a body there is no flight: the enemy drops where it stands.
    if (rb)
    {
        // Launch up and away from the inflictor, then wait for the top of the arc and the ground.
        while (rb && IsGrounded())
        {
            SetVelocity({KnockbackForce * -dir, KnockdownUpForce, 0.0f});
            co_await engine::NextFixedStep();
        }
        while (rb && rb->velocity().y >= 0.0f)
        {
            co_await engine::NextFixedStep();
        }
    }
    SetAnimatorTrigger("KnockDown_Down");
    while (rb && !IsGrounded())
    {
        co_await engine::NextFixedStep();
    }

    SetAnimatorTrigger("KnockDown_End");
    PlaySound("Drop");
    SetAnimatorFloat("MovementSpeed", 0.0f);
    if (animator)
    {
        animator->ShowDustEffectLand();
    }
    enemyState = UNITSTATE::KNOCKDOWNGROUNDED;
    Move(engine::Vec3::zero, 0.0f);
    ShakeCamera(kLandShake);
    if (animator)
    {
        animator->ShowDustEffectLand();
    }

    // Slide: the landing's horizontal speed fades to nothing over half a second while gravity keeps hold.
    if (rb)
    {
        const engine::Vector3 from = rb->velocity();
        const float g = engine::Physics::gravity().y;
        float t = 0.0f;
        while (rb && t < 1.0f)
        {
            const engine::Vector3 v = rb->velocity();
            const engine::Vector3 a{from.x, v.y + g * engine::Time::fixedDeltaTime(), from.z};
            const engine::Vector3 b{0.0f, v.y, 0.0f};
            SetVelocity(engine::Vec3::Lerp(a, b, t));
            t += engine::Time::fixedDeltaTime() * kSlideFadeRate;
            co_await engine::NextFixedStep();
        }
    }
    Move(engine::Vec3::zero, 0.0f);
    co_await engine::WaitSeconds(KnockdownTimeout);

    enemyState = UNITSTATE::STANDUP;
    SetAnimatorTrigger("StandUp");
    Invoke("Ready", standUpTime);
}

engine::Routine EnemyActions::GroundHit()
{
    CancelInvoke();
    PlaySound("EnemyGroundPunchHit");
    SetAnimatorTrigger("GroundHit");
    co_await engine::WaitSeconds(KnockdownTimeout);
    if (!isDead)
    {
        SetAnimatorTrigger("StandUp");
    }
    // The state stays GROUNDHIT until Ready runs.
    Invoke("Ready", standUpTime);
}

} // namespace game
