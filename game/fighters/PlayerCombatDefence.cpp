// The receiving side of PlayerCombat: the held guard, taking hits, the consecutive-hit counter, the
// knock-down with its launch, fall, slide and stand-up, and death, which fails the level.

#include "game/fighters/PlayerCombat.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyManager.h"
#include "game/fighters/HealthSystem.h"
#include "game/fighters/PlayerMovement.h"
#include "game/fighters/UnitAnimator.h"
#include "game/level/GameStateManager.h"

#include <string>

namespace game
{

namespace
{
/// Camera shake when the fighter takes a hit, and when a knocked-down fighter hits the ground.
constexpr float kHitShake = 0.1f;
constexpr float kKnockDownLandShake = 0.3f;
/// Push (m/s) of a reel: a fixed value, unlike the configurable push of a blocked hit.
constexpr float kHitPush = 1.5f;
/// The ground ray reaches this far below the bottom of the capsule, metres.
constexpr float kGroundRayMargin = 0.1f;
/// The slide after a knock-down fades over 1 / this many seconds.
constexpr float kSlideFadeRate = 2.0f;
/// Seconds from death to the failure screen.
constexpr float kLevelFailDelay = 3.0f;
} // namespace

void PlayerCombat::Defend(bool defend)
{
    // A dead fighter keeps still, whatever the guard button says.
    if (isDead || !Contains(DefendStates, State()))
    {
        return;
    }
    if (animator)
    {
        animator->SetAnimatorBool("Defend", defend);
    }
    if (defend)
    {
        // Repeated every frame: the guard stands still and turns at once when the stick flips the facing.
        TurnToDir(currentDirection);
        SetVelocity(engine::Vec3::zero);
        SetState(UNITSTATE::DEFEND);
        if (animator)
        {
            animator->SetAnimatorBool("Run", false);
        }
    }
    else if (State() == UNITSTATE::DEFEND)
    {
        // The guard's stop of the last frame may still wait for a physics step (a frame can pass without
        // one); the guard is over, so it must not still stop the first step or the take-off out of it.
        DropPendingVelocity();
        SetState(UNITSTATE::IDLE);
    }
}

void PlayerCombat::Hit(const DamageObject& d)
{
    const float now = engine::Time::time();
    // After death nothing a hit does would be seen: no spark, no shake, no sound.
    if (isDead || now < LastHitTime + hitThreshold || !Contains(HitableStates, State()))
    {
        return;
    }
    // A pending Ready of an interrupted attack or a pending pick-up.
    CancelInvoke();
    ShakeCamera(kHitShake);

    engine::GameObject* inflictor = d.inflictor.get();
    const bool isFacingInflictor = isFacingTarget(inflictor);
    if (State() == UNITSTATE::DEFEND && !d.DefenceOverride && (isFacingInflictor || blockAttacksFromBehind))
    {
        Defend(d);
        return;
    }

    if (animator)
    {
        animator->SetAnimatorBool("Defend", false);
    }
    UpdateHitCounter();
    LastHitTime = now;
    if (animator)
    {
        animator->ShowHitEffect();
    }

    if (HealthSystem* health = GetComponent<HealthSystem>())
    {
        health->SubstractHealth(d.damage);
        if (health->CurrentHp == 0)
        {
            // "Death" has already run inside SubstractHealth.
            return;
        }
    }

    if (hitKnockDownCount >= knockdownHitCount || !IsGrounded() || d.knockDown)
    {
        hitKnockDownCount = 0;
        StopCoroutine("KnockDownSequence");
        StartCoroutine(KnockDownSequence(d.inflictor), "KnockDownSequence");
        PlaySound(d.hitSFX, SoundPosition());
        PlaySound(knockdownVoiceSFX, SoundPosition());
        return;
    }

    if (animator)
    {
        animator->SetAnimatorTrigger("Hit" + std::to_string(engine::Random::Range(1, 3)));
    }
    SetVelocity(engine::Vec3::zero);
    SetState(UNITSTATE::HIT);
    if (animator)
    {
        animator->StartCoroutine(animator->AddForceRoutine(isFacingInflictor ? -kHitPush : kHitPush));
    }
    PlaySound(d.hitSFX, SoundPosition());
    PlaySound(hitVoiceSFX, SoundPosition());
    Invoke("Ready", hitRecoveryTime);
}

void PlayerCombat::Defend(const DamageObject& d)
{
    if (animator)
    {
        animator->ShowDefendEffect();
    }
    PlaySound(defenceHitSFX, SoundPosition());
    if (animator)
    {
        // A negative push moves the fighter backwards, away from an attacker in front.
        const bool isFacingInflictor = isFacingTarget(d.inflictor.get());
        animator->StartCoroutine(animator->AddForceRoutine(isFacingInflictor ? -hitKnockBackForce : hitKnockBackForce));
    }
}

void PlayerCombat::UpdateHitCounter()
{
    const float now = engine::Time::time();
    if (now - LastHitTime < static_cast<float>(hitKnockDownResetTime))
    {
        ++hitKnockDownCount;
    }
    else
    {
        hitKnockDownCount = 1;
    }
    LastHitTime = now;
}

bool PlayerCombat::IsGrounded() const
{
    const auto* capsule = GetComponent<engine::CapsuleCollider>();
    if (capsule == nullptr || !rb)
    {
        return false;
    }
    const engine::Vector3 origin = transform()->position() + capsule->center;
    const float length = capsule->bounds().extents.y + kGroundRayMargin;
    const int environmentMask = EnvironmentLayer >= 0 ? 1 << EnvironmentLayer : 0;
    return engine::Physics::Raycast(origin, engine::Vec3::down, length, environmentMask);
}

engine::Routine PlayerCombat::KnockDownSequence(engine::Ref<engine::GameObject> inflictor)
{
    SetState(UNITSTATE::KNOCKDOWN);
    if (animator)
    {
        // Running lunges and recoils would fight the launch.
        animator->StopAllCoroutines();
    }
    co_await engine::NextFixedStep();

    // Face the inflictor; without one the fighter keeps its own facing.
    DIRECTION d = currentDirection;
    if (inflictor)
    {
        d = inflictor->transform().position().x > transform()->position().x ? DIRECTION::Left : DIRECTION::Right;
    }
    currentDirection = d;
    TurnToDir(d);
    if (PlayerMovement* movement = GetComponent<PlayerMovement>())
    {
        movement->jumpInProgress = false;
        movement->SetDirection(d);
    }
    if (animator)
    {
        animator->SetAnimatorTrigger("KnockDown_Up");
    }

    // Without a body or a capsule there is no flight to wait for: the fighter falls where it stands.
    const bool hasBody = rb && GetComponent<engine::CapsuleCollider>() != nullptr;
    if (hasBody)
    {
        // Launch up and away from the inflictor, then wait for the top of the arc and the ground.
        while (IsGrounded())
        {
            SetVelocity({KnockbackForce * -DirectionSign(d), KnockdownUpForce, 0.0f});
            co_await engine::NextFixedStep();
        }
        while (rb && rb->velocity().y >= 0.0f)
        {
            co_await engine::NextFixedStep();
        }
    }
    if (animator)
    {
        animator->SetAnimatorTrigger("KnockDown_Down");
    }
    while (hasBody && rb && !IsGrounded())
    {
        co_await engine::NextFixedStep();
    }

    if (animator)
    {
        animator->SetAnimatorTrigger("KnockDown_End");
        animator->ShowDustEffectLand();
    }
    ShakeCamera(kKnockDownLandShake);
    PlaySound(dropSFX, transform()->position());

    // Slide: the horizontal speed of the impact fades to nothing while gravity keeps its hold.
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
            t += engine::Time::deltaTime() * kSlideFadeRate;
            co_await engine::NextFrame();
        }
    }
    SetVelocity(engine::Vec3::zero);
    co_await engine::WaitSeconds(KnockdownTimeout);

    if (animator)
    {
        animator->SetAnimatorTrigger("StandUp");
    }
    SetState(UNITSTATE::STANDUP);
    co_await engine::WaitSeconds(KnockdownStandUpTime);
    SetState(UNITSTATE::IDLE);
}

void PlayerCombat::Death()
{
    if (isDead)
    {
        return;
    }
    isDead = true;
    // A knock-down, a jump kick, a weapon's break countdown; a lunge or a recoil on the model.
    StopAllCoroutines();
    if (animator)
    {
        animator->StopAllCoroutines();
    }
    CancelInvoke();
    SetVelocity(engine::Vec3::zero);

    PlaySound(deathVoiceSFX, SoundPosition());
    if (animator)
    {
        animator->SetAnimatorBool("Death", true);
    }
    EnemyManager::PlayerHasDied();
    if (GameStateManager* level = GameStateManager::instance.get())
    {
        level->LevelFailed(kLevelFailDelay);
    }
}

} // namespace game
