// The receiving side of the player's combat in the combat arena: reels and knock-downs, the hit threshold,
// blocking from the front and from behind, states in which hits are ignored, and death failing the level.
// Blows are delivered through the fighter's damage interface, as an enemy's attack would.

#include "CombatTestKit.h"

#include "game/level/GameStateManager.h"

#include <string>
#include <vector>

using fighterstest::CombatFixture;
using game::UNITSTATE;

namespace
{
// SetUp reloads the arena and reassigns the inherited fighter pointers, so the table-driven tests
// below call it again per case to start each one with full health and a zero knock-down count.
struct CombatDefence : CombatFixture
{
    // Looks up the current fighter on each call. A reference kept across SetUp would still point
    // at the previous case's fighter.
    game::IDamagable<game::DamageObject>& Victim() { return *combat; }

    /// Steps until the fighter is back in IDLE or the time runs out; the states seen on the way, in order
    /// and without repeats.
    std::vector<UNITSTATE> StatesUntilIdle(float maxSeconds)
    {
        // Starts with the state at the time of the call, so a fighter already in IDLE yields a
        // list holding just IDLE.
        std::vector<UNITSTATE> seen{State()};
        const float start = engine::Time::time();
        // On a timeout the list ends without IDLE, so comparing it with an expected path fails
        // instead of hanging.
        while (State() != UNITSTATE::IDLE && engine::Time::time() - start < maxSeconds)
        {
            engine->Step();
            // Only adjacent repeats are dropped: a state that is left and entered again appears
            // twice. States are sampled once per frame.
            if (State() != seen.back())
            {
                seen.push_back(State());
            }
        }
        return seen;
    }
};
} // namespace

TEST_F(CombatDefence, ConsecutiveHitsReelThenKnockDown)
{
    // The defaults describe an ordinary hit on a standing fighter, so {} in the table means a
    // 5-damage blow from the front, 0.5 s after the one before.
    struct Blow
    {
        float after = 0.5f; ///< seconds after the previous blow
        bool knockDown = false;
        bool isJumping = false;
        bool hasInflictor = true;
    };
    struct Case
    {
        const char* name;
        std::vector<Blow> blows;
        std::vector<UNITSTATE> states; ///< the state right after each blow
        bool isThrown = true;          ///< a knock-down from the ground launches the fighter
    };
    const std::vector<Case> cases = {
        {"the third hit within 2 s of the previous knocks down",
         {{}, {}, {}},
         {UNITSTATE::HIT, UNITSTATE::HIT, UNITSTATE::KNOCKDOWN}},
        {"hits 2 s apart are not consecutive", {{}, {2.1f}, {2.1f}}, {UNITSTATE::HIT, UNITSTATE::HIT, UNITSTATE::HIT}},
        {"a knock-down blow knocks down at once", {{0.5f, true}}, {UNITSTATE::KNOCKDOWN}},
        {"a hit in the air knocks down; the fighter drops where it is",
         {{0.5f, false, true}},
         {UNITSTATE::KNOCKDOWN},
         false},
        {"a blow without an attacker knocks down along the fighter's own facing",
         {{0.5f, true, false, false}},
         {UNITSTATE::KNOCKDOWN}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        for (std::size_t i = 0; i < c.blows.size(); ++i)
        {
            const Blow& b = c.blows[i];
            if (b.isJumping)
            {
                // The jump starts before the wait, so the blow arrives 0.5 s into it, while the
                // fighter is still in the air.
                Press("Jump");
            }
            Wait(b.after);
            game::DamageObject blow = EnemyBlow(1.0f, 5);
            blow.knockDown = b.knockDown;
            if (!b.hasInflictor)
            {
                // With no attacker to give a direction, the throw has to come from the fighter's
                // own facing. That is +x here, so the same flight toward -x is expected.
                blow.inflictor.reset();
            }
            const int hpBefore = Hp();
            Victim().Hit(blow);
            EXPECT_EQ(State(), c.states[i]) << "after blow " << i;
            EXPECT_EQ(Hp(), hpBefore - 5) << "every accepted blow costs its damage";
        }
        if (c.states.back() == UNITSTATE::KNOCKDOWN)
        {
            // Taken right after the blow and before any further frame, so it marks where the
            // flight begins.
            const float xBefore = X();
            const std::vector<UNITSTATE> path = StatesUntilIdle(5.0f);
            EXPECT_EQ(path, (std::vector<UNITSTATE>{UNITSTATE::KNOCKDOWN, UNITSTATE::STANDUP, UNITSTATE::IDLE}));
            // The attacker stands at +x and the fighter faces +x: either way the flight goes toward -x.
            if (c.isThrown)
            {
                EXPECT_LT(X(), xBefore - 0.5f) << "the knock-down throws the fighter away";
            }
            else
            {
                EXPECT_NEAR(X(), xBefore, 0.05f);
            }
            EXPECT_EQ(combat->hitKnockDownCount, 0) << "a knock-down starts the count over";
        }
    }
}

// The second blow comes from a newly created attacker, so the threshold belongs to the fighter and
// not to each enemy. After 0.1 s only the first blow counts (100 - 5 = 95); after 0.25 s both do
// (100 - 10 = 90).
TEST_F(CombatDefence, HitsCloserThanTheThresholdAreIgnored)
{
    struct Case
    {
        float gap;
        int hpLost;
    };
    for (const Case& c : {Case{0.1f, 5}, Case{0.25f, 10}})
    {
        SCOPED_TRACE(c.gap);
        SetUp();
        Victim().Hit(EnemyBlow(1.0f, 5));
        Wait(c.gap);
        Victim().Hit(EnemyBlow(1.0f, 5));
        EXPECT_EQ(Hp(), 100 - c.hpLost);
    }
}

TEST_F(CombatDefence, TheGuardBlocksWhatItFaces)
{
    struct Case
    {
        const char* name;
        // The fighter faces +x, so 1 is in front of it and -1 behind.
        float attackerX;
        bool blockAttacksFromBehind;
        bool DefenceOverride;
        bool isBlocked;
    };
    const std::vector<Case> cases = {
        {"from the front", 1.0f, false, false, true},
        {"from behind", -1.0f, false, false, false},
        {"from behind with the guard covering the back", -1.0f, true, false, true},
        {"an unblockable attack from the front", 1.0f, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        combat->blockAttacksFromBehind = c.blockAttacksFromBehind;
        // No Release follows, so the guard is still up when the blow lands and when the state is
        // checked.
        Press("Defend");
        Wait(0.1f);
        ASSERT_EQ(State(), UNITSTATE::DEFEND);
        game::DamageObject blow = EnemyBlow(c.attackerX, 5);
        blow.DefenceOverride = c.DefenceOverride;
        const float xBefore = X();
        Victim().Hit(blow);
        Wait(0.2f);
        if (c.isBlocked)
        {
            EXPECT_EQ(Hp(), 100);
            EXPECT_EQ(State(), UNITSTATE::DEFEND);
            // The recoil pushes the fighter away from the attacker, 1.5 m/s for about 1/8 s.
            const float moved = X() - xBefore;
            // Multiplying by -attackerX makes a push away positive from either side: an attacker
            // at 1 with a move of -0.1 gives 0.1, and one at -1 with a move of 0.1 gives 0.1 too.
            EXPECT_GT(moved * -c.attackerX, 0.04f) << "pushed away from the attacker";
            EXPECT_EQ(combat->hitKnockDownCount, 0) << "a blocked hit does not count";
        }
        else
        {
            EXPECT_EQ(Hp(), 95);
            EXPECT_EQ(State(), UNITSTATE::HIT);
        }
    }
}

TEST_F(CombatDefence, HitsAreIgnoredWhileDownOrPickingUp)
{
    struct Case
    {
        const char* name;
        bool isPickingUp; ///< else knocked down
    };
    for (const Case& c : {Case{"knocked down", false}, Case{"picking up an item", true}})
    {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.isPickingUp)
        {
            engine::GameObject* item = Create("Item");
            // With an item in range, the punch button picks it up instead of attacking.
            fighter->SendMessage("ItemInRange", item);
            Press("Punch");
            ASSERT_EQ(State(), UNITSTATE::PICKUPITEM);
        }
        else
        {
            game::DamageObject blow = EnemyBlow(1.0f, 5);
            blow.knockDown = true;
            Victim().Hit(blow);
        }
        // Read after the knock-down blow, so that blow's own damage is left out of the comparison.
        const int hpBefore = Hp();
        // A gap of 0.25 s is already long enough for a second hit to count, so it is the state
        // that makes the fighter ignore this one, not the hit threshold.
        Wait(0.25f);
        Victim().Hit(EnemyBlow(1.0f, 5));
        EXPECT_EQ(Hp(), hpBefore);
        if (c.isPickingUp)
        {
            Wait(0.1f);
            EXPECT_EQ(State(), UNITSTATE::IDLE) << "the pick-up completes";
        }
        else
        {
            EXPECT_EQ(State(), UNITSTATE::KNOCKDOWN);
        }
    }
}

// The order is given 0.2 s into a 0.3 s punch, and the hit interrupts that punch at once. The jab
// must land first, because a miss would drop the order. The checks at 0.35 s and 0.45 s bracket
// the end of the 0.4 s reel, after which Punch2 starts without another press.
TEST_F(CombatDefence, AReelKeepsTheComboOrderOfTheInterruptedPunch)
{
    fighterstest::CombatTarget* target = AddTarget(0.9f);
    Press("Punch");
    Wait(0.2f); // the jab has landed
    Press("Punch");
    Victim().Hit(EnemyBlow(1.0f, 5));
    ASSERT_EQ(State(), UNITSTATE::HIT);
    Wait(0.35f);
    EXPECT_EQ(State(), UNITSTATE::HIT) << "the reel lasts 0.4 s";
    Wait(0.1f);
    EXPECT_EQ(State(), UNITSTATE::PUNCH);
    Wait(0.5f);
    EXPECT_EQ(target->Triggers(), (std::vector<std::string>{"Punch1", "Punch2"}));
}

TEST_F(CombatDefence, DeathFailsTheLevelThreeSecondsLater)
{
    engine::GameObject* failScreen = Create("LevelFailScreen");
    failScreen->SetActive(false);
    auto* level = Create("Level")->AddComponent<game::GameStateManager>();
    level->levelFailScreen = failScreen;
    // Lets the new level component run a frame before the fighter dies.
    engine->Step();

    Victim().Hit(EnemyBlow(1.0f, 100));
    EXPECT_EQ(Hp(), 0);
    EXPECT_NE(State(), UNITSTATE::KNOCKDOWN) << "a fatal blow neither reels nor knocks down";
    // Remembered instead of named, since the test only requires that later input and hits leave it
    // unchanged.
    const UNITSTATE stateAtDeath = State();
    Wait(0.3f);
    EXPECT_EQ(Pose(), "Death");

    // Afterwards nothing reaches the fighter: no guard, no attack, no further hit.
    Press("Defend");
    Press("Punch");
    Wait(0.3f);
    Victim().Hit(EnemyBlow(1.0f, 5));
    EXPECT_EQ(State(), stateAtDeath);
    EXPECT_EQ(Pose(), "Death");

    // Brings the time since death to 0.3 + 0.3 + 2.2 = 2.8 s, just short of the 3 s delay; the
    // next wait takes it to 3.1 s.
    Wait(2.2f);
    EXPECT_FALSE(failScreen->activeSelf()) << "the failure screen waits 3 s";
    Wait(0.3f);
    EXPECT_TRUE(failScreen->activeSelf());
}
