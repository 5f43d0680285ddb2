#pragma once
// A weapon lying in the level. It tells the nearest player's fighter when it comes within reach or leaves
// it, and hands its weapon over when the fighter picks it up, removing itself.

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/fighters/Weapon.h"

#include <memory>
#include <string>
#include <vector>

namespace game
{

class WeaponPickup : public engine::Behaviour
{
    INK_COMPONENT(WeaponPickup)
public:
    /// The weapon given; the fighter carries this very record.
    std::shared_ptr<Weapon> weapon = std::make_shared<Weapon>();
    /// Sound name when picked up; "" plays nothing.
    std::string SFX;
    /// Spawned at the item when it is picked up; optional.
    engine::Prefab pickupEffect;
    /// Metres between the fighter's and the item's positions.
    float pickUpRange = 1.0f;
    /// Candidate fighters: every object tagged "Player" when the item starts, searched again for as long
    /// as none of them exists (a fighter spawned after a cut-scene).
    std::vector<engine::Ref<engine::GameObject>> Players;
    /// The fighter currently told that the item is in reach.
    engine::Ref<engine::GameObject> playerinRange;

    /// The named message of the fighter picking the item up.
    void OnPickup(engine::GameObject* player);
    void GiveWeaponToPlayer(engine::GameObject* player);

    static void Reflect(engine::TypeBuilder<WeaponPickup>& t);

    void Start() override;
    void LateUpdate() override;
};

} // namespace game
