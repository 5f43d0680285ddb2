#pragma once
// A projectile released by the fighter's throw or shot: it flies straight along x at a fixed speed and
// hurts every enemy it passes (or only the first, with destroyOnHit). Its template carries a rigid body
// without gravity and one collider, which becomes a trigger; it has no lifetime of its own, so templates
// add one.

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"
#include "game/fighters/DIRECTION.h"
#include "game/fighters/DamageObject.h"

#include <string>

namespace engine
{
class Transform;
}

namespace game
{

struct Weapon;

class Projectile : public engine::Behaviour
{
    INK_COMPONENT(Projectile)
public:
    /// Metres per second.
    float speed = 10.0f;
    /// Flight direction along x; set by the spawner.
    DIRECTION direction = DIRECTION::Right;
    bool destroyOnHit = false;
    /// Spawned where the projectile is created; optional.
    engine::Prefab EffectOnSpawn;
    /// The record passed to victims: the template's own, unless the spawner hands over the carried
    /// weapon's.
    DamageObject damage;

    void SetDamage(const DamageObject& d);

    /// Creates the projectile template named templateName at the fighter's weapon (its first
    /// ProjectileSpawnPos, else the bone), unrotated, flying along facing, with the carried weapon's record
    /// when there is one (weapon may be null). A template record without an attacker gets the fighter.
    /// Returns the created object, or nullptr when the template cannot be made.
    static engine::GameObject* Release(const std::string& templateName, const engine::Transform& weaponBone,
                                       DIRECTION facing, const Weapon* weapon, engine::GameObject* fighter);

    static void Reflect(engine::TypeBuilder<Projectile>& t);

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

} // namespace game
