#pragma once
// Put by the wave controller on a beaten wave's area boundary once that boundary has become a trigger:
// the player walking into it starts the next wave, and the old boundary goes.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game
{

class EnemyWaveSystem;

class AreaColliderTrigger : public engine::Behaviour
{
    INK_COMPONENT(AreaColliderTrigger)
public:
    /// The wave controller to notify.
    engine::Ref<game::EnemyWaveSystem> EnemyWaveSystem;

    /// Only a collider tagged "Player" counts; it starts the next wave and removes this boundary.
    void OnTriggerEnter(engine::Collider* other) override;

    static void Reflect(engine::TypeBuilder<AreaColliderTrigger>& t);
};

} // namespace game
