#pragma once
// The survival spawner: once play has begun (the level's LevelManager activates its object) and a delay of
// real time has passed, it sends groups of three enemies, the next group as soon as the last enemy of the
// one before has died. The enemies keep its count of living ones themselves (EnemyAI). One per survival
// level; the newest spawner is the class-wide instance.

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace game
{

class SurvivalMode : public engine::Behaviour
{
    INK_COMPONENT(SurvivalMode)
public:
    /// Enemies in one group.
    static constexpr int GroupSize = 3;

    /// The spawner of the open scene; empty once its scene is gone.
    static engine::Ref<SurvivalMode> instance;

    /// Real time (seconds since the process started) after which spawning may begin; set at the first frame.
    float spawnRate = 0.0f;
    /// Real seconds between the spawner's first frame and the earliest first group.
    float delay = 0.0f;
    /// Kept for the scene's wiring; nothing reads it.
    float speed = 0.0f;
    /// The enemy templates, paired with enemySpawnPoint by index.
    std::vector<engine::Prefab> enemies;
    /// Survival enemies alive now.
    int countEnemy = 0;
    /// Spawn points, paired with enemies by index.
    std::vector<engine::Ref<engine::Transform>> enemySpawnPoint;

    static void ResetClassWideState();
    static void Reflect(engine::TypeBuilder<SurvivalMode>& t);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void SpawnGroup();
    /// Indexes with both a template and a spawn point; only these are drawn.
    [[nodiscard]] std::vector<int> SpawnableIndexes() const;

    /// The spawner has said once that it has nothing to spawn.
    bool hasLoggedNothingToSpawn = false;
};

} // namespace game
