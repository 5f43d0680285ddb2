/*
 * Sits on a unit's model and links its animation with the rest of the unit. Hit checks and the end
 * of an action are passed to the parent object, to PlayerCombat or EnemyActions depending on
 * isplayer, which Awake takes from the parent's tag. Effects and sounds are placed relative to the
 * model's position. Two coroutines run over several frames: one pushes the parent's body along the
 * stored facing, the other blinks the model and then destroys the unit.
 */
#include "game/fighters/UnitAnimator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "game/enemies/EnemyActions.h"
#include "game/fighters/CamShake.h"
#include "game/fighters/GlobalAudioPlayer.h"
#include "game/fighters/MathUtilities.h"
#include "game/fighters/PlayerCombat.h"
#include "game/fighters/Projectile.h"

#include <cmath>
#include <vector>

namespace game
{

namespace
{
// Heights above the model's origin at which effects appear, in metres: sparks at the chest and head,
// dust at the feet.
constexpr float kHitEffectHeight = 1.6f;
constexpr float kDefendEffectHeight = 1.3f;
constexpr float kDustEffectHeight = 0.13f;
constexpr float kSoundHeight = 1.0f;

// The push eases over 1/8 s: its clock grows by a physics step times this rate.
constexpr float kPushRate = 8.0f;

// The death blink: its rate rises from 15 to 35 rad/s while its clock goes from 0 to 1 at half the frame
// time, so it lasts 2 s.
constexpr float kBlinkRateStart = 15.0f;
constexpr float kBlinkRateEnd = 35.0f;
constexpr float kBlinkClockRate = 0.5f;

} // namespace

void UnitAnimator::Reflect(engine::TypeBuilder<UnitAnimator>& t)
{
    // Operations are reached by these strings: StateMachineFunctions sends "Ready", so renaming an
    // entry here also means changing its senders.
    t.Field("currentDirection", &UnitAnimator::currentDirection)
        .Field("DustEffectLand", &UnitAnimator::DustEffectLand)
        .Field("DustEffectJump", &UnitAnimator::DustEffectJump)
        .Field("HitEffect", &UnitAnimator::HitEffect)
        .Field("DefendEffect", &UnitAnimator::DefendEffect)
        .Field("animator", &UnitAnimator::animator)
        .Field("isplayer", &UnitAnimator::isplayer)
        .Operation("SetDirection", &UnitAnimator::SetDirection)
        .Operation("ShowHitEffect", &UnitAnimator::ShowHitEffect)
        .Operation("ShowDefendEffect", &UnitAnimator::ShowDefendEffect)
        .Operation("ShowDustEffectLand", &UnitAnimator::ShowDustEffectLand)
        .Operation("ShowDustEffectJump", &UnitAnimator::ShowDustEffectJump)
        .Operation("AddForce", &UnitAnimator::AddForce)
        .Operation("Check4Hit", &UnitAnimator::Check4Hit)
        .Operation("Ready", &UnitAnimator::Ready)
        .Operation("PlaySFX", &UnitAnimator::PlaySFX)
        .Operation("CamShake", &UnitAnimator::CamShake)
        .Operation("SpawnProjectile", &UnitAnimator::SpawnProjectile)
        .RoutineOp("AddForceRoutine", &UnitAnimator::AddForceRoutine)
        .RoutineOp("FlickerRoutine", &UnitAnimator::FlickerRoutine);
}

INK_REGISTER_COMPONENT(UnitAnimator)

void UnitAnimator::Awake()
{
    if (!animator)
    {
        animator = GetComponent<engine::Animator>();
    }
    const engine::GameObject* parent = Parent();
    // Read once: a parent or tag changed later is not noticed, and a model without a parent is
    // treated as an enemy's. Both isplayer and currentDirection lose any value they had before
    // Awake.
    isplayer = parent != nullptr && parent->CompareTag("Player");
    currentDirection = DIRECTION::Right;
}

engine::GameObject* UnitAnimator::Parent() const
{
    const engine::Transform* parent = transform()->parent();
    return parent != nullptr ? parent->gameObject() : nullptr;
}

// Without an animator the three setters do nothing, so callers need no check of their own.
void UnitAnimator::SetAnimatorTrigger(std::string_view name)
{
    if (animator)
    {
        animator->SetTrigger(name);
    }
}

void UnitAnimator::SetAnimatorBool(std::string_view name, bool value)
{
    if (animator)
    {
        animator->SetBool(name, value);
    }
}

void UnitAnimator::SetAnimatorFloat(std::string_view name, float value)
{
    if (animator)
    {
        animator->SetFloat(name, value);
    }
}

void UnitAnimator::SetDirection(DIRECTION dir)
{
    // Only stored: nothing is turned here. AddForceRoutine reads it when a push starts.
    currentDirection = dir;
}

void UnitAnimator::SpawnEffect(const engine::Prefab& effect, float height) const
{
    if (!effect.valid())
    {
        return;
    }
    engine::Instantiate(effect, transform()->position() + engine::Vec3::up * height, engine::Quat::identity);
}

void UnitAnimator::ShowHitEffect()
{
    SpawnEffect(HitEffect, kHitEffectHeight);
}

void UnitAnimator::ShowDefendEffect()
{
    SpawnEffect(DefendEffect, kDefendEffectHeight);
}

void UnitAnimator::ShowDustEffectLand()
{
    SpawnEffect(DustEffectLand, kDustEffectHeight);
}

void UnitAnimator::ShowDustEffectJump()
{
    SpawnEffect(DustEffectJump, kDustEffectHeight);
}

void UnitAnimator::AddForce(float force)
{
    // Each call starts a routine of its own; one still running is not stopped here, and both then
    // set the body's velocity.
    StartCoroutine(AddForceRoutine(force));
}

engine::Routine UnitAnimator::AddForceRoutine(float force)
{
    // The facing at the start: turning during the push does not bend it.
    const float d = DirectionSign(currentDirection);
    engine::GameObject* parent = Parent();
    // Held as a Ref, since the body can be destroyed while the routine waits; hence the second
    // test after the fixed step. Without a parent or a body the loop does not start.
    const engine::Ref<engine::Rigidbody> body = parent != nullptr ? parent->GetComponent<engine::Rigidbody>() : nullptr;
    float t = 0.0f;
    while (body && t < 1.0f)
    {
        co_await engine::NextFixedStep();
        if (!body)
        {
            co_return;
        }
        // A quarter sine wave: 0 at t = 0, so the first pass sets the full force, and about 0.71
        // at t = 0.5.
        const float s = engine::Mathf::Clamp01(std::sin(t * engine::Mathf::PI / 2.0f));
        const engine::Vector3 v = body->velocity();
        // The whole velocity is replaced, so each pass also cancels vertical and depth motion.
        body->SetVelocity({d * engine::Mathf::Lerp(force, v.y, s), 0.0f, 0.0f});
        // With a 0.02 s step the clock grows by 0.16, so the velocity is set 7 times, at t = 0 to
        // 0.96.
        t += engine::Time::fixedDeltaTime() * kPushRate;
        co_await engine::NextFrame();
    }
}

engine::Routine UnitAnimator::FlickerRoutine(float delayBeforeStart)
{
    co_await engine::WaitSeconds(delayBeforeStart);

    // Looked up after the delay, as are the renderers, so parts added or removed during it are
    // taken into account.
    engine::GameObject* parent = Parent();
    // The whole unit goes; a model without a parent is the unit itself.
    const engine::Ref<engine::GameObject> unit = parent != nullptr ? parent : gameObject();
    std::vector<engine::Ref<engine::Drawable>> renderers;
    for (engine::Drawable* d : gameObject()->GetComponentsInChildren<engine::Drawable>())
    {
        renderers.emplace_back(d);
    }
    // With nothing to blink the unit is removed at once.
    if (renderers.empty())
    {
        engine::Destroy(unit.get());
        co_return;
    }

    float t = 0.0f;
    while (t < 1.0f)
    {
        const float rate = engine::Mathf::Lerp(kBlinkRateStart, kBlinkRateEnd, MathUtilities::Coserp(0.0f, 1.0f, t));
        const bool isShown = std::sin(rate * engine::Time::time()) > 0.0f;
        for (const engine::Ref<engine::Drawable>& r : renderers)
        {
            // A renderer can be destroyed while the blink runs; its Ref is then empty and skipped.
            if (r)
            {
                r->SetEnabled(isShown);
            }
        }
        t += engine::Time::deltaTime() * kBlinkClockRate;
        co_await engine::NextFrame();
    }
    // The last blink may have left the renderers on, so they are switched off before the unit is
    // destroyed.
    for (const engine::Ref<engine::Drawable>& r : renderers)
    {
        if (r)
        {
            r->SetEnabled(false);
        }
    }
    if (unit)
    {
        engine::Destroy(unit.get());
    }
}

EnemyActions* UnitAnimator::EnemyBehaviour() const
{
    engine::GameObject* parent = Parent();
    return parent != nullptr ? parent->GetComponent<EnemyActions>() : nullptr;
}

PlayerCombat* UnitAnimator::PlayerBehaviour() const
{
    engine::GameObject* parent = Parent();
    return parent != nullptr ? parent->GetComponent<PlayerCombat>() : nullptr;
}

void UnitAnimator::Check4Hit()
{
    // A player without PlayerCombat falls through to the warning below; EnemyActions is not tried
    // for it.
    if (isplayer)
    {
        if (PlayerCombat* combat = PlayerBehaviour())
        {
            combat->CheckForHit();
            return;
        }
    }
    else if (EnemyActions* enemy = EnemyBehaviour())
    {
        enemy->CheckForHit();
        return;
    }
    const engine::GameObject* parent = Parent();
    engine::Log::Warning("game", std::string("no ") + (isplayer ? "PlayerCombat" : "EnemyAI") + " component found on " +
                                     (parent != nullptr ? parent->name : gameObject()->name));
}

void UnitAnimator::Ready()
{
    // An end of action with nobody to tell is skipped.
    if (isplayer)
    {
        if (PlayerCombat* combat = PlayerBehaviour())
        {
            combat->Ready();
        }
        return;
    }
    if (EnemyActions* enemy = EnemyBehaviour())
    {
        enemy->Ready();
    }
}

void UnitAnimator::PlaySFX(const std::string& sfxName)
{
    GlobalAudioPlayer::PlaySFXAtPosition(sfxName, transform()->position() + engine::Vec3::up * kSoundHeight);
}

void UnitAnimator::CamShake(float intensity)
{
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr)
    {
        return;
    }
    // Inside this class the plain name CamShake means this method, so the component type needs its
    // namespace.
    if (game::CamShake* shake = camera->GetComponent<game::CamShake>())
    {
        shake->Shake(intensity);
    }
}

void UnitAnimator::SpawnProjectile(const std::string& name)
{
    // Only the player's fighter throws and shoots this way; without a weapon bone there is nowhere to
    // release from.
    PlayerCombat* combat = PlayerBehaviour();
    if (combat == nullptr || !combat->weaponBone)
    {
        return;
    }
    // Facing, weapon and thrower come from the combat component, not from this object. With no
    // weapon in hand Release gets null and keeps the template's own damage record.
    Projectile::Release(name, *combat->weaponBone, combat->currentDirection, combat->currentWeapon.get(),
                        combat->gameObject());
}

} // namespace game
