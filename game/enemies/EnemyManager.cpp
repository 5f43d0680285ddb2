/*
 * Keeps the shared lists of enemies and hands out their tactics by writing enemyTactic or enableAI
 * straight into each enemy's components. Most operations first rebuild activeEnemies from
 * enemyList, so spawns, deaths and activation changes count from the next rebuild on. The
 * exception is setAgressive, which works on the list left by the last rebuild. List order is
 * priority: the front entries engage first, and the front is also where a promotion looks for the
 * enemy to demote.
 */
#include "game/enemies/EnemyManager.h"

#include "engine/core/Engine.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyWaveSystem.h"

#include <algorithm>

namespace game
{

std::vector<engine::Ref<engine::GameObject>> EnemyManager::enemyList;
std::vector<engine::Ref<engine::GameObject>> EnemyManager::enemiesAttackingPlayer;
std::vector<engine::Ref<engine::GameObject>> EnemyManager::activeEnemies;

namespace
{
// Null for an entry whose object is gone or has no EnemyActions, so callers test the result.
EnemyActions* Actions(const engine::Ref<engine::GameObject>& enemy)
{
    return enemy ? enemy->GetComponent<EnemyActions>() : nullptr;
}
} // namespace

void EnemyManager::getActiveEnemies()
{
    activeEnemies.clear();
    for (const engine::Ref<engine::GameObject>& enemy : enemyList)
    {
        if (enemy && enemy->activeInHierarchy())
        {
            activeEnemies.push_back(enemy);
        }
    }
}

void EnemyManager::RemoveEnemyFromList(engine::GameObject* g)
{
    std::erase_if(enemyList, [g](const engine::Ref<engine::GameObject>& e) { return e.get() == g; });
    SetEnemyTactics();
}

// With five active enemies and a limit of 3, indices 0 to 2 engage and 3 and 4 hold back. An entry
// without EnemyActions still uses up its index.
void EnemyManager::SetEnemyTactics()
{
    getActiveEnemies();
    for (std::size_t i = 0; i < activeEnemies.size(); ++i)
    {
        // The limit is looked up anew for every enemy.
        const bool engages = static_cast<int>(i) < MaxEnemyAttacking();
        if (EnemyActions* enemy = Actions(activeEnemies[i]))
        {
            enemy->enemyTactic = engages ? ENEMYTACTIC::ENGAGE : ENEMYTACTIC::KEEPMEDIUMDISTANCE;
        }
    }
}

int EnemyManager::MaxEnemyAttacking()
{
    if (engine::Engine::Exists())
    {
        if (const EnemyWaveSystem* waves = engine::FindObjectOfType<EnemyWaveSystem>())
        {
            return waves->MaxAttackers;
        }
    }
    return DefaultMaxAttackers;
}

void EnemyManager::setAgressive(engine::GameObject* enemy)
{
    if (enemy == nullptr)
    {
        return;
    }
    if (EnemyActions* promoted = enemy->GetComponent<EnemyActions>())
    {
        promoted->enemyTactic = ENEMYTACTIC::ENGAGE;
    }
    // The list as it stands, without a refresh: the first other entry pays for the promotion.
    for (const engine::Ref<engine::GameObject>& other : activeEnemies)
    {
        if (other && other.get() != enemy)
        {
            if (EnemyActions* demoted = Actions(other))
            {
                demoted->enemyTactic = ENEMYTACTIC::KEEPMEDIUMDISTANCE;
            }
            // Stops after one entry, so one promotion costs at most one demotion: with A, B, C
            // engaging and D hit, D engages, A falls back, B and C stay.
            break;
        }
    }
}

void EnemyManager::ForceEnemyTactic(ENEMYTACTIC tactic)
{
    getActiveEnemies();
    for (const engine::Ref<engine::GameObject>& enemy : activeEnemies)
    {
        if (EnemyActions* actions = Actions(enemy))
        {
            actions->enemyTactic = tactic;
        }
    }
}

void EnemyManager::DisableAllEnemyAIs()
{
    getActiveEnemies();
    for (const engine::Ref<engine::GameObject>& enemy : activeEnemies)
    {
        if (EnemyAI* ai = enemy ? enemy->GetComponent<EnemyAI>() : nullptr)
        {
            ai->enableAI = false;
        }
    }
}

void EnemyManager::PlayerHasDied()
{
    // Must come before the clear, because it finds the enemies through enemyList.
    DisableAllEnemyAIs();
    enemyList.clear();
}

// Counts inactive enemies too, unlike activeEnemies.
int EnemyManager::ExistingEnemyCount()
{
    return static_cast<int>(std::count_if(enemyList.begin(), enemyList.end(),
                                          [](const engine::Ref<engine::GameObject>& e)
                                          { return static_cast<bool>(e); }));
}

void EnemyManager::ResetClassWideState()
{
    enemyList.clear();
    enemiesAttackingPlayer.clear();
    activeEnemies.clear();
}

} // namespace game
