#include "game/enemies/EnemyManager.h"

namespace game
{

std::vector<engine::Ref<engine::GameObject>> EnemyManager::enemyList;
std::vector<engine::Ref<engine::GameObject>> EnemyManager::activeEnemies;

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

void EnemyManager::PlayerHasDied()
{
    getActiveEnemies();
    enemyList.clear();
}

void EnemyManager::ResetClassWideState()
{
    enemyList.clear();
    activeEnemies.clear();
}

} // namespace game
