/*
 * Runs twenty enemies against an invulnerable player for 40 seconds of game time, then prints the
 * wall time and the manager's enemy count. It sets no time limit, so the figures are for reading.
 */
#include "EnemyTestKit.h"
#include <chrono>
#include <cstdio>
struct EnemyTmpPerf : enemytest::EnemyArena {};
TEST_F(EnemyTmpPerf, Twenty)
{
    SetMode(0, 1);
    player->GetComponent<game::HealthSystem>()->invulnerable = true;
    for (int i = 0; i < 20; ++i) Place("EnemyPuncher", -3.0f - 0.7f * i, (i % 5) - 2.0f);
    engine->Step();
    game::EnemyManager::SetEnemyTactics();
    auto t0 = std::chrono::steady_clock::now();
    engine->StepSeconds(40.0f);
    auto t1 = std::chrono::steady_clock::now();
    std::printf("300 s with 20 enemies: %.3f s wall, alive %d\n", std::chrono::duration<double>(t1 - t0).count(), game::EnemyManager::ExistingEnemyCount());
}
