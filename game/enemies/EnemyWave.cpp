/*
 * Tracks which enemies of a wave remain: the wave is complete once its list is empty, whether
 * entries left by death or by the sweep for missing objects.
 */
#include "game/enemies/EnemyWave.h"

#include <algorithm>

namespace game
{

bool EnemyWave::waveComplete() const
{
    return EnemyList.empty();
}

void EnemyWave::RemoveEnemyFromWave(engine::GameObject* g)
{
    // Entries without an object would compare equal to null; RemoveMissingEnemies removes and
    // counts those.
    if (g == nullptr)
    {
        return;
    }
    std::erase_if(EnemyList, [g](const engine::Ref<engine::GameObject>& e) { return e.get() == g; });
}

int EnemyWave::RemoveMissingEnemies()
{
    return static_cast<int>(std::erase_if(EnemyList, [](const engine::Ref<engine::GameObject>& e) { return !e; }));
}

void EnemyWave::Reflect(engine::TypeBuilder<EnemyWave>& t)
{
    t.Field("WaveName", &EnemyWave::WaveName)
        .Field("AreaCollider", &EnemyWave::AreaCollider)
        .Field("EnemyList", &EnemyWave::EnemyList);
}

} // namespace game
