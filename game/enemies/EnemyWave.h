#pragma once
// One wave of a story level as the scene describes it: the enemies placed for it in advance and the solid
// box that closes its area. Owned by the level's EnemyWaveSystem, which plays the waves in order.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"

#include <string>
#include <vector>

namespace game
{

struct EnemyWave
{
    /// A label for whoever edits the scene; the game never reads it.
    std::string WaveName = "Wave";
    /// The boundary that closes this wave's area; may be empty.
    engine::Ref<engine::BoxCollider> AreaCollider;
    /// The wave's enemies; an enemy leaves the list when it dies.
    std::vector<engine::Ref<engine::GameObject>> EnemyList;

    /// True when no enemy is left in the list.
    [[nodiscard]] bool waveComplete() const;
    /// Takes g off the list if it is there.
    void RemoveEnemyFromWave(engine::GameObject* g);
    /// Takes off the entries whose enemy no longer exists (removed without dying, or never set); returns
    /// how many went.
    int RemoveMissingEnemies();

    static void Reflect(engine::TypeBuilder<EnemyWave>& t);
};

} // namespace game
