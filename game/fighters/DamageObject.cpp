/*
 * Publishes the damage record's fields under string names, so the engine's type system can reach
 * them by name.
 */
#include "game/fighters/DamageObject.h"

namespace game
{

// Each string must stay paired with its member, because the name is what a lookup by name has to
// match. The record is a plain struct and not a Behaviour, so no component registration follows. A
// value given for inflictor lasts only until an attacker next uses the record.
void DamageObject::Reflect(engine::TypeBuilder<DamageObject>& t)
{
    t.Field("animTrigger", &DamageObject::animTrigger)
        .Field("damage", &DamageObject::damage)
        .Field("duration", &DamageObject::duration)
        .Field("comboResetTime", &DamageObject::comboResetTime)
        .Field("forwardForce", &DamageObject::forwardForce)
        .Field("knockBackForce", &DamageObject::knockBackForce)
        .Field("hitSFX", &DamageObject::hitSFX)
        .Field("knockDown", &DamageObject::knockDown)
        .Field("slowMotionEffect", &DamageObject::slowMotionEffect)
        .Field("DefenceOverride", &DamageObject::DefenceOverride)
        .Field("isGroundAttack", &DamageObject::isGroundAttack)
        .Field("animationClip", &DamageObject::animationClip)
        .Field("animationSpeed", &DamageObject::animationSpeed)
        .Field("CollSize", &DamageObject::CollSize)
        .Field("collDistance", &DamageObject::collDistance)
        .Field("collHeight", &DamageObject::collHeight)
        .Field("hitTime", &DamageObject::hitTime)
        .Field("inflictor", &DamageObject::inflictor);
}

} // namespace game
