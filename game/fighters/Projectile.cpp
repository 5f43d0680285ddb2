/*
 * Spawns projectiles and carries their damage to enemies. Release creates the object and fills in
 * its facing and damage record; Start then turns the facing into velocity and rotation and makes
 * the collider a trigger, so the facing has to be set before Start runs. From there the rigid body
 * carries the object along, and OnTriggerEnter passes the stored record to the enemies it touches.
 */
#include "game/fighters/Projectile.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/fighters/IDamagable.h"
#include "game/fighters/ProjectileSpawnPos.h"
#include "game/fighters/Weapon.h"

namespace game
{

void Projectile::SetDamage(const DamageObject& d)
{
    damage = d;
}

engine::GameObject* Projectile::Release(const std::string& templateName, const engine::Transform& weaponBone,
                                        DIRECTION facing, const Weapon* weapon, engine::GameObject* fighter)
{
    engine::Prefab prefab;
    prefab.templateName = templateName;
    engine::GameObject* shot =
        engine::Instantiate(prefab, ProjectileSpawnPos::SpawnPoint(weaponBone), engine::Quat::identity);
    if (shot == nullptr)
    {
        return nullptr;
    }
    // A template without a Projectile component is still created and returned, but it gets neither
    // facing nor damage.
    if (Projectile* p = shot->GetComponent<Projectile>())
    {
        p->direction = facing;
        if (weapon != nullptr)
        {
            p->damage = weapon->damageObject;
        }
        // Tested after the weapon's record is copied, because that replaces the whole record,
        // inflictor included; an inflictor already named there is kept.
        if (!p->damage.inflictor)
        {
            // Victims push back and turn away from the attacker: the thrower is the attacker.
            p->damage.inflictor = fighter;
        }
    }
    return shot;
}

void Projectile::Start()
{
    const float x = DirectionSign(direction);
    if (auto* rb = GetComponent<engine::Rigidbody>())
    {
        // Set once: changing speed or direction after Start does not alter the flight.
        rb->SetVelocity({speed * x, 0.0f, 0.0f});
    }
    if (auto* collider = GetComponent<engine::Collider>())
    {
        collider->isTrigger = true;
    }
    transform()->SetRotation(direction == DIRECTION::Right ? engine::Quat::Euler(0.0f, 180.0f, 0.0f)
                                                           : engine::Quat::identity);
    if (EffectOnSpawn)
    {
        engine::Instantiate(EffectOnSpawn, transform()->position(), engine::Quat::identity);
    }
}

void Projectile::OnTriggerEnter(engine::Collider* other)
{
    // With destroyOnHit only the first damaging contact counts, even when several land in one step.
    if (other == nullptr || gameObject()->IsDestroyPending())
    {
        return;
    }
    engine::GameObject* victim = other->gameObject();
    // Objects without the Enemy tag, and enemies without the damage interface, do not use up a
    // projectile that has destroyOnHit.
    if (!victim->CompareTag("Enemy"))
    {
        return;
    }
    if (auto* target = victim->GetComponent<IDamagable<DamageObject>>())
    {
        target->Hit(damage);
        if (destroyOnHit)
        {
            engine::Destroy(gameObject());
        }
    }
}

void Projectile::Reflect(engine::TypeBuilder<Projectile>& t)
{
    t.Field("speed", &Projectile::speed)
        .Field("direction", &Projectile::direction)
        .Field("destroyOnHit", &Projectile::destroyOnHit)
        .Field("EffectOnSpawn", &Projectile::EffectOnSpawn)
        .Field("damage", &Projectile::damage)
        .Operation("SetDamage", &Projectile::SetDamage);
}

INK_REGISTER_COMPONENT(Projectile)

} // namespace game
