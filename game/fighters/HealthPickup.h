#pragma once
// A health item lying in the level: any player's fighter that comes within reach takes it, healing by a
// fixed amount (even at full health), and the item is used up.

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <string>
#include <vector>

namespace game
{

class HealthPickup : public engine::Behaviour
{
    INK_COMPONENT(HealthPickup)
public:
    /// Health points given.
    int RestoreHP = 1;
    /// Sound name when taken, played at the item; "" plays nothing.
    std::string pickupSFX;
    /// Spawned at the item when it is taken; optional.
    engine::Prefab pickupEffect;
    /// Metres between the fighter's and the item's positions.
    float pickUpRange = 1.0f;
    /// Candidate fighters: every object tagged "Player" when the item starts, searched again for as long
    /// as none of them exists (a fighter spawned after a cut-scene).
    std::vector<engine::Ref<engine::GameObject>> Players;

    void AddHealthToPlayer(engine::GameObject* player);

    static void Reflect(engine::TypeBuilder<HealthPickup>& t);

    void Start() override;
    void LateUpdate() override;
};

} // namespace game
