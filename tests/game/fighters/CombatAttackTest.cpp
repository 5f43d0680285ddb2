// The attacking side of the player's combat, driven through the input component and the virtual clock in
// the combat arena: combo choice and its window, misses, orders given during an attack, unusable entries,
// running, ground and jump attacks, and the hit box's memory of a hit.

#include "CombatTestKit.h"

#include <string>
#include <vector>

using fighterstest::CombatFixture;
using fighterstest::CombatTarget;
using game::UNITSTATE;

namespace
{
using Triggers = std::vector<std::string>;

/// One button press at a time measured from the first press of the script.
struct Tap
{
    float at = 0.0f;
    const char* action = "Punch";
};

struct CombatAttack : CombatFixture
{
    /// Presses the script's buttons at their times, then lets every attack finish.
    void Play(const std::vector<Tap>& script)
    {
        float now = 0.0f;
        for (const Tap& p : script)
        {
            Wait(p.at - now);
            now = p.at;
            Press(p.action);
        }
        Wait(1.5f);
    }

    /// Game time, since the call, at which the model first shows the pose; -1 when not within maxSeconds.
    float TimeUntilPose(const std::string& pose, float maxSeconds)
    {
        const float start = engine::Time::time();
        while (engine::Time::time() - start < maxSeconds)
        {
            engine->Step();
            if (Pose() == pose)
            {
                return engine::Time::time() - start;
            }
        }
        return -1.0f;
    }
};
} // namespace

// The arena's punches last 0.30, 0.35 and 0.45 s, its kicks 0.40, 0.45 and 0.55 s, each with a 0.3 s window
// after its end; the window of the next press runs from the start of the previous attack.
TEST_F(CombatAttack, ComboEntriesFollowTheWindowOfThePreviousAttack)
{
    struct Case
    {
        const char* name;
        std::vector<Tap> script;
        bool resetOnChange;
        Triggers landed;
    };
    const std::vector<Case> cases = {
        {"three punches inside their windows, then the chain wraps",
         {{0.0f}, {0.4f}, {0.85f}, {1.4f}},
         false,
         {"Punch1", "Punch2", "Punch3", "Punch1"}},
        {"a press after the window has closed starts over", {{0.0f}, {0.7f}}, false, {"Punch1", "Punch1"}},
        {"three kicks inside their windows",
         {{0.0f, "Kick"}, {0.5f, "Kick"}, {1.0f, "Kick"}},
         false,
         {"Kick1", "Kick2", "Kick3"}},
        {"a kick's window carries the chain into the punches",
         {{0.0f, "Kick"}, {0.5f, "Punch"}},
         false,
         {"Kick1", "Punch2"}},
        {"switching combos starts over when the chain resets on a change",
         {{0.0f, "Kick"}, {0.5f, "Punch"}},
         true,
         {"Kick1", "Punch1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        combat->resetComboChainOnChangeCombo = c.resetOnChange;
        CombatTarget* target = AddTarget(0.9f);
        Play(c.script);
        EXPECT_EQ(target->Triggers(), c.landed);
        EXPECT_EQ(State(), UNITSTATE::IDLE) << "every attack should end in IDLE";
    }
}

TEST_F(CombatAttack, AMissClosesTheWindowAndDropsTheOrder)
{
    struct Case
    {
        const char* name;
        std::vector<Tap> script;
        const char* poseAtEnd; ///< the pose shown 0.05 s after the last press
    };
    const std::vector<Case> cases = {
        {"the press after a missed punch plays the first punch again", {{0.0f}, {0.4f}}, "Punch1"},
        {"an order given during a missed punch is dropped", {{0.0f}, {0.1f}}, "Punch1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        float now = 0.0f;
        for (const Tap& p : c.script)
        {
            Wait(p.at - now);
            now = p.at;
            Press(p.action);
        }
        Wait(0.05f);
        EXPECT_EQ(Pose(), c.poseAtEnd);
        EXPECT_EQ(TimeUntilPose("Punch2", 1.0f), -1.0f) << "no second punch may follow a miss";
        EXPECT_EQ(State(), UNITSTATE::IDLE);
    }
}

TEST_F(CombatAttack, AnOrderDuringAnAttackIsCarriedOutWhenItEnds)
{
    CombatTarget* target = AddTarget(0.9f);
    Press("Punch");
    Wait(0.1f);
    Press("Punch"); // the order
    Press("Punch"); // a second one during the same punch changes nothing
    Press("Kick");  // a kick during a punch has no effect
    const float secondStartsAfter = TimeUntilPose("Punch2", 0.5f);
    // The first punch lasts 0.3 s and 0.1 s of it had gone: the second starts in the frame it ends.
    EXPECT_NEAR(secondStartsAfter, 0.2f, 1.0f / 60.0f + 1e-4f);
    Wait(1.0f);
    EXPECT_EQ(target->Triggers(), (Triggers{"Punch1", "Punch2"}));
    EXPECT_EQ(State(), UNITSTATE::IDLE);
}

TEST_F(CombatAttack, UnusableEntriesNeverLeaveTheFighterStuck)
{
    struct Case
    {
        const char* name;
        void (*configure)(game::PlayerCombat&);
        const char* action;
        UNITSTATE stateAfterPress;
    };
    const std::vector<Case> cases = {
        {"a punch entry without a trigger is skipped",
         [](game::PlayerCombat& c) { c.PunchCombo[0].animTrigger.clear(); }, "Punch", UNITSTATE::IDLE},
        {"a kick without an entry is skipped", [](game::PlayerCombat& c) { c.KickCombo.clear(); }, "Kick",
         UNITSTATE::IDLE},
        {"a kick entry without a trigger is played as given",
         [](game::PlayerCombat& c) { c.KickCombo[0].animTrigger.clear(); }, "Kick", UNITSTATE::KICK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        c.configure(*combat);
        Press(c.action);
        EXPECT_EQ(State(), c.stateAfterPress);
        Wait(1.0f);
        EXPECT_EQ(State(), UNITSTATE::IDLE);
    }
    // An ordered follow-up that cannot be played ends the attack instead of holding the fighter in PUNCH.
    SetUp();
    combat->PunchCombo[1].animTrigger.clear();
    CombatTarget* target = AddTarget(0.9f);
    Play({{0.0f}, {0.1f}});
    EXPECT_EQ(target->Triggers(), (Triggers{"Punch1"}));
    EXPECT_EQ(State(), UNITSTATE::IDLE);
}

TEST_F(CombatAttack, TheHitBoxRemembersAHitOnlyAgainstNothing)
{
    // A punch that hits, then a second one with something else in front, with a third ordered during it:
    // the order stands unless the box found nothing at all.
    struct Case
    {
        const char* name;
        bool isWallInFront;
        bool isThirdPlayed;
    };
    const std::vector<Case> cases = {
        {"a box overlapping nothing clears the hit", false, false},
        {"a box overlapping only a wall keeps the hit", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        CombatTarget* target = AddTarget(0.9f);
        Press("Punch");
        Wait(0.4f);
        engine->Destroy(target->gameObject());
        if (c.isWallInFront)
        {
            engine::GameObject* wall = Create("Wall");
            wall->SetLayer(engine::LayerMask::NameToLayer("Enemy"));
            wall->transform().SetPosition({0.9f, 0.0f, 0.0f});
            wall->AddComponent<engine::BoxCollider>()->center = {0.0f, 1.0f, 0.0f};
        }
        engine->Step();
        Press("Punch");
        Wait(0.1f);
        Press("Punch");
        EXPECT_EQ(TimeUntilPose("Punch3", 0.6f) >= 0.0f, c.isThirdPlayed);
    }
}

TEST_F(CombatAttack, RunningGroundAndAirSituationsPickTheirAttack)
{
    enum class Setup
    {
        Running,
        DownedInFront,
        DownedBehind,
        DownedOutOfReach,
        DownedHiddenByStanding,
        InTheAir,
    };
    struct Case
    {
        const char* name;
        Setup setup;
        const char* action;
        UNITSTATE state;
        const char* pose;
    };
    const std::vector<Case> cases = {
        {"punch while running", Setup::Running, "Punch", UNITSTATE::ATTACK, "RunningPunch"},
        {"kick while running", Setup::Running, "Kick", UNITSTATE::ATTACK, "RunningKick"},
        {"punch at a downed enemy in front", Setup::DownedInFront, "Punch", UNITSTATE::GROUNDPUNCH, "GroundPunch"},
        {"kick at a downed enemy in front", Setup::DownedInFront, "Kick", UNITSTATE::GROUNDKICK, "GroundKick"},
        {"a downed enemy behind is not searched", Setup::DownedBehind, "Punch", UNITSTATE::PUNCH, "Punch1"},
        {"a downed enemy 1.6 away is out of reach", Setup::DownedOutOfReach, "Punch", UNITSTATE::PUNCH, "Punch1"},
        {"a standing enemy in front hides a downed one", Setup::DownedHiddenByStanding, "Punch", UNITSTATE::PUNCH,
         "Punch1"},
        {"punch in the air", Setup::InTheAir, "Punch", UNITSTATE::JUMPKICK, "JumpKick"},
        {"kick in the air", Setup::InTheAir, "Kick", UNITSTATE::JUMPKICK, "JumpKick"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        switch (c.setup)
        {
        case Setup::Running:
            Stick({-1.0f, 0.0f}); // toward +x, the way the fighter faces
            Press("Run");
            Wait(0.2f);
            ASSERT_EQ(State(), UNITSTATE::RUN);
            break;
        case Setup::DownedInFront:
            Enlist(AddTarget(1.0f, true));
            break;
        case Setup::DownedBehind:
            Enlist(AddTarget(-1.0f, true));
            break;
        case Setup::DownedOutOfReach:
            Enlist(AddTarget(1.6f, true));
            break;
        case Setup::DownedHiddenByStanding:
            Enlist(AddTarget(0.9f));
            Enlist(AddTarget(1.3f, true));
            break;
        case Setup::InTheAir:
            Press("Jump");
            Wait(0.2f);
            ASSERT_EQ(State(), UNITSTATE::JUMPING);
            break;
        }
        const int chainBefore = combat->attackNum;
        Press(c.action);
        engine->Step();
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(Pose(), c.pose);
        if (c.state == UNITSTATE::ATTACK)
        {
            EXPECT_EQ(combat->attackNum, chainBefore) << "a running attack leaves the chain alone";
        }
        if (c.state == UNITSTATE::JUMPKICK)
        {
            EXPECT_EQ(combat->lastAttackInput, "Kick") << "the jump kick counts as a kick";
        }
    }
}

TEST_F(CombatAttack, AGroundPunchLandsOnTheDownedEnemyAndEndsIdle)
{
    CombatTarget* downed = AddTarget(1.0f, true);
    Enlist(downed);
    Press("Punch");
    Wait(1.0f);
    EXPECT_EQ(downed->Triggers(), (Triggers{"GroundPunch"}));
    EXPECT_EQ(State(), UNITSTATE::IDLE);
}

TEST_F(CombatAttack, AnOrderedPunchBeatsTheGroundPunch)
{
    // The fighter is already punching when the enemy in front goes down: the order continues the combo.
    CombatTarget* standing = AddTarget(0.9f);
    Press("Punch");
    Wait(0.05f);
    Enlist(AddTarget(1.0f, true));
    Press("Punch");
    Wait(1.0f);
    EXPECT_EQ(standing->Triggers(), (Triggers{"Punch1", "Punch2"}));
}

TEST_F(CombatAttack, AJumpKickHitsEachVictimOnceUntilTheLanding)
{
    CombatTarget* pillar = AddTarget(0.9f);
    pillar->GetComponent<engine::BoxCollider>()->size = {0.6f, 6.0f, 0.6f};
    pillar->GetComponent<engine::BoxCollider>()->center = {0.0f, 3.0f, 0.0f};
    Press("Jump");
    Wait(0.2f);
    Press("Kick");
    Wait(0.5f);
    EXPECT_EQ(pillar->Triggers(), (Triggers{"JumpKick"})) << "the box overlaps the pillar every frame, once counts";
    Wait(2.0f);
    EXPECT_EQ(State(), UNITSTATE::IDLE) << "the landing ends the jump kick";
    EXPECT_EQ(pillar->Triggers().size(), 1u);
}
