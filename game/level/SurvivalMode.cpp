#include "game/level/SurvivalMode.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <string>

namespace game
{

engine::Ref<SurvivalMode> SurvivalMode::instance;

void SurvivalMode::ResetClassWideState()
{
    instance.reset();
}

void SurvivalMode::Awake()
{
    instance = this;
}

void SurvivalMode::Start()
{
    // Real time: the first group waits the same whatever the time scale (slow motion, a pause).
    spawnRate = engine::Time::realtimeSinceStartup() + delay;
}

void SurvivalMode::Update()
{
    if (engine::Time::realtimeSinceStartup() > spawnRate && countEnemy < 1)
    {
        SpawnGroup();
    }
}

std::vector<int> SurvivalMode::SpawnableIndexes() const
{
    std::vector<int> indexes;
    const std::size_t paired = std::min(enemies.size(), enemySpawnPoint.size());
    for (std::size_t i = 0; i < paired; ++i)
    {
        if (enemies[i].valid() && enemySpawnPoint[i])
        {
            indexes.push_back(static_cast<int>(i));
        }
    }
    return indexes;
}

void SurvivalMode::SpawnGroup()
{
    // A template without a spawn point (or the other way round) is never drawn, so a list longer than
    // the other cannot reach past its end.
    const std::vector<int> indexes = SpawnableIndexes();
    if (indexes.empty())
    {
        if (!hasLoggedNothingToSpawn)
        {
            engine::DebugLog("survival spawner " + gameObject()->name + " has no enemy with a spawn point");
            hasLoggedNothingToSpawn = true;
        }
        return;
    }
    for (int n = 0; n < GroupSize; ++n)
    {
        // Each pick on its own: a group may repeat a template and a point.
        const int i = indexes[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(indexes.size())))];
        const engine::Vector3 at = enemySpawnPoint[static_cast<std::size_t>(i)]->position();
        if (engine::Instantiate(enemies[static_cast<std::size_t>(i)], at, engine::Quat::identity) == nullptr)
        {
            engine::DebugLog("survival spawner could not create enemy " + std::to_string(i));
        }
    }
}

void SurvivalMode::Reflect(engine::TypeBuilder<SurvivalMode>& t)
{
    t.Field("spawnRate", &SurvivalMode::spawnRate)
        .Field("delay", &SurvivalMode::delay)
        .Field("speed", &SurvivalMode::speed)
        .Field("enemies", &SurvivalMode::enemies)
        .Field("countEnemy", &SurvivalMode::countEnemy)
        .Field("enemySpawnPoint", &SurvivalMode::enemySpawnPoint);
}

INK_REGISTER_COMPONENT(SurvivalMode)

} // namespace game
