#pragma once
// A level prop that attacks can reach (a crate, a barrel, a bin): every hit plays its sound; the first hit
// leaves the broken version behind, may drop an item and can remove the prop.

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"
#include "game/fighters/DamageObject.h"
#include "game/fighters/IDamagable.h"

#include <string>

namespace game
{

class BreakableObject : public engine::Behaviour, public IDamagable<DamageObject>
{
    INK_COMPONENT(BreakableObject)
public:
    /// Upward speed, m/s, given to a dropped item that has a rigid body.
    static constexpr float DropUpSpeed = 8.0f;

    /// Played at the prop on every hit; "" plays none.
    std::string hitSFX;
    /// Broken version created at the prop by its first hit; empty creates none.
    engine::Prefab destroyedGO;
    /// Turns the broken version to face away from the attacker.
    bool orientToImpactDir = false;
    /// Item that may drop on the first hit; empty drops none.
    engine::Prefab spawnItem;
    /// Drop chance in percent: a draw of 0..99 below it drops.
    float spawnChance = 100.0f;
    /// The prop goes after its first hit.
    bool destroyOnHit = false;

    void Hit(const DamageObject& d) override;

    static void Reflect(engine::TypeBuilder<BreakableObject>& t);

    void Start() override;

private:
    /// Set by the first hit: a sturdy prop (destroyOnHit clear) that stays breaks and rolls its drop once,
    /// or every blow on it would hand out another item.
    bool isBroken = false;
};

} // namespace game
