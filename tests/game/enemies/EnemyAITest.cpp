// The enemy's decisions: fighting values by difficulty and in survival, range classes, the choice of
// action in a frame, the depth spread of enemies spawned together, names, and dying exactly once.

#include "EnemyTestKit.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/Text.h"
#include "game/level/GameStateManager.h"
#include "game/level/SurvivalMode.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using enemytest::EnemyArena;
using game::ENEMYTACTIC;
using game::RANGE;
using game::UNITSTATE;

namespace
{
// Puts enemies built from their templates into a small arena and checks what they decide, then
// what their death changes. Mode and difficulty are set before an enemy is made, because it takes
// its fighting values during its own set-up; the function passed along adjusts the component
// before that happens. Spawn hands back an enemy whose set-up has run, while Place leaves the
// first frame to the test. Destroyed enemies leave at the next step, which is why loops step once
// more between cases. The death tests follow one kill through the registry, the spawner's count,
// the level's kill count, the cash and the destroy event.
struct EnemyAITest : EnemyArena
{
};
} // namespace

// From easy to impossible each step takes 0.3 s off the attack interval and 0.2 s off the
// recovery, and adds 3 to the block chance, 20 hit points and 1 to the push. Survival at
// difficulty 2 still gets the easy row, with sight raised to 100. Difficulty 7 has no row, so the
// values of template and component stand.
TEST_F(EnemyAITest, DifficultyAndSurvivalSetTheFightingValues)
{
    struct Case
    {
        const char* name;
        int gameMode;
        int difficulty;
        float attackInterval;
        float defendChance;
        int hitPoints;
        float recovery; ///< hitRecoveryTime and standUpTime
        float knockback;
        float sight;
    };
    // The kicker's template: 40 hit points, 10 m of sight; the component's own interval, block chance,
    // recovery, stand-up and push.
    const std::vector<Case> cases = {
        {"easy", 0, 0, 1.5f, 10.0f, 20, 0.8f, 1.0f, 10.0f},
        {"medium", 0, 1, 1.2f, 13.0f, 40, 0.6f, 2.0f, 10.0f},
        {"hard", 0, 2, 0.9f, 16.0f, 60, 0.4f, 3.0f, 10.0f},
        {"impossible", 0, 3, 0.6f, 19.0f, 80, 0.2f, 4.0f, 10.0f},
        {"survival ignores the difficulty", 1, 2, 1.5f, 10.0f, 20, 0.8f, 1.0f, 100.0f},
        {"an unknown difficulty changes nothing", 0, 7, 1.2f, 0.0f, 40, -1.0f, 4.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetMode(c.gameMode, c.difficulty);
        // Randomising is off because the unknown difficulty has no row to overwrite the random
        // values, and exact figures could not be expected there.
        game::EnemyAI* enemy = Spawn("EnemyKicker", -8.0f, 0.0f, [](game::EnemyAI& ai) { ai.randomizeValues = false; });
        const auto* health = enemy->GetComponent<game::HealthSystem>();
        EXPECT_FLOAT_EQ(enemy->attackInterval, c.attackInterval);
        EXPECT_FLOAT_EQ(enemy->defendChance, c.defendChance);
        EXPECT_EQ(health->MaxHp, c.hitPoints);
        // The current hit points must follow the new maximum, or an easy enemy would start with 40
        // of 20 and a hard one already wounded.
        EXPECT_EQ(health->CurrentHp, c.hitPoints);
        // A row gives one recovery time for both fields. The component's own values differ, 0.4
        // and 1.1, so the case without a row marks itself with a negative number and both are
        // checked here.
        EXPECT_FLOAT_EQ(enemy->hitRecoveryTime, c.recovery < 0.0f ? 0.4f : c.recovery);
        EXPECT_FLOAT_EQ(enemy->standUpTime, c.recovery < 0.0f ? 1.1f : c.recovery);
        EXPECT_FLOAT_EQ(enemy->KnockbackForce, c.knockback);
        EXPECT_FLOAT_EQ(enemy->sightDistance, c.sight);
        engine::Destroy(enemy->gameObject());
        engine->Step();
    }
}

TEST_F(EnemyAITest, ABossScalesTheRowsHitPointsAndAddsToItsBlockChance)
{
    struct Case
    {
        const char* name;
        int difficulty;
        float scale;
        float bonus;
        int hitPoints;
        float defendChance;
    };
    // Scale and bonus work on the row, not on the template. Medium: 40 x 4 = 160 and 13 + 30 = 43.
    // Impossible: 80 x 4 = 320 and 19 + 30 = 49. Hard: 60 x 1.5 = 90, while 16 + 95 = 111 is cut
    // to 100. Easy: 20 x 0.001 = 0.02 is lifted to 1, and 10 - 50 = -40 to 0.
    const std::vector<Case> cases = {
        {"medium boss", 1, 4.0f, 30.0f, 160, 43.0f},
        {"impossible boss", 3, 4.0f, 30.0f, 320, 49.0f},
        {"the block chance stops at certain", 2, 1.5f, 95.0f, 90, 100.0f},
        {"a tiny scale still leaves one hit point", 0, 0.001f, -50.0f, 1, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetMode(0, c.difficulty);
        game::EnemyAI* enemy = Spawn("EnemyKicker", -8.0f, 0.0f,
                                     [&c](game::EnemyAI& ai)
                                     {
                                         // Set before the set-up runs, since that is when the hit
                                         // points and block chance are worked out.
                                         ai.hitPointScale = c.scale;
                                         ai.defendChanceBonus = c.bonus;
                                     });
        const auto* health = enemy->GetComponent<game::HealthSystem>();
        EXPECT_EQ(health->MaxHp, c.hitPoints);
        EXPECT_EQ(health->CurrentHp, c.hitPoints);
        EXPECT_FLOAT_EQ(enemy->defendChance, c.defendChance);
        engine::Destroy(enemy->gameObject());
        engine->Step();
    }
}

TEST_F(EnemyAITest, RandomisedSpeedsStayWhileTheRowReplacesIntervalAndPush)
{
    SetMode(0, 1);
    game::EnemyAI* enemy = Spawn("EnemyKicker", -8.0f);
    // Exact values although randomising is left on: the medium row is applied over the random
    // results. In the opposite order interval and push would no longer be exactly 1.2 and 2.
    EXPECT_FLOAT_EQ(enemy->attackInterval, 1.2f);
    EXPECT_FLOAT_EQ(enemy->KnockbackForce, 2.0f);
    EXPECT_NE(enemy->walkSpeed, 1.8f) << "the walking speed keeps its random factor";
    // The row has no walking speed, so the random factor of 0.8 to 1.2 on 1.8 remains, giving 1.44
    // to 2.16.
    EXPECT_GE(enemy->walkSpeed, 1.8f * 0.8f);
    EXPECT_LE(enemy->walkSpeed, 1.8f * 1.2f);
    EXPECT_GE(enemy->KnockdownTimeout, 0.7f);
    EXPECT_LE(enemy->KnockdownTimeout, 1.5f);
}

TEST_F(EnemyAITest, TheTargetsDistanceFallsIntoRanges)
{
    struct Case
    {
        float dx;
        float dz;
        RANGE range;
    };
    // The component's distances: attack 1.4, close 2.0, medium 3.0, far 4.5; depth window 1.0.
    const std::vector<Case> cases = {
        {0.5f, 0.0f, RANGE::ATTACKRANGE}, {-1.4f, 0.99f, RANGE::ATTACKRANGE}, {1.4f, 1.0f, RANGE::CLOSERANGE},
        {0.5f, 3.0f, RANGE::CLOSERANGE},  {2.99f, 0.0f, RANGE::CLOSERANGE},   {3.0f, 0.0f, RANGE::MIDRANGE},
        {-4.4f, 0.0f, RANGE::MIDRANGE},   {4.6f, 0.0f, RANGE::FARRANGE},      {3.5f, 3.0f, RANGE::FARRANGE},
    };
    SetMode(0, 0);
    // A bare object serves as the target, so nothing but the test moves it.
    engine::GameObject* mark = engine->CreateGameObject("Mark");
    game::EnemyAI* enemy = Spawn("EnemyKicker", -10.0f, 2.0f,
                                 [&](game::EnemyAI& ai)
                                 {
                                     Passive(ai);
                                     ai.target = mark;
                                     ai.attackRangeDistance = 1.4f;
                                 });
    for (const Case& c : cases)
    {
        SCOPED_TRACE("dx " + std::to_string(c.dx) + ", dz " + std::to_string(c.dz));
        // Placed relative to where the enemy stands now, so the offsets hold whatever its
        // position.
        mark->transform().SetPosition(enemy->transform()->position() + engine::Vector3{c.dx, 0.0f, c.dz});
        EXPECT_EQ(enemy->GetDistanceToTarget(), c.range);
        // The call above also stores the full distance over both axes, for example 4.61 for (3.5,
        // 3.0), whichever measure picked the range.
        EXPECT_NEAR(enemy->distance, std::hypot(c.dx, c.dz), 1e-4f);
    }
    enemy->target = nullptr;
    EXPECT_EQ(enemy->GetDistanceToTarget(), RANGE::FARRANGE) << "with no target everything is far";
}

TEST_F(EnemyAITest, EachFrameTheTacticDecidesWhatAFreeEnemyDoes)
{
    struct Case
    {
        const char* name;
        ENEMYTACTIC tactic;
        float dx; ///< enemy x relative to the fighter
        bool cliffSpotted;
        bool intervalPassed;
        UNITSTATE state; ///< after the frame
        int walk;        ///< sign of the walk asked for along x: + toward the fighter, - away, 0 none
    };
    // The enemy stands at negative x, so a positive velocity leads to the fighter. With a reach of
    // 1.4, -1.0 is within attack range and -1.8 is not. A spotted cliff takes away the attack even
    // when the interval is over, and then only a tactic that wants more distance moves.
    const std::vector<Case> cases = {
        {"in reach, interval over: attack, whatever the tactic", ENEMYTACTIC::STANDSTILL, -1.0f, false, true,
         UNITSTATE::ATTACK, 0},
        {"in reach, too soon: stand", ENEMYTACTIC::ENGAGE, -1.0f, false, false, UNITSTATE::IDLE, 0},
        {"engaging, cliff ahead in reach: nothing", ENEMYTACTIC::ENGAGE, -1.0f, true, true, UNITSTATE::WALK, 0},
        {"close distance, cliff ahead in reach: back off", ENEMYTACTIC::KEEPCLOSEDISTANCE, -1.0f, true, true,
         UNITSTATE::WALK, -1},
        {"engaging, medium range: close in", ENEMYTACTIC::ENGAGE, -4.0f, false, true, UNITSTATE::WALK, 1},
        {"medium distance, close: back off", ENEMYTACTIC::KEEPMEDIUMDISTANCE, -1.8f, false, true, UNITSTATE::WALK, -1},
        {"medium distance, inside its band: stand", ENEMYTACTIC::KEEPMEDIUMDISTANCE, -2.5f, false, true,
         UNITSTATE::WALK, 0},
        {"far distance, close: back off", ENEMYTACTIC::KEEPFARDISTANCE, -2.5f, false, true, UNITSTATE::WALK, -1},
        {"far distance, beyond it: close in", ENEMYTACTIC::KEEPFARDISTANCE, -6.0f, false, true, UNITSTATE::WALK, 1},
        {"standing still, out of reach", ENEMYTACTIC::STANDSTILL, -4.0f, false, true, UNITSTATE::IDLE, 0},
    };
    SetMode(0, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        game::EnemyAI* enemy = Spawn("EnemyKicker", c.dx, 0.0f,
                                     [&](game::EnemyAI& ai)
                                     {
                                         Passive(ai);
                                         ai.attackRangeDistance = 1.4f;
                                     });
        // Set by hand, so the frame goes by the tactic and does not depend on the enemy having
        // noticed the fighter.
        enemy->targetSpotted = true;
        enemy->enemyTactic = c.tactic;
        enemy->cliffSpotted = c.cliffSpotted;
        // Starting from WALK gives the expected states their meaning: IDLE or ATTACK must have
        // been set by this frame, while WALK with no velocity means that the state was left as it
        // was.
        enemy->enemyState = UNITSTATE::WALK;
        // Ten seconds is well past the easy interval of 1.5 s; the current time means that the
        // enemy has only just attacked.
        enemy->lastAttackTime = c.intervalPassed ? engine::Time::time() - 10.0f : engine::Time::time();
        engine->Step();
        EXPECT_EQ(enemy->enemyState, c.state);
        // The velocity the frame asked for, applied at the next physics step.
        EXPECT_EQ(enemy->fixedVelocity.x > 0.0f ? 1 : (enemy->fixedVelocity.x < 0.0f ? -1 : 0), c.walk);
        engine::Destroy(enemy->gameObject());
        engine->Step();
    }
}

TEST_F(EnemyAITest, EnemiesSpawnedTogetherSpreadSymmetricallyInDepth)
{
    SetMode(0, 0);
    // A lone enemy that leaves without dying: its stale entry must not skew the next group.
    game::EnemyAI* early = Spawn("EnemyPuncher", -20.0f, 0.0f, Passive);
    engine::Destroy(early->gameObject());
    engine->Step();

    std::vector<game::EnemyAI*> group;
    for (int i = 0; i < 3; ++i)
    {
        // The whole group is placed before a frame runs, so the enemies are set up together and
        // get consecutive indices.
        group.push_back(Place("EnemyKicker", -12.0f - static_cast<float>(i), 0.0f,
                              [](game::EnemyAI& ai)
                              {
                                  Passive(ai);
                                  ai.zSpreadMultiplier = 2.0f; // the component's own default
                              }));
    }
    engine->Step();
    // ZSpread holds two things in turn: the spawn index right after the set-up, then the depth
    // offset computed from it a moment later. Reading it in between gives 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(group[static_cast<std::size_t>(i)]->ZSpread, static_cast<float>(i)) << "the spawn index";
    }
    engine->StepSeconds(0.15f);
    // One body width (2 x 0.3 m) apart, times the multiplier 2, around the target's line.
    const std::vector<float> spread = {-1.2f, 0.0f, 1.2f};
    for (std::size_t i = 0; i < group.size(); ++i)
    {
        EXPECT_NEAR(group[i]->ZSpread, spread[i], 1e-4f) << "enemy " << i;
    }
}

TEST_F(EnemyAITest, TheDepthSpreadStaysInsideTheAttackWindow)
{
    SetMode(0, 0);
    std::vector<game::EnemyAI*> group;
    for (int i = 0; i < 5; ++i)
    {
        group.push_back(Place("EnemyKicker", -12.0f - static_cast<float>(i), 0.0f,
                              [](game::EnemyAI& ai)
                              {
                                  Passive(ai);
                                  ai.attackRangeDistance = 1.4f;
                                  ai.zSpreadMultiplier = 2.0f;
                              }));
    }
    engine->StepSeconds(0.2f);
    // With five enemies the middle index is 2 and the step stays 1.2, so the last one would stand
    // at (4 - 2) x 1.2 = 2.4. The limit holds it at 1.3.
    const std::vector<float> spread = {-2.4f, -1.2f, 0.0f, 1.2f, 1.3f};
    for (std::size_t i = 0; i < group.size(); ++i)
    {
        EXPECT_NEAR(group[i]->ZSpread, spread[i], 1e-4f) << "enemy " << i;
    }
}

TEST_F(EnemyAITest, NamesComeFromTheNamesList)
{
    SetMode(0, 0);
    std::ifstream file(std::string(INK_CONTENT_DIR) + "/data/EnemyNames.txt");
    ASSERT_TRUE(file.good());
    std::set<std::string> names;
    for (std::string line; std::getline(file, line);)
    {
        names.insert(line);
    }
    // A blank line in the file would otherwise make an unnamed enemy count as being on the list.
    names.erase("");
    for (int i = 0; i < 5; ++i)
    {
        const game::EnemyAI* enemy = Spawn("EnemyHeavy", -10.0f - static_cast<float>(i), 0.0f, Passive);
        EXPECT_TRUE(names.count(enemy->enemyName) == 1) << "\"" << enemy->enemyName << "\" is not on the list";
    }

    // Capturing starts after the five named enemies, so the single message counted below belongs
    // to the next one.
    engine::LogCapture log;
    const game::EnemyAI* unnamed = Spawn("EnemyHeavy", -20.0f, 0.0f,
                                         [](game::EnemyAI& ai)
                                         {
                                             Passive(ai);
                                             ai.enemyNamesList = "";
                                         });
    EXPECT_EQ(unnamed->enemyName, "");
    EXPECT_EQ(log.Count("EnemyNames.txt"), 1) << "one line asks for the names file";
}

// ---- death ----

namespace
{
// Adds to the arena a count of destroy events and makers for the two objects that keep score in
// survival: the spawner with its living enemies and the level controller with its kills.
struct EnemyDeath : EnemyArena
{
    int destroyed = 0;

    void SetUp() override
    {
        EnemyArena::SetUp();
        // The event is class-wide and reports whichever unit dies, so a test with one death must
        // end at exactly 1.
        game::EnemyActions::OnUnitDestroy.Subscribe([this](engine::GameObject*) { ++destroyed; });
    }

    /// A survival spawner that never sends a group of its own.
    game::SurvivalMode* SurvivalSpawner()
    {
        engine::GameObject* go = engine->CreateGameObject("Spawner");
        auto* spawner = go->AddComponent<game::SurvivalMode>();
        // About eleven days of game time, so any change of countEnemy comes from enemies the test
        // made or removed.
        spawner->delay = 1.0e6f;
        return spawner;
    }

    /// A level controller with its kill read-out.
    game::GameStateManager* LevelController()
    {
        engine::GameObject* go = engine->CreateGameObject("Level");
        auto* level = go->AddComponent<game::GameStateManager>();
        level->enemyCountText = engine->CreateGameObject("EnemyCount", &go->transform())->AddComponent<engine::Text>();
        // Runs the controller's first frame before a test makes enemies that report to it.
        engine->Step();
        return level;
    }
};
} // namespace

TEST_F(EnemyDeath, ALethalHitEndsInDeathWithoutReelOrKnockDown)
{
    SetMode(0, 0);
    for (const bool knockDown : {false, true})
    {
        SCOPED_TRACE(knockDown ? "a knock-down blow" : "an ordinary blow");
        game::EnemyAI* enemy = Spawn("EnemyPuncher", -3.0f, 0.0f, Passive);
        // With any chance to block, the lethal blow could be stopped and the test would fail at
        // random.
        enemy->defendChance = 0.0f;
        // The damage equals the remaining hit points, so the blow is just lethal. With the
        // knock-down flag set, death must still win over falling down.
        enemy->Hit(Blow(-2.0f, Hp(enemy), knockDown));
        // Checked before any frame runs: the hit itself decides the death. The animator needs the
        // step below to reach its state.
        EXPECT_EQ(enemy->enemyState, UNITSTATE::DEATH);
        EXPECT_TRUE(enemy->isDead);
        engine->Step();
        EXPECT_EQ(enemy->GetComponentInChildren<engine::Animator>()->CurrentStateName(), "Death");
        engine::Destroy(enemy->gameObject());
        engine->Step();
    }
}

TEST_F(EnemyDeath, AnEnemyDiesOnceWhateverReachesItAfterwards)
{
    SetMode(1, 0);
    game::SurvivalMode* spawner = SurvivalSpawner();
    game::GameStateManager* level = LevelController();
    // Payments are compared with this starting amount, so the test does not depend on what the
    // profile holds.
    const int cash = game::PlayerPrefsManager::GetCash();
    game::EnemyAI* enemy = Spawn("EnemyPuncher", -3.0f, 0.0f, Passive);
    // The bystander shows that the death takes out the right entry and lowers the count by one
    // instead of clearing everything.
    game::EnemyAI* other = Spawn("EnemyPuncher", -6.0f, 0.0f, Passive);
    enemy->defendChance = 0.0f;
    ASSERT_EQ(game::EnemyManager::enemyList.size(), 2u);
    EXPECT_EQ(spawner->countEnemy, 2) << "each survival enemy counts itself in";

    enemy->Hit(Blow(-2.0f, Hp(enemy)));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(game::EnemyManager::enemyList.size(), 1u) << "the dead enemy leaves the registry";
    EXPECT_EQ(enemy->gameObject()->layer(), engine::LayerMask::NameToLayer("Default"));
    EXPECT_EQ(spawner->countEnemy, 1);
    EXPECT_EQ(level->enemyCountText->text, "Enemy Die   1");
    EXPECT_EQ(game::PlayerPrefsManager::GetCash(), cash + 5) << "a survival kill pays at once";

    // A repeated message, and a hit that finds the body by its tag, as a projectile does.
    engine->StepSeconds(0.5f);
    enemy->SendMessage("Death");
    // The body is still in the scene half a second after the death, so late messages and hits can
    // reach it. None of them may pay, count or announce the death again.
    enemy->Hit(Blow(-2.0f, 5));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(spawner->countEnemy, 1);
    EXPECT_EQ(level->enemyCountofSurvivalMode, 1);
    EXPECT_EQ(game::PlayerPrefsManager::GetCash(), cash + 5);
    ASSERT_EQ(game::EnemyManager::enemyList.size(), 1u);
    EXPECT_EQ(game::EnemyManager::enemyList.front().get(), other->gameObject());

    // The blink waits 2 s and lasts 2 s, then the unit is gone.
    const engine::Ref<engine::GameObject> body = enemy->gameObject();
    // Together with the 0.5 s above this is 4.5 s since the death, past the 4 s of waiting and
    // blinking.
    engine->StepSeconds(4.0f);
    EXPECT_FALSE(body) << "the death blink removes the unit";
    // Both dying and being removed can take an enemy off the count. After a death the removal must
    // not do it again, or the count would reach 0 with one enemy still alive.
    EXPECT_EQ(spawner->countEnemy, 1) << "its removal after dying counts nothing more";
}

TEST_F(EnemyDeath, ASurvivalEnemyRemovedWithoutDyingNoLongerCountsAsAlive)
{
    SetMode(1, 0);
    game::SurvivalMode* spawner = SurvivalSpawner();
    game::GameStateManager* level = LevelController();
    const int cash = game::PlayerPrefsManager::GetCash();
    game::EnemyAI* enemy = Spawn("EnemyHeavy", -3.0f, 0.0f, Passive);
    ASSERT_EQ(spawner->countEnemy, 1);

    // As a kill volume or the deadly object does.
    engine::Destroy(enemy->gameObject());
    engine->Step();
    EXPECT_EQ(spawner->countEnemy, 0) << "otherwise the next group would never come";
    EXPECT_EQ(level->enemyCountofSurvivalMode, 0) << "it is no kill";
    EXPECT_EQ(game::PlayerPrefsManager::GetCash(), cash);
    EXPECT_EQ(destroyed, 0);
}

TEST_F(EnemyDeath, AnEnemyKilledBeforeItsFirstFrameStaysDeadAndUncounted)
{
    SetMode(1, 0);
    game::SurvivalMode* spawner = SurvivalSpawner();
    // Placed, not spawned, so the enemy has not yet counted itself in when it is killed.
    game::EnemyAI* enemy = Place("EnemyPuncher", -3.0f);
    auto* health = enemy->GetComponent<game::HealthSystem>();
    health->SubstractHealth(health->CurrentHp);
    engine->Step();
    // The set-up normally writes the row's hit points, which would bring this enemy back to life.
    EXPECT_EQ(health->CurrentHp, 0) << "its set-up gives it no health back";
    // It never counted itself in, so its death must not count it out either, which would leave -1.
    EXPECT_EQ(spawner->countEnemy, 0) << "the next group is not held up";
    EXPECT_TRUE(game::EnemyManager::enemyList.empty());
    // The death is still announced once, although neither the registry nor the spawner ever held
    // this enemy at the end of the frame.
    EXPECT_EQ(destroyed, 1);
}
