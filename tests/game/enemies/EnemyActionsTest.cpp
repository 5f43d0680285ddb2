// What an enemy does when told: attacks in list order and what each entry carries, holding attacks while
// the player jumps, the block roll, hits on a downed enemy, whom its hit box finds, and backing away.

#include "EnemyTestKit.h"

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "game/fighters/InputManager.h"
#include "game/fighters/PlayerMovement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using enemytest::EnemyArena;
using game::UNITSTATE;

namespace
{
// Each test sets the game mode, spawns its enemies and then either lets the AI run on the virtual
// clock or calls the enemy's own operations directly and looks at state, health and position.
// Passive keeps a unit from acting by itself, so what follows a direct call can be traced to that
// call. Entry builds attack records for a hand-made list, and SeedForDraw turns a wanted random
// draw into a seed. The random generator, the clock and the input event are global, so the order
// of seeding, stepping and calling matters in the tests.
struct EnemyActionsTest : EnemyArena
{
    // Sound, box size, distance and height are the same for entries built here, so attacks made
    // from them differ only in animation, damage and duration.
    static game::DamageObject Entry(const char* trigger, int damage, float duration)
    {
        game::DamageObject d;
        d.animTrigger = trigger;
        d.damage = damage;
        d.duration = duration;
        d.hitSFX = "PunchHit";
        d.CollSize = 1.0f;
        d.collDistance = 0.8f;
        d.collHeight = 1.3f;
        return d;
    }

    /// A seed after which the next integer draw from 0..99 is `draw`.
    static std::uint32_t SeedForDraw(int draw)
    {
        // The search tries seeds one by one and has already used up the matching draw when it
        // returns, so the caller must seed again with the result. A failed search marks the test
        // as failed but still returns a usable seed.
        for (std::uint32_t seed = 1; seed < 200000; ++seed)
        {
            engine::Random::InitState(seed);
            if (engine::Random::Range(0, 100) == draw)
            {
                return seed;
            }
        }
        ADD_FAILURE() << "no seed gives the draw " << draw;
        return 1;
    }
};
} // namespace

TEST_F(EnemyActionsTest, AttacksFollowTheListInOrderAndEachEntryDrivesItsAttack)
{
    SetMode(0, 0);
    // The fighter keeps reeling instead of going down, so every attack can land.
    player->GetComponent<game::PlayerCombat>()->knockdownHitCount = 1000;
    game::EnemyAI* enemy =
        Spawn("EnemyPuncher", -1.0f, 0.0f,
              [](game::EnemyAI& ai)
              {
                  // With randomising on, the values the test compares against could be changed at
                  // spawn.
                  ai.randomizeValues = false;
                  ai.AttackList = {Entry("Punch1", 1, 0.28f), Entry("Kick1", 2, 0.4f), Entry("Punch3", 3, 0.45f)};
              });
    auto* model = enemy->GetComponentInChildren<engine::Animator>();

    // What one attack showed: the animation one frame in, the health it took, and the time from
    // its start until the enemy left ATTACK.
    struct Seen
    {
        std::string pose;
        int damage = 0;
        float secondsToReady = 0.0f;
    };
    std::vector<Seen> seen;
    // Five attacks on a list of three entries make the list wrap: the fourth and fifth must repeat
    // the first and second.
    for (int attack = 0; attack < 5; ++attack)
    {
        ASSERT_TRUE(StepUntil([&] { return enemy->enemyState == UNITSTATE::ATTACK; }, 4.0f))
            << "attack " << attack << " should start";
        // StepUntil tests its condition before stepping, so time and health are read in the frame
        // where ATTACK is first seen, before the blow can land.
        const float start = engine::Time::time();
        const int hpBefore = PlayerHp();
        // The animator gets one frame to enter the attack's state before its name is read.
        engine->Step();
        Seen s{std::string(model->CurrentStateName()), 0, 0.0f};
        ASSERT_TRUE(StepUntil([&] { return enemy->enemyState != UNITSTATE::ATTACK; }, 2.0f));
        s.secondsToReady = engine::Time::time() - start;
        // The clip's impact comes before its end: the blow has landed by the time the attack is over.
        s.damage = hpBefore - PlayerHp();
        seen.push_back(s);
    }

    const std::vector<std::string> poses = {"Punch1", "Kick1", "Punch3", "Punch1", "Kick1"};
    const std::vector<int> damages = {1, 2, 3, 1, 2};
    const std::vector<float> durations = {0.28f, 0.4f, 0.45f, 0.28f, 0.4f};
    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_EQ(seen[i].pose, poses[i]) << "attack " << i << " plays the entry's animation";
        EXPECT_EQ(seen[i].damage, damages[i]) << "attack " << i << " hits with the entry's damage";
        // The clock moves in whole frames, so an attack can overrun its duration a little: 0.28 s
        // is 16.8 frames and ends on the 17th, at about 0.283 s. One and a half frames of slack
        // cover that.
        EXPECT_NEAR(seen[i].secondsToReady, durations[i], 1.5f / 60.0f) << "attack " << i << " lasts its duration";
    }
}

TEST_F(EnemyActionsTest, NoAttackWhileThePlayerJumpsUnlessAllowed)
{
    for (const bool airborneAllowed : {false, true})
    {
        SCOPED_TRACE(airborneAllowed ? "airborne attacks allowed" : "airborne attacks held");
        // The arena is rebuilt by hand for each setting, so the second pass does not inherit the
        // first one's enemy, jump or profile. SetMode has to follow SetUp, which opens the profile
        // store anew.
        TearDown();
        SetUp();
        SetMode(0, 0);
        // It only starts noticing the fighter once the jump is under way, with its interval long passed.
        game::EnemyAI* enemy = Spawn("EnemyPuncher", -1.0f, 0.0f,
                                     [&](game::EnemyAI& ai)
                                     {
                                         Passive(ai);
                                         ai.AttackPlayerAirborne = airborneAllowed;
                                     });
        engine->StepSeconds(1.6f);
        auto* movement = player->GetComponent<game::PlayerMovement>();
        game::InputManager::onInputEvent.Raise("Jump", game::BUTTONSTATE::PRESS);
        ASSERT_TRUE(StepUntil([&] { return movement->jumpInProgress; }, 0.5f)) << "the fighter should take off";
        // This undoes the zero sight distance from Passive; 10 m easily covers the 1 m between the
        // two.
        enemy->sightDistance = 10.0f;

        bool attackedInTheAir = false;
        float attackTimeInTheAir = 0.0f;
        // The time limit ends the loop even if the jump never finishes. Values are sampled before
        // the step, so the last sample belongs to the last airborne frame and an attack begun on
        // the landing frame does not count as one in the air.
        while (movement->jumpInProgress && engine::Time::time() < 6.0f)
        {
            attackTimeInTheAir = enemy->lastAttackTime;
            attackedInTheAir = attackedInTheAir || enemy->enemyState == UNITSTATE::ATTACK;
            engine->Step();
        }
        EXPECT_EQ(attackedInTheAir, airborneAllowed);
        if (!airborneAllowed)
        {
            EXPECT_FLOAT_EQ(attackTimeInTheAir, 0.0f) << "a held attempt leaves the attack time alone";
            // Two frames are enough only if the held attempt did not restart the attack interval.
            EXPECT_TRUE(StepUntil([&] { return enemy->enemyState == UNITSTATE::ATTACK; }, 2.0f / 60.0f))
                << "the attack follows as soon as the fighter lands";
        }
    }
}

// Seeding fixes the roll, so each case checks one exact draw rather than a frequency.
TEST_F(EnemyActionsTest, TheBlockRollBlocksDrawsBelowTheChance)
{
    struct Case
    {
        float chance;
        int draw;
        bool defenceOverride;
        bool isBlocked;
    };
    // The limit is strict: with a chance of 10, draw 9 blocks and draw 10 does not. Chance 0
    // therefore fails even on draw 0, and chance 100 blocks even on 99. The last case shows that
    // DefenceOverride beats a certain block.
    const std::vector<Case> cases = {
        {10.0f, 0, false, true}, {10.0f, 9, false, true},   {10.0f, 10, false, false}, {10.0f, 99, false, false},
        {0.0f, 0, false, false}, {100.0f, 99, false, true}, {100.0f, 0, true, false},
    };
    SetMode(0, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("chance " + std::to_string(c.chance) + ", draw " + std::to_string(c.draw) +
                     (c.defenceOverride ? ", unblockable" : ""));
        // A hit changes state and health, so each case gets a fresh enemy.
        game::EnemyAI* enemy = Spawn("EnemyKicker", -3.0f, 0.0f, Passive);
        enemy->defendChance = c.chance;
        const int hp = Hp(enemy);
        game::DamageObject blow = Blow(-2.0f, 1);
        blow.DefenceOverride = c.defenceOverride;

        // Seeding comes right before the hit, after the spawn and the blow are done, because any
        // draw in between would shift the roll.
        engine::Random::InitState(SeedForDraw(c.draw));
        enemy->Hit(blow);
        EXPECT_EQ(enemy->enemyState, c.isBlocked ? UNITSTATE::DEFEND : UNITSTATE::HIT);
        EXPECT_EQ(Hp(enemy), c.isBlocked ? hp : hp - 1) << "a blocked hit takes no health";
        engine::Destroy(enemy->gameObject());
        engine->Step();
    }
}

TEST_F(EnemyActionsTest, ADownedEnemyTakesOnlyGroundAttacksAndNothingWhileHitOnTheGround)
{
    SetMode(0, 0);
    game::EnemyAI* enemy = Spawn("EnemyHeavy", -4.0f, 0.0f, Passive);
    // A chance of 0 rules out a block, so the knock-down does not depend on the random generator.
    enemy->defendChance = 0.0f;
    enemy->Hit(Blow(-3.0f, 1, true));
    EXPECT_EQ(enemy->enemyState, UNITSTATE::KNOCKDOWN);
    ASSERT_TRUE(StepUntil([&] { return enemy->enemyState == UNITSTATE::KNOCKDOWNGROUNDED; }, 3.0f))
        << "the knocked-down enemy should land";
    EXPECT_LT(enemy->transform()->position().x, -4.0f) << "it flies away from the attacker";

    // One blow in a sequence on the same enemy: the state expected right after it and the health
    // it takes. The rows build on each other, so their order matters.
    struct Step
    {
        const char* blow;
        bool isGroundAttack;
        UNITSTATE after;
        int hpLost;
    };
    // Only the first ground attack counts. The next two rows arrive one and two frames later,
    // while the enemy is still in GROUNDHIT, and must change neither state nor health.
    const std::vector<Step> steps = {
        {"an ordinary hit on the ground", false, UNITSTATE::KNOCKDOWNGROUNDED, 0},
        {"a ground attack", true, UNITSTATE::GROUNDHIT, 1},
        {"a second ground attack", true, UNITSTATE::GROUNDHIT, 0},
        {"an ordinary hit during the ground hit", false, UNITSTATE::GROUNDHIT, 0},
    };
    float groundHitStart = 0.0f;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.blow);
        const int hp = Hp(enemy);
        // The enemy has flown off its spawn point, so the attacker is placed relative to where it
        // lies now.
        enemy->Hit(Blow(enemy->transform()->position().x + 1.0f, 1, false, s.isGroundAttack));
        EXPECT_EQ(enemy->enemyState, s.after);
        EXPECT_EQ(hp - Hp(enemy), s.hpLost);
        if (s.hpLost > 0)
        {
            // The clock is noted only for the blow that took health, since the lying time is
            // counted from that one.
            groundHitStart = engine::Time::time();
        }
        engine->Step();
    }
    ASSERT_TRUE(StepUntil([&] { return enemy->enemyState == UNITSTATE::IDLE; }, 5.0f));
    EXPECT_NEAR(engine::Time::time() - groundHitStart, enemy->KnockdownTimeout + enemy->standUpTime, 2.0f / 60.0f)
        << "it lies for the knock-down timeout, then gets up";
}

TEST_F(EnemyActionsTest, TheHitBoxFindsOtherEnemiesOnlyWhenAllowed)
{
    SetMode(0, 0);
    for (const bool canHitEnemies : {false, true})
    {
        SCOPED_TRACE(canHitEnemies ? "may hit enemies" : "hits only the player");
        // The two stand 0.8 m apart and the fighter 6 m from the attacker, so the bystander is the
        // only other unit within reach.
        game::EnemyAI* attacker = Spawn("EnemyPuncher", -6.0f, 0.0f,
                                        [&](game::EnemyAI& ai)
                                        {
                                            Passive(ai);
                                            ai.canHitEnemies = canHitEnemies;
                                        });
        game::EnemyAI* bystander = Spawn("EnemyPuncher", -5.2f, 0.0f, Passive);
        bystander->defendChance = 0.0f;
        const int hp = Hp(bystander);
        const int playerHp = PlayerHp();

        // CheckForHit is called in the same frame as ATTACK, so the result does not hang on when
        // the animation reaches its impact.
        attacker->ATTACK();
        attacker->CheckForHit();
        EXPECT_EQ(Hp(bystander) < hp, canHitEnemies);
        EXPECT_EQ(PlayerHp(), playerHp) << "the fighter stands outside the box";
        engine::Destroy(attacker->gameObject());
        engine::Destroy(bystander->gameObject());
        engine->Step();
    }
}

TEST_F(EnemyActionsTest, BackingAwayMovesOnlyAlongTheLevel)
{
    SetMode(0, 0);
    // The depth of 0.5 gives the test its force: a retreat straight away from the fighter would
    // also drift in z, by about 0.03 for the first 0.1 m along x, far more than the tolerance.
    game::EnemyAI* enemy = Spawn("EnemyPuncher", -1.7f, 0.5f,
                                 [](game::EnemyAI& ai)
                                 {
                                     ai.randomizeValues = false;
                                     ai.enemyTactic = game::ENEMYTACTIC::KEEPMEDIUMDISTANCE;
                                 });
    engine->StepSeconds(0.5f);
    EXPECT_EQ(enemy->enemyState, UNITSTATE::WALK);
    EXPECT_LT(enemy->transform()->position().x, -1.8f) << "it backs away from the fighter";
    EXPECT_NEAR(enemy->transform()->position().z, 0.5f, 1e-3f) << "its depth is left as it is";
}

TEST_F(EnemyActionsTest, ThePlayersGroundPunchFindsAKnockedDownEnemy)
{
    SetMode(0, 0);
    game::EnemyAI* enemy = Spawn("EnemyPuncher", -1.0f, 0.0f, Passive);
    enemy->defendChance = 0.0f;
    // Without knock-back the enemy falls about where it stood and stays within reach of the punch.
    enemy->KnockbackForce = 0.0f;
    enemy->Hit(Blow(0.0f, 1, true));
    ASSERT_TRUE(StepUntil([&] { return enemy->enemyState == UNITSTATE::KNOCKDOWNGROUNDED; }, 3.0f));
    const int hp = Hp(enemy);

    game::InputManager::onInputEvent.Raise("Punch", game::BUTTONSTATE::PRESS);
    // No frame runs between the input and this check, so the fighter must choose the ground punch
    // while handling the event. The hit itself comes some frames later.
    EXPECT_EQ(PlayerState(), UNITSTATE::GROUNDPUNCH) << "the fighter sees the enemy lying in front of it";
    ASSERT_TRUE(StepUntil([&] { return enemy->enemyState == UNITSTATE::GROUNDHIT; }, 1.0f));
    EXPECT_LT(Hp(enemy), hp);
}

TEST_F(EnemyActionsTest, RootMotionOfTheModelMovesTheWholeUnitAlongItsFacing)
{
    SetMode(0, 0);
    for (const game::DIRECTION facing : {game::DIRECTION::Left, game::DIRECTION::Right})
    {
        SCOPED_TRACE(facing == game::DIRECTION::Left ? "facing Left" : "facing Right");
        game::EnemyAI* enemy = Spawn("EnemyPuncher", -6.0f, 0.0f, Passive);
        auto* model = enemy->GetComponentInChildren<engine::Animator>();
        model->applyRootMotion = true;
        enemy->currentDirection = facing;
        const float x = enemy->transform()->position().x;
        // The call is made by hand with the model still at its origin, as a baseline before any
        // travel is added.
        enemy->OnAfterFrame();
        EXPECT_FLOAT_EQ(enemy->transform()->position().x, x) << "no travel, no move";

        // The offset stands in for the distance a clip has moved the model.
        model->transform()->localPosition = {0.25f, 0.0f, 0.0f};
        enemy->OnAfterFrame();
        // Travel is measured along the facing: from -6, a sign of 1 gives -5.75 and a sign of -1
        // gives -6.25.
        EXPECT_NEAR(enemy->transform()->position().x, x + 0.25f * game::DirectionSign(facing), 1e-5f);
        // If the offset stayed on the model, the next call could add the same 0.25 m again.
        EXPECT_EQ(model->transform()->localPosition, engine::Vec3::zero) << "the model is back at the unit's origin";
        engine::Destroy(enemy->gameObject());
        engine->Step();
    }
}

TEST_F(EnemyActionsTest, AKnockdownAgainstAWallDoesNotCarryTheEnemyUpIt)
{
    SetMode(0, 0);
    game::EnemyAI* enemy = Spawn("EnemyPuncher", -3.0f, 0.0f, Passive);
    enemy->defendChance = 0.0f;
    const float radius = enemy->GetComponent<engine::CapsuleCollider>()->radius;
    // A boundary wall as the levels have them (1 m thick, 6 m tall), touching the enemy's back.
    engine::GameObject* wall = engine->CreateGameObject("Wall");
    // The wall shares the floor's layer, so the layer alone cannot tell ground from wall.
    wall->SetLayer(engine::LayerMask::NameToLayer("Environment"));
    // Half the wall's thickness is 0.5, which puts its near face at -3 - radius, just touching the
    // capsule. A centre height of 3 makes it stand on the floor.
    wall->transform().SetPosition({-3.0f - radius - 0.5f, 3.0f, 0.0f});
    wall->AddComponent<engine::BoxCollider>()->size = {1.0f, 6.0f, 10.0f};
    engine->StepSeconds(0.2f);

    enemy->Hit(Blow(0.0f, 1, true)); // from the right: the launch drives it back into the wall
    float highest = 0.0f;
    // The condition also records the height, so the peak covers every frame up to the landing and
    // not just the end.
    const bool isDown = StepUntil(
        [&]
        {
            highest = std::max(highest, enemy->transform()->position().y);
            return enemy->enemyState == UNITSTATE::KNOCKDOWNGROUNDED;
        },
        4.0f);
    EXPECT_TRUE(isDown);
    EXPECT_LT(highest, 2.0f) << "a wall it leans on is not ground to launch from again";
    EXPECT_LT(enemy->transform()->position().y, 0.2f) << "it lands on the floor, not on the wall";
}

// The facing is worked out afresh or taken from the last turns; either way it is the formula's result to the
// bit, through half turns, held facings, frames of other lengths and a speed limit that binds.
TEST_F(EnemyActionsTest, TurningTowardTheTargetGivesTheSameRotationEveryWay)
{
    SetMode(0, 0);
    // With the AI off, only the calls below turn the enemy.
    game::EnemyAI* enemy = Spawn("EnemyPuncher", -1.0f, 0.0f, [](game::EnemyAI& ai) { ai.enableAI = false; });
    engine::Transform* target = &player->transform();
    // Reference result, worked out from the current rotation and frame time. Keep the order of the
    // float operations: a rearrangement that is equal on paper can change the last bit and fail
    // the comparison.
    const auto expected = [&]
    {
        const engine::Vector3 forward = enemy->transform()->rotation() * engine::Vec3::forward;
        const float current = std::atan2(forward.x, forward.z);
        const float sign = target->position().x < enemy->transform()->position().x ? -1.0f : 1.0f;
        const float wanted = std::atan2(0.0f, sign);
        const float maxStep = enemy->rotationSpeed * engine::Time::deltaTime();
        // The remainder picks the shorter way round, within half a turn either way, and the clamp
        // limits it to what the rotation speed allows in this frame. A frame of zero length gives
        // no turn.
        const float delta = std::clamp(std::remainder(wanted - current, 2.0f * engine::Mathf::PI), -maxStep, maxStep);
        const float yaw = current + delta;
        return engine::Quat::LookRotation({std::sin(yaw), 0.0f, std::cos(yaw)});
    };
    // Equal neighbours, a very short frame, a long one and one of zero length, so a result kept
    // from an earlier turn meets both the same and a changed step limit.
    const float frameSeconds[] = {1.0f / 60.0f, 1.0f / 60.0f, 0.002f, 1.0f / 30.0f, 0.0f};
    for (int frame = 0; frame < 120; ++frame)
    {
        // The target changes sides every 30 frames, so the enemy turns half way round and then holds.
        const float side = (frame / 30) % 2 == 0 ? 3.0f : -5.0f;
        target->SetPosition({side, 0.0f, 0.0f});
        engine->Frame(frameSeconds[frame % 5]);
        // The second call starts from the first one's result within the same frame.
        for (int call = 0; call < 2; ++call)
        {
            // This must come before LookAtTarget, which changes the rotation the reference starts
            // from.
            const engine::Quaternion want = expected();
            enemy->LookAtTarget(target);
            const engine::Quaternion got = enemy->transform()->rotation();
            // Comparing bytes also tells 0 from -0, which == would treat as equal.
            ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "frame " << frame << ", call " << call;
        }
    }
}
