// The enemy registry: who engages and who hangs back, promotion of an enemy hit while hanging back, the
// re-hand-out when an attacker dies, and everyone stopping when the player dies.

#include "EnemyTestKit.h"

#include "game/enemies/EnemyWaveSystem.h"

#include <string>
#include <vector>

using enemytest::EnemyArena;
using game::ENEMYTACTIC;
using game::UNITSTATE;

namespace
{
// One-letter names let a whole hand-out be written as a row of five and compared at a glance.
constexpr ENEMYTACTIC E = ENEMYTACTIC::ENGAGE;
constexpr ENEMYTACTIC M = ENEMYTACTIC::KEEPMEDIUMDISTANCE;

// Adds five enemies to the arena whose index in `enemies` is their spawn order, which the expected
// rows below rely on.
struct EnemyManagerTest : EnemyArena
{
    // Plain pointers into the current engine's objects. They dangle once TearDown resets the
    // engine, so a test that rebuilds the arena must clear the vector.
    std::vector<game::EnemyAI*> enemies;

    /// Five passive enemies spawned in one frame, left to right in spawn order, tactics handed out.
    void SpawnFive()
    {
        SetMode(0, 0);
        for (int i = 0; i < 5; ++i)
        {
            // Places them at x = -6, -7.5, -9, -10.5 and -12. Place runs no frame, so all five get
            // their first one together in the Step below.
            enemies.push_back(Place("EnemyPuncher", -6.0f - 1.5f * static_cast<float>(i), 0.0f, Passive));
        }
        engine->Step();
        for (game::EnemyAI* e : enemies)
        {
            // With no chance to defend, the blows the tests deal are not blocked.
            e->defendChance = 0.0f;
        }
        game::EnemyManager::SetEnemyTactics();
    }

    [[nodiscard]] std::vector<ENEMYTACTIC> Tactics() const
    {
        std::vector<ENEMYTACTIC> out;
        for (const game::EnemyAI* e : enemies)
        {
            out.push_back(e->enemyTactic);
        }
        return out;
    }
};
} // namespace

TEST_F(EnemyManagerTest, ThreeOfFiveEngageAndTheNextTakesADeadAttackersPlace)
{
    SpawnFive();
    EXPECT_EQ(game::EnemyManager::MaxEnemyAttacking(), 3) << "without a wave controller";
    EXPECT_EQ(Tactics(), (std::vector<ENEMYTACTIC>{E, E, E, M, M}));

    game::EnemyAI* second = enemies[1];
    // The damage equals the victim's remaining health, so a single blow kills it.
    second->Hit(Blow(second->transform()->position().x + 1.0f, Hp(second)));
    ASSERT_TRUE(second->isDead);
    // Drops the dead enemy from the test's own list so that Tactics() reads the four survivors: E,
    // E, M, M without a re-hand-out, E, E, E, M with it.
    enemies.erase(enemies.begin() + 1);
    EXPECT_EQ(Tactics(), (std::vector<ENEMYTACTIC>{E, E, E, M})) << "the fourth in spawn order moves up";
}

TEST_F(EnemyManagerTest, TheWaveControllerSetsHowManyEngage)
{
    struct Case
    {
        int maxAttackers;
        std::vector<ENEMYTACTIC> tactics;
    };
    const std::vector<Case> cases = {{2, {E, E, M, M, M}}, {5, {E, E, E, E, E}}, {0, {M, M, M, M, M}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("MaxAttackers " + std::to_string(c.maxAttackers));
        // The arena is rebuilt by hand for each case. TearDown comes first to release the old
        // engine and its class-wide state before SetUp creates new ones.
        TearDown();
        SetUp();
        enemies.clear();
        auto* waves = engine->CreateGameObject("Waves")->AddComponent<game::EnemyWaveSystem>();
        // The limit has to be in place before SpawnFive hands out the tactics.
        waves->MaxAttackers = c.maxAttackers;
        SpawnFive();
        EXPECT_EQ(game::EnemyManager::MaxEnemyAttacking(), c.maxAttackers);
        EXPECT_EQ(Tactics(), c.tactics);
    }
}

TEST_F(EnemyManagerTest, AHitOnAnEnemyHangingBackPromotesItAndDemotesTheFirstOther)
{
    struct Case
    {
        const char* name;
        std::vector<ENEMYTACTIC> before;
        std::size_t hit;
        std::vector<ENEMYTACTIC> after;
    };
    // In the first row index 3 turns from M to E, and index 0, the first other engaged one, turns
    // from E to M, so three still engage.
    const std::vector<Case> cases = {
        {"the fourth is hit: the first engaged one falls back", {E, E, E, M, M}, 3, {M, E, E, E, M}},
        {"the first is hit while hanging back: the second pays", {M, E, E, M, M}, 0, {E, M, E, M, M}},
        {"an engaged enemy hit changes nothing", {E, E, E, M, M}, 1, {E, E, E, M, M}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        enemies.clear();
        SpawnFive();
        for (std::size_t i = 0; i < enemies.size(); ++i)
        {
            // Overwrites the hand-out, because the second row starts with the first enemy hanging
            // back, which spawn order would not give.
            enemies[i]->enemyTactic = c.before[i];
        }
        game::EnemyAI* victim = enemies[c.hit];
        victim->Hit(Blow(victim->transform()->position().x + 1.0f, 1));
        // HIT shows that the blow landed and was neither blocked nor fatal, so the tactics below
        // are the result of a real hit.
        ASSERT_EQ(victim->enemyState, UNITSTATE::HIT);
        EXPECT_EQ(Tactics(), c.after);
    }
}

TEST_F(EnemyManagerTest, AloneAnEnemyIsOnlyPromoted)
{
    SetMode(0, 0);
    game::EnemyAI* enemy = Spawn("EnemyPuncher", -6.0f, 0.0f, Passive);
    enemy->defendChance = 0.0f;
    // Forced by hand, since a lone enemy is within the limit and would engage.
    enemy->enemyTactic = M;
    enemy->Hit(Blow(-5.0f, 1));
    EXPECT_EQ(enemy->enemyTactic, E);
}

TEST_F(EnemyManagerTest, ThePlayersDeathStopsEveryEnemyAndEmptiesTheRegistry)
{
    SetMode(0, 0);
    game::EnemyAI* enemy = Spawn("EnemyPuncher", -1.0f);
    // Waits for a real attack first; otherwise an enemy that never fought would pass the checks
    // below.
    ASSERT_TRUE(StepUntil([&] { return enemy->enemyState == UNITSTATE::ATTACK; }, 3.0f)) << "it should fight";

    player->GetComponent<game::HealthSystem>()->SubstractHealth(1000);
    // No frame runs between the player's death and these two checks, so the stop has to happen
    // within the SubstractHealth call.
    EXPECT_FALSE(enemy->enableAI);
    EXPECT_TRUE(game::EnemyManager::enemyList.empty());
    engine->StepSeconds(1.0f);
    EXPECT_EQ(enemy->enemyState, UNITSTATE::IDLE) << "with its AI off it only stands";
    // Sampled a second after the death, so an attack already under way then does not count as a
    // new one.
    const float attackTime = enemy->lastAttackTime;
    engine->StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(enemy->lastAttackTime, attackTime) << "and attacks no more";
}
