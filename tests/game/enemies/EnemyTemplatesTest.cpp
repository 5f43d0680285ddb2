// The shipped enemy kinds: each is a whole fighter on the enemy layer whose every attack plays, and the
// three look and fight differently.

#include "EnemyTestKit.h"

#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/StickFigureRenderer.h"

#include <algorithm>
#include <string>
#include <vector>

using enemytest::EnemyArena;
using game::UNITSTATE;

namespace
{
// These tests spawn enemies from the shipped templates and check both their data and their
// behaviour. Passive keeps them still, so an attack plays only when a test calls ATTACK. One test
// runs through the whole roster, one compares the three basic kinds with each other, and one
// measures two bosses against the heavy. The checks are mostly relations rather than fixed
// numbers, so templates can be tuned as long as the relations hold.
struct EnemyTemplates : EnemyArena
{
};

// TheKindsDifferInLookAndFight reads these by position, so the order must stay puncher, kicker,
// heavy.
const std::vector<std::string> kKinds = {"EnemyPuncher", "EnemyKicker", "EnemyHeavy"};
/// The kinds the later levels add: runner, bat brawler, the bosses and Story Two's Iron Lotus.
const std::vector<std::string> kLaterKinds = {"EnemyRunner",       "EnemyBrawler",      "EnemyBoss",
                                              "EnemyLotusPuncher", "EnemyLotusKicker",  "EnemyLotusHeavy",
                                              "EnemyLotusRunner",  "EnemyLotusBrawler", "EnemyLotusTwin1",
                                              "EnemyLotusTwin2",   "EnemyLotusMaster"};
} // namespace

TEST_F(EnemyTemplates, EveryKindIsAFighterOnTheEnemyLayerWhoseAttacksAllPlay)
{
    SetMode(0, 1);
    std::vector<std::string> every = kKinds;
    every.insert(every.end(), kLaterKinds.begin(), kLaterKinds.end());
    for (const std::string& kind : every)
    {
        SCOPED_TRACE(kind);
        // Eight metres from the fighter leaves room for the attacks to play without a target.
        game::EnemyAI* enemy = Spawn(kind, -8.0f, 0.0f, Passive);
        engine::GameObject* go = enemy->gameObject();
        EXPECT_EQ(go->tag, "Enemy");
        EXPECT_EQ(go->layer(), engine::LayerMask::NameToLayer("Enemy"));
        EXPECT_TRUE(enemy->enableAI);
        EXPECT_TRUE(enemy->rb && enemy->capsule && enemy->animator) << "its body, collider and model are wired";
        EXPECT_NE(go->GetComponent<game::HealthSystem>(), nullptr);
        EXPECT_FALSE(enemy->enemyName.empty()) << "it is given a name";
        ASSERT_FALSE(enemy->AttackList.empty());

        auto* model = enemy->GetComponentInChildren<engine::Animator>();
        // The loop walks a copy, so it stays valid whatever ATTACK does to the enemy's own list.
        for (const game::DamageObject& entry : std::vector<game::DamageObject>(enemy->AttackList))
        {
            SCOPED_TRACE(entry.animTrigger);
            // ATTACK is not told which entry to use. The nth call has to play the nth entry, so a
            // template that picks at random can fail here.
            enemy->ATTACK();
            engine->Step();
            EXPECT_EQ(model->CurrentStateName(), entry.animTrigger) << "the attack's animation plays";
            EXPECT_GT(entry.damage, 0);
            // The next attack starts only from IDLE; one that never ends fails after two seconds.
            ASSERT_TRUE(StepUntil([&] { return enemy->enemyState == UNITSTATE::IDLE; }, 2.0f));
        }
        engine::Destroy(go);
        engine->Step();
    }
}

TEST_F(EnemyTemplates, TheKindsDifferInLookAndFight)
{
    SetMode(0, 1);
    std::vector<game::EnemyAI*> enemies;
    for (const std::string& kind : kKinds)
    {
        // The number already placed sets the position, giving x = -8, -10 and -12 so the bodies do
        // not overlap.
        enemies.push_back(Spawn(kind, -8.0f - 2.0f * static_cast<float>(enemies.size()), 0.0f, Passive));
    }
    const auto colour = [](const game::EnemyAI* e)
    { return e->GetComponentInChildren<engine::StickFigureRenderer>()->color; };
    EXPECT_FALSE(colour(enemies[0]) == colour(enemies[1]));
    EXPECT_FALSE(colour(enemies[1]) == colour(enemies[2]));
    // The third pair is needed: two differences alone would still let the puncher and the heavy
    // share a colour.
    EXPECT_FALSE(colour(enemies[0]) == colour(enemies[2]));

    // One knock-down entry anywhere in the list is enough.
    const auto knocksDown = [](const game::EnemyAI* e)
    {
        return std::any_of(e->AttackList.begin(), e->AttackList.end(),
                           [](const game::DamageObject& d) { return d.knockDown; });
    };
    EXPECT_FALSE(knocksDown(enemies[0])) << "the puncher only jabs";
    EXPECT_TRUE(knocksDown(enemies[2])) << "the heavy knocks the fighter down";
    EXPECT_GT(enemies[0]->walkSpeed, enemies[2]->walkSpeed) << "the puncher is quicker on its feet";
    EXPECT_GT(enemies[1]->defendableStates.size(), enemies[0]->defendableStates.size())
        << "the kicker blocks in more situations";
    EXPECT_GT(enemies[2]->capsule->radius, enemies[0]->capsule->radius) << "the heavy is bigger";
}

TEST_F(EnemyTemplates, BossesOutlastTheRankAndFileAndEndTheirRoundWithAKnockDown)
{
    SetMode(0, 1);
    for (const char* kind : {"EnemyBoss", "EnemyLotusMaster"})
    {
        SCOPED_TRACE(kind);
        game::EnemyAI* boss = Spawn(kind, -8.0f, 0.0f, Passive);
        // The heavy is the yardstick, so changing its health or block chance also moves what the
        // bosses must reach.
        game::EnemyAI* thug = Spawn("EnemyHeavy", 8.0f, 0.0f, Passive);
        EXPECT_GE(boss->GetComponent<game::HealthSystem>()->MaxHp, 3 * thug->GetComponent<game::HealthSystem>()->MaxHp);
        // The chance is compared with a draw from 0 to 99, so the margin is in percentage points:
        // against a heavy with 10, a boss needs at least 30.
        EXPECT_GE(boss->defendChance, thug->defendChance + 20.0f) << "a block habit";
        EXPECT_TRUE(boss->canDefendDuringAttack);
        ASSERT_FALSE(boss->AttackList.empty());
        // The last entry closes the round only if attacks follow the list, so the next check
        // relies on this one.
        EXPECT_FALSE(boss->PickRandomAttack) << "the attacks come in order";
        EXPECT_TRUE(boss->AttackList.back().knockDown) << "the round ends in a knock-down";
        // As first and last must differ, a boss needs at least two attacks.
        EXPECT_FALSE(boss->AttackList.front().knockDown);
        EXPECT_FALSE(boss->pickARandomName);
        engine::Destroy(boss->gameObject());
        engine::Destroy(thug->gameObject());
        engine->Step();
    }
}
