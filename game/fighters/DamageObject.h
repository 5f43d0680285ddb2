#pragma once
// The damage record an attack carries from the attacker to its victim. Records belong to the attacker's
// configuration (combo lists, an enemy's attack list, a weapon) and are handed to victims by reference,
// so the attacker's later writes (its inflictor, a weapon's hit sound) reach the next victim.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace game
{

struct DamageObject
{
    /// Animator trigger that plays the attack; empty marks an unusable entry of a combo list.
    std::string animTrigger;
    /// Health points the victim loses.
    int damage = 0;
    /// Seconds the attacker is committed to the attack before it is ready again.
    float duration = 1.0f;
    /// Seconds after duration during which the next press continues the combo.
    float comboResetTime = 0.5f;
    /// When above 0 the attacker lunges along its facing, starting at this speed.
    float forwardForce = 0.0f;
    float knockBackForce = 0.0f;
    /// Sound name played at the victim when the hit lands.
    std::string hitSFX;
    bool knockDown = false;
    bool slowMotionEffect = false;
    /// Neither the player's block nor an enemy's defence stops this attack.
    bool DefenceOverride = false;
    /// The attack can reach an enemy lying on the ground.
    bool isGroundAttack = false;
    /// Name of the attack's animation clip; carried with the record.
    std::string animationClip;
    float animationSpeed = 1.0f;
    /// Width and height of the square hit box.
    float CollSize = 0.0f;
    /// Distance of the hit box's centre ahead of the attacker along world x.
    float collDistance = 0.0f;
    /// Height of the hit box's centre above the attacker's origin.
    float collHeight = 0.0f;
    float hitTime = 0.0f;
    /// The attacker; every attacker writes itself here each time it uses the record.
    engine::Ref<engine::GameObject> inflictor;

    DamageObject() = default;
    DamageObject(int damageAmount, engine::GameObject* attacker) : damage(damageAmount), inflictor(attacker) {}

    static void Reflect(engine::TypeBuilder<DamageObject>& t);
};

} // namespace game
