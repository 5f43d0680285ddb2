#pragma once
// The animator wrapper on a fighter's model child (the player's and every enemy's). Behaviours talk to the
// animation only through it; it spawns the hit, defence and dust effects, owns the short push of a lunge
// or recoil and the death blink, and receives the clips' animation events, forwarding the hit check and
// the end of an action to the behaviour on its parent.

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/fighters/DIRECTION.h"

#include <string>
#include <string_view>

namespace game
{

class EnemyActions;
class PlayerCombat;

class UnitAnimator : public engine::Behaviour
{
    INK_COMPONENT(UnitAnimator)
public:
    /// Facing the push routine moves along; the behaviour keeps it up to date.
    DIRECTION currentDirection = DIRECTION::Right;
    engine::Prefab DustEffectLand;
    engine::Prefab DustEffectJump;
    engine::Prefab HitEffect;
    engine::Prefab DefendEffect;
    /// The model's animation; the one on this object when not set.
    engine::Ref<engine::Animator> animator;
    /// The parent is the player's fighter (tagged "Player"): events go to its PlayerCombat, otherwise to the
    /// enemy behaviour.
    bool isplayer = false;

    // Parameters by name; without an animator nothing happens.
    void SetAnimatorTrigger(std::string_view name);
    void SetAnimatorBool(std::string_view name, bool value);
    void SetAnimatorFloat(std::string_view name, float value);
    void SetDirection(DIRECTION dir);

    // Effects spawned at the model's position, unrotated and unparented; an unset template spawns nothing.
    void ShowHitEffect();
    void ShowDefendEffect();
    void ShowDustEffectLand();
    void ShowDustEffectJump();

    /// Starts AddForceRoutine on this component.
    void AddForce(float force);
    /// Pushes the parent's body along the facing taken at the start for about 1/8 s of game time, easing
    /// from `force` (m/s; negative pushes backwards) toward the body's vertical speed; vertical and depth
    /// speed are zeroed at each of its physics steps.
    engine::Routine AddForceRoutine(float force);
    /// The death blink: after delayBeforeStart seconds the model's renderers blink faster and faster for
    /// 2 s of game time, then the whole unit (the parent) is removed.
    engine::Routine FlickerRoutine(float delayBeforeStart);

    // Animation events.
    /// The hit check at an attack's moment of impact; warns when the parent has no behaviour to check.
    void Check4Hit();
    /// The end of an action; skipped when the parent has no behaviour to tell.
    void Ready();
    /// The named sound at the model's position + 1 up.
    void PlaySFX(const std::string& sfxName);
    /// Shakes the main camera when it has a shake component.
    void CamShake(float intensity);
    /// Releases a projectile of the named template from the player's weapon; enemies release nothing.
    void SpawnProjectile(const std::string& name);

    static void Reflect(engine::TypeBuilder<UnitAnimator>& t);

    void Awake() override;

private:
    [[nodiscard]] engine::GameObject* Parent() const;
    [[nodiscard]] PlayerCombat* PlayerBehaviour() const;
    /// The enemy's behaviour (its AI, which is its EnemyActions) on the parent, or nullptr.
    [[nodiscard]] EnemyActions* EnemyBehaviour() const;
    void SpawnEffect(const engine::Prefab& effect, float height) const;
};

} // namespace game
