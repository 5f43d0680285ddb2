// The shipped fighter animation: it loads, speaks the names the fighters' code uses, ends its actions the way
// the combat code expects, reacts to the orders of a fight, and its strikes read as strikes.

#include "engine/anim/AnimatorRuntime.h"
#include "engine/anim/Skeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace engine
{
namespace
{
// The trailing slash is part of the value, so a file name can be appended directly.
const std::string AnimFolder = std::string(INK_CONTENT_DIR) + "/anim/";

// The load result is a function-local static, so the file is read on the first call and later
// calls hand out the same const controller. A test that needs to change something must work on its
// own copy, and a failed load is reported again by each test that calls this.
std::shared_ptr<const AnimatorController> Fighter()
{
    static const AnimatorControllerLoad load = AnimatorController::LoadFile(AnimFolder + "Fighter.json");
    EXPECT_TRUE(load) << load.error;
    return load.controller;
}

// Goes from a state's name to its index, from there to the state's clip index, and so to the clip.
// Tests name states, not clips. The state has to exist, because the index is used right after the
// check; the result refers into the controller and lives as long as it does.
const AnimationClip& ClipOf(const AnimatorController& controller, std::string_view state)
{
    const int index = controller.FindState(state);
    EXPECT_GE(index, 0) << state;
    return controller.Clips()[static_cast<std::size_t>(controller.States()[static_cast<std::size_t>(index)].clip)];
}

// Times come back as fractions of the clip's length, in the order the clip lists its events. An
// operation the clip lacks gives an empty vector, which the tests use to show that an event is
// absent.
std::vector<float> EventTimes(const AnimationClip& clip, std::string_view operation)
{
    std::vector<float> times;
    for (const ClipEvent& event : clip.events)
    {
        if (event.operation == operation)
        {
            times.push_back(event.normalizedTime);
        }
    }
    return times;
}

TEST(FighterController, ShippedControllersLoadWithEveryNameTheFightersUse)
{
    ASSERT_TRUE(Fighter());
    // Fighter() returns a temporary shared pointer, yet the reference outlives it because the
    // static load inside Fighter() keeps its own share of the controller.
    const AnimatorController& fighter = *Fighter();
    using Type = AnimatorParameterType;
    // Parameters are looked up by name and type together: "Defend" and "Death" are listed twice,
    // as a trigger and as a bool, and both kinds must exist. Keep this list in step with the names
    // the fighters' code sends.
    const std::vector<std::pair<const char*, Type>> names = {
        {"Idle", Type::Trigger},
        {"Hit1", Type::Trigger},
        {"Hit2", Type::Trigger},
        {"Defend", Type::Trigger},
        {"KnockDown_Up", Type::Trigger},
        {"KnockDown_Down", Type::Trigger},
        {"KnockDown_End", Type::Trigger},
        {"GroundHit", Type::Trigger},
        {"StandUp", Type::Trigger},
        {"JumpUp", Type::Trigger},
        {"Pickup", Type::Trigger},
        {"Death", Type::Trigger},
        {"Punch1", Type::Trigger},
        {"Punch2", Type::Trigger},
        {"Punch3", Type::Trigger},
        {"Kick1", Type::Trigger},
        {"Kick2", Type::Trigger},
        {"Kick3", Type::Trigger},
        {"JumpKick", Type::Trigger},
        {"GroundPunch", Type::Trigger},
        {"GroundKick", Type::Trigger},
        {"RunningPunch", Type::Trigger},
        {"RunningKick", Type::Trigger},
        {"WeaponSwing", Type::Trigger},
        {"WeaponThrow", Type::Trigger},
        {"WeaponShoot", Type::Trigger},
        {"isGrounded", Type::Bool},
        {"Falling", Type::Bool},
        {"Run", Type::Bool},
        {"JumpInProgress", Type::Bool},
        {"JumpKickActive", Type::Bool},
        {"Defend", Type::Bool},
        {"Death", Type::Bool},
        {"isDead", Type::Bool},
        {"MovementSpeed", Type::Float},
    };
    for (const auto& [name, type] : names)
    {
        EXPECT_GE(fighter.FindParameter(name, type), 0) << name;
    }

    // Every clip is played by a state and every state but the first can be reached.
    std::set<int> playedClips;
    // Seeded with the default state, which the animator starts in and which therefore needs no
    // transition leading to it.
    std::set<int> reached = {fighter.DefaultState()};
    for (const AnimatorState& state : fighter.States())
    {
        playedClips.insert(state.clip);
        for (const AnimatorTransition& t : state.transitions)
        {
            reached.insert(t.target);
        }
    }
    for (const AnimatorTransition& t : fighter.AnyStateTransitions())
    {
        // Any-state transitions belong to the controller and not to a state, so the loop over the
        // states does not see their targets.
        reached.insert(t.target);
    }
    // The sets drop duplicates, so two states sharing a clip count once. With valid indices, equal
    // sizes mean that no clip and no state was left out.
    EXPECT_EQ(playedClips.size(), fighter.Clips().size());
    EXPECT_EQ(reached.size(), fighter.States().size());

    const AnimatorControllerLoad dummy = AnimatorController::LoadFile(AnimFolder + "Dummy.json");
    ASSERT_TRUE(dummy) << dummy.error;
    EXPECT_GE(dummy.controller->FindParameter("Hit", Type::Trigger), 0);
}

// Reads the events written in the clips without running an animator. The states fall into groups
// by who ends them: strikes and weapon releases carry their own Ready, while the states timed by
// code must carry none.
TEST(FighterController, AttacksHitOnceAndEndWithReadyWhileTimedStatesLeaveReadyToTheCode)
{
    const AnimatorController& fighter = *Fighter();
    for (const char* attack : {"Punch1", "Punch2", "Punch3", "Kick1", "Kick2", "Kick3", "GroundPunch", "GroundKick",
                               "RunningPunch", "RunningKick", "WeaponSwing"})
    {
        const AnimationClip& clip = ClipOf(fighter, attack);
        const std::vector<float> hits = EventTimes(clip, "Check4Hit");
        // An assertion and not an expectation, because hits[0] is read below.
        ASSERT_EQ(hits.size(), 1u) << attack;
        // Comparing the whole vector checks two things at once: there is exactly one Ready, and it
        // sits at 1.0, the end of the clip. A second Ready at 0.5 would fail even with the last
        // one in place.
        EXPECT_EQ(EventTimes(clip, "Ready"), std::vector<float>{1.0f}) << attack << ": Ready on the last frame";
        // The limits are fractions of the clip, so they scale with its length: in a clip of 0.4 s
        // the impact must fall between 0.08 s and 0.3 s.
        EXPECT_GT(hits[0], 0.2f) << attack << ": a wind-up before the impact";
        EXPECT_LT(hits[0], 0.75f) << attack << ": a recovery after it";
        EXPECT_EQ(EventTimes(clip, "PlaySFX").size(), 1u) << attack << ": the swing is heard";
    }
    for (const char* release : {"WeaponThrow", "WeaponShoot"})
    {
        const AnimationClip& clip = ClipOf(fighter, release);
        EXPECT_EQ(EventTimes(clip, "SpawnProjectile").size(), 1u) << release;
        EXPECT_TRUE(EventTimes(clip, "Check4Hit").empty()) << release << ": the projectile does the hitting";
        EXPECT_EQ(EventTimes(clip, "Ready"), std::vector<float>{1.0f}) << release;
    }
    // The jump kick hits through its own routine and ends on landing; reels, knock-downs and stand-ups are timed
    // by the fighters' code, so an early Ready from them would cut those states short.
    for (const char* state : {"JumpKick", "Hit1", "Hit2", "KnockDownUp", "KnockDownFall", "KnockedDown", "GroundHit",
                              "StandUp", "Death", "Pickup", "Defend"})
    {
        const AnimationClip& clip = ClipOf(fighter, state);
        EXPECT_TRUE(EventTimes(clip, "Ready").empty()) << state;
        EXPECT_TRUE(EventTimes(clip, "Check4Hit").empty()) << state;
    }
    EXPECT_EQ(EventTimes(ClipOf(fighter, "DefendHit"), "Ready"), std::vector<float>{1.0f})
        << "an enemy's block ends only through its animation";
    for (const char* gait : {"Walk", "WalkBack", "Run"})
    {
        EXPECT_EQ(EventTimes(ClipOf(fighter, gait), "PlaySFX").size(), 2u) << gait << ": a step per foot";
    }
}

// A line of orders for one animator: "t:Name" fires a trigger, "b:Name=1" sets a bool, "f:Name=2.5" a float,
// then the animator plays `seconds` in 20 ms steps and must be in `state`.
struct Beat
{
    // Applied in the order written and all before the first time step, so a bool placed ahead of a
    // trigger is already set when the animator next advances.
    std::vector<std::string> orders;
    float seconds;
    const char* state;
};

// Splits an order at fixed places: the kind is character 0 and the name starts at 2. "b:Run=1" has
// its '=' at 5, so the name is the 3 characters "Run" and the value is "1". Without a '=', as in
// "t:Punch1", the count becomes huge and substr stops at the end of the string.
void Apply(AnimatorRuntime& runtime, const std::string& order)
{
    const std::string name = order.substr(2, order.find('=') - 2);
    const std::string value = order.find('=') == std::string::npos ? "" : order.substr(order.find('=') + 1);
    // A bool is true for exactly "1" and false for other text. Any kind but 't' and 'b' is taken
    // as a float, so such an order needs a number after the '=' or std::stof throws.
    const bool known = order[0] == 't'   ? runtime.SetTrigger(name)
                       : order[0] == 'b' ? runtime.SetBool(name, value == "1")
                                         : runtime.SetFloat(name, std::stof(value));
    EXPECT_TRUE(known) << order;
}

// Runs each case as a small script against the shipped controller. Beats build on each other: the
// state, the bools and the time already played carry over to the next beat, so their order
// matters.
TEST(FighterController, ReactsToTheOrdersOfAFight)
{
    struct Case
    {
        const char* name;
        std::vector<Beat> beats;
    };
    // A beat with no orders lets time run, which shows that an action finds its own way back to
    // Idle. In the death cases later orders must change nothing, so the expected state repeats. In
    // "a jump", Land is expected while isGrounded is still 0: clearing JumpInProgress and Falling
    // is enough to enter it, and isGrounded=1 then leads on to Idle.
    const Case cases[] = {
        {"combo",
         {{{"t:Punch1"}, 0.1f, "Punch1"},
          {{"t:Punch2"}, 0.1f, "Punch2"},
          {{"t:Punch3"}, 0.1f, "Punch3"},
          {{}, 1.0f, "Idle"}}},
        {"the same attack again restarts it", {{{"t:Kick1"}, 0.2f, "Kick1"}, {{"t:Kick1"}, 0.3f, "Kick1"}}},
        {"enemy readiness spammed while idle does not cut the next attack",
         {{{"t:Idle"}, 0.02f, "Idle"}, {{"t:Idle"}, 0.02f, "Idle"}, {{"t:Punch1"}, 0.1f, "Punch1"}}},
        {"enemy readiness ends a reel", {{{"t:Hit2"}, 0.1f, "Hit2"}, {{"t:Idle"}, 0.02f, "Idle"}}},
        {"a hit interrupts an attack",
         {{{"t:Punch3"}, 0.1f, "Punch3"},
          {{"t:Hit1"}, 0.05f, "Hit1"},
          {{"t:Hit2"}, 0.05f, "Hit2"},
          {{}, 1.0f, "Idle"}}},
        {"knock-down and getting up",
         {{{"t:KnockDown_Up"}, 0.2f, "KnockDownUp"},
          {{"t:KnockDown_Down"}, 0.2f, "KnockDownFall"},
          {{"t:KnockDown_End"}, 0.5f, "KnockedDown"},
          {{"t:GroundHit"}, 0.2f, "GroundHit"},
          {{"t:StandUp"}, 0.2f, "StandUp"},
          {{}, 1.0f, "Idle"}}},
        {"an enemy killed standing",
         {{{"b:isDead=1", "t:Death"}, 0.5f, "Death"}, {{"t:Idle", "t:Hit1"}, 0.5f, "Death"}}},
        {"an enemy killed lying stays down",
         {{{"t:KnockDown_Up"}, 0.1f, "KnockDownUp"},
          {{"t:KnockDown_End"}, 0.2f, "KnockedDown"},
          {{"b:isDead=1", "t:GroundHit"}, 0.2f, "GroundHit"},
          {{"t:StandUp", "t:Idle"}, 1.0f, "GroundHit"}}},
        {"the player dies", {{{"b:Death=1"}, 0.1f, "Death"}, {{"t:Punch1", "t:JumpUp"}, 0.5f, "Death"}}},
        {"walking, running, backing away",
         {{{"f:MovementSpeed=3"}, 0.1f, "Walk"},
          {{"b:Run=1", "f:MovementSpeed=6"}, 0.1f, "Run"},
          {{"b:Run=0", "f:MovementSpeed=0"}, 0.1f, "Idle"},
          {{"f:MovementSpeed=-1.4"}, 0.1f, "WalkBack"},
          {{"f:MovementSpeed=3.8"}, 0.1f, "Walk"}}},
        {"a running punch",
         {{{"b:Run=1", "f:MovementSpeed=6"}, 0.1f, "Run"}, {{"b:Run=0", "t:RunningPunch"}, 0.1f, "RunningPunch"}}},
        {"a jump",
         {{{"t:JumpUp", "b:JumpInProgress=1", "b:isGrounded=0"}, 0.2f, "Jump"},
          {{"b:Falling=1"}, 0.2f, "Fall"},
          {{"b:JumpInProgress=0", "b:Falling=0"}, 0.02f, "Land"},
          {{"b:isGrounded=1"}, 0.5f, "Idle"}}},
        {"a jump kick",
         {{{"t:JumpUp", "b:JumpInProgress=1", "b:isGrounded=0"}, 0.1f, "Jump"},
          {{"t:JumpKick", "b:JumpKickActive=1"}, 0.3f, "JumpKick"},
          {{"b:JumpInProgress=0", "b:JumpKickActive=0"}, 0.02f, "Land"}}},
        {"walking off a ledge",
         {{{"b:isGrounded=0", "b:Falling=1"}, 0.2f, "Fall"}, {{"b:isGrounded=1"}, 0.02f, "Land"}}},
        {"holding the guard", {{{"b:Defend=1"}, 0.5f, "Defend"}, {{"b:Defend=0"}, 0.1f, "Idle"}}},
        {"an enemy blocks twice",
         {{{"t:Defend"}, 0.1f, "DefendHit"}, {{"t:Defend"}, 0.1f, "DefendHit"}, {{}, 1.0f, "Idle"}}},
        {"picking up", {{{"t:Pickup"}, 0.1f, "Pickup"}, {{}, 1.0f, "Idle"}}},
    };
    for (const Case& c : cases)
    {
        // A new runtime for each case, so no bool or pending trigger leaks from one case into the
        // next.
        AnimatorRuntime runtime(Fighter());
        for (std::size_t i = 0; i < c.beats.size(); ++i)
        {
            const Beat& beat = c.beats[i];
            for (const std::string& order : beat.orders)
            {
                Apply(runtime, order);
            }
            // The small margin keeps the step count exact. Adding 0.02f five times may land a hair
            // under 0.1, and without the margin that would add a sixth step; with it 0.1 s is 5
            // steps and 0.02 s is one.
            for (float t = 0.0f; t < beat.seconds - 1e-4f; t += 0.02f)
            {
                runtime.Advance(0.02f);
            }
            EXPECT_EQ(runtime.CurrentStateName(), beat.state) << c.name << ", beat " << i;
        }
    }
}

// The Defend trigger plays the DefendHit state, whose clip has its Ready on the very last frame,
// the moment at which the animator also leaves for Idle. The event must be neither lost in that
// change nor reported twice.
TEST(FighterController, EnemyReadinessAtTheEndOfABlockArrivesOnce)
{
    AnimatorRuntime runtime(Fighter());
    runtime.SetTrigger("Defend");
    int readies = 0;
    // 60 steps of 20 ms make 1.2 s, enough for the block to end and for a repeated Ready to show
    // up while idle.
    for (int i = 0; i < 60; ++i)
    {
        for (const ClipEvent& event : runtime.Advance(0.02f).events)
        {
            readies += event.operation == "Ready" ? 1 : 0;
        }
    }
    EXPECT_EQ(readies, 1);
    EXPECT_EQ(runtime.CurrentStateName(), "Idle");
}

// Where a joint is at the impact of a state's clip, in the model's space (forward is +Z, metres).
glm::vec3 AtImpact(const AnimatorController& fighter, const char* state, Joint joint)
{
    const AnimationClip& clip = ClipOf(fighter, state);
    // The event time is a fraction and Sample takes seconds, so it is multiplied by the length: an
    // impact at 0.4 of a 0.5 s clip is sampled at 0.2 s. A clip without Check4Hit is sampled at
    // its start.
    const std::vector<float> hits = EventTimes(clip, "Check4Hit");
    const float seconds = hits.empty() ? 0.0f : hits[0] * clip.length;
    return Skeleton().ComputeWorld(clip.Sample(seconds)).Position(joint);
}

TEST(FighterController, StrikesReachOutFromTheGuardAtTheMomentOfImpact)
{
    const AnimatorController& fighter = *Fighter();
    // The first frame of Idle serves as the guard pose, measured on a skeleton of default
    // proportions just as AtImpact does, so the two can be compared directly.
    const SkeletonWorld guard = Skeleton().ComputeWorld(ClipOf(fighter, "Idle").Sample(0.0f));
    struct Case
    {
        const char* state;
        Joint limb;
        float reach;     // metres ahead of the figure's centre at least
        float minHeight; // metres above the ground
        float maxHeight;
    };
    // Each row names the limb that strikes, so a clip that reaches out with the other hand or foot
    // fails. The heights tell the strikes apart: Kick1 must land between 0.6 m and 1.2 m, Kick3
    // between 1.2 m and 1.7 m. A minimum of 0 keeps the ground attacks from sinking through the
    // floor.
    const Case cases[] = {
        {"Punch1", Joint::HandL, 0.5f, 1.1f, 1.6f},       {"Punch2", Joint::HandR, 0.5f, 1.1f, 1.6f},
        {"Punch3", Joint::HandL, 0.3f, 1.55f, 1.9f},      {"Kick1", Joint::FootR, 0.6f, 0.6f, 1.2f},
        {"Kick2", Joint::FootL, 0.6f, 0.8f, 1.3f},        {"Kick3", Joint::FootR, 0.5f, 1.2f, 1.7f},
        {"RunningPunch", Joint::HandR, 0.6f, 1.0f, 1.5f}, {"RunningKick", Joint::FootR, 0.7f, 0.7f, 1.2f},
        {"GroundPunch", Joint::HandR, 0.5f, 0.0f, 0.7f},  {"GroundKick", Joint::FootR, 0.35f, 0.0f, 0.25f},
        {"WeaponSwing", Joint::HandR, 0.45f, 0.7f, 1.3f},
    };
    for (const Case& c : cases)
    {
        const glm::vec3 limb = AtImpact(fighter, c.state, c.limb);
        EXPECT_GE(limb.z, c.reach) << c.state;
        EXPECT_GE(limb.y, c.minHeight) << c.state;
        EXPECT_LE(limb.y, c.maxHeight) << c.state;
        // Reach and height alone could be met by a limb that hardly moves, so the same joint must
        // also be at least 20 cm from where the guard holds it.
        EXPECT_GE(glm::distance(limb, guard.Position(c.limb)), 0.2f) << c.state << ": leaves the guard";
    }
    // The guard: both feet on the ground, fists between the chest and the head.
    for (const Joint foot : {Joint::FootL, Joint::FootR})
    {
        // 4 cm is the height of the foot joint in a standing rest figure, so a foot between 2 cm
        // and 6 cm counts as on the ground.
        EXPECT_NEAR(guard.Position(foot).y, 0.04f, 0.02f);
    }
    for (const Joint hand : {Joint::HandL, Joint::HandR})
    {
        EXPECT_GT(guard.Position(hand).y, guard.Position(Joint::Chest).y);
        EXPECT_LT(guard.Position(hand).y, guard.Position(Joint::Head).y);
        EXPECT_GT(guard.Position(hand).z, 0.05f);
    }
    // Lying down puts the whole figure near the ground.
    const SkeletonWorld lying = Skeleton().ComputeWorld(ClipOf(fighter, "KnockedDown").Sample(10.0f));
    // Checks every joint, so a raised knee or hand fails as well as a raised torso.
    for (int j = 0; j < JointCount; ++j)
    {
        EXPECT_LT(lying.positions[static_cast<std::size_t>(j)].y, 0.45f) << JointNames[static_cast<std::size_t>(j)];
    }
}

// Samples each clip twice, once with the prepared spans and once from a copy without them, and
// demands identical rotations. Root offsets are not compared here.
TEST(FighterController, ShippedClipsSampleAsTheirKeysSlerpedAfresh)
{
    // The loader works out each pair of keys once; every sample must still be the plain slerp's.
    const AnimatorController& fighter = *Fighter();
    for (const AnimationClip& loaded : fighter.Clips())
    {
        // A copy, because the loaded clip belongs to the controller that all tests share.
        AnimationClip afresh = loaded;
        for (JointTrack& track : afresh.tracks)
        {
            // There is one span between each pair of neighbouring keys: 3 keys need 2 spans. The
            // maximum covers a track with no keys, which like a track with one key must have 0
            // spans. This has to be checked before the spans are cleared.
            ASSERT_EQ(track.spans.size() + 1, std::max<std::size_t>(track.keys.size(), 1)) << loaded.name;
            track.spans.clear();
        }
        // 201 samples, with both the start and the end of the clip among them.
        for (int step = 0; step <= 200; ++step)
        {
            const float t = loaded.length * static_cast<float>(step) / 200.0f;
            const Pose expected = afresh.Sample(t);
            const Pose actual = loaded.Sample(t);
            for (int j = 0; j < JointCount; ++j)
            {
                // Exact equality, with no tolerance. The assertion stops at the first difference
                // and does not report the same fault for thousands of samples.
                ASSERT_EQ(actual.rotations[static_cast<std::size_t>(j)],
                          expected.rotations[static_cast<std::size_t>(j)])
                    << loaded.name << " " << JointNames[static_cast<std::size_t>(j)] << " at " << t;
            }
        }
    }
}

} // namespace
} // namespace engine
