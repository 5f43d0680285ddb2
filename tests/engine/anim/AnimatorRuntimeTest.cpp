/*
 * Tests the state machine behind an animator on its own, with no engine or scene. MachineJson
 * builds the main machine as text, MakeRuntime parses it into a fresh runtime, and a test then
 * sets parameters, calls Advance with a chosen time step and reads the returned step or the
 * runtime's state. Parameters take effect at the next Advance, while Play switches at once and
 * leaves its report to the next Advance. Step lengths are chosen so that times, distances and
 * angles can be worked out by hand from the clip data.
 */
#include "engine/anim/AnimatorRuntime.h"

#include "engine/core/Log.h"

#include <glm/gtx/quaternion.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace engine
{
namespace
{
// Slack for clip times and root travel, which add up float steps. Shoulder angles use 0.01 degrees
// instead, and results that must match exactly are compared without slack.
constexpr float Tolerance = 1e-4f;

// A small machine that exercises every kind of condition. "Loop" moves the root 1 m along x per pass and
// carries three events; "Once" moves it 2 m along z and marks its start and end.
std::string MachineJson(bool hitCanRestart = false, float poseFadeS = 0.0f)
{
    // Event times are fractions of the clip, while root keys hold seconds, then x, y and z: End at
    // time 1 of Once fires after 0.5 s. Loop lists C before A and B, so an A, B, C result shows
    // that events are put in time order. to_string writes 0.2 as 0.200000, which JSON accepts.
    return R"({
  "parameters": [
    {"name": "Go", "type": "trigger"}, {"name": "Hit", "type": "trigger"}, {"name": "Back", "type": "trigger"},
    {"name": "Flag", "type": "bool"}, {"name": "Speed", "type": "float", "default": 0}
  ],
  "clips": [
    {"name": "Still", "length": 1, "loop": true},
    {"name": "Loop", "length": 1, "loop": true, "root": [[0, 0, 0, 0], [1, 1, 0, 0]],
     "events": [{"time": 0.75, "op": "C", "string": "x"}, {"time": 0.25, "op": "A"},
                {"time": 0.5, "op": "B", "int": 2}]},
    {"name": "Once", "length": 0.5, "root": [[0, 0, 0, 0], [0.5, 0, 0, 2]],
     "events": [{"time": 1, "op": "End", "float": 0.5}, {"time": 0, "op": "Start"}]},
    {"name": "Pose", "length": 1, "joints": {"shoulder_r": [[0, -90, 0, 0]]}}
  ],
  "states": [
    {"name": "Idle", "clip": "Still", "dropTriggers": ["Back"], "transitions": [
      {"to": "Walk", "when": [{"param": "Speed", "greater": 0.1}], "duration": 0},
      {"to": "Flagged", "when": [{"param": "Flag", "equals": true}], "duration": 0},
      {"to": "Once", "when": [{"param": "Go"}], "duration": 0}]},
    {"name": "Walk", "clip": "Loop", "transitions": [
      {"to": "Idle", "when": [{"param": "Speed", "less": 0.1}], "duration": 0}]},
    {"name": "Flagged", "clip": "Still", "exitHooks": ["Quiet"], "transitions": [
      {"to": "Idle", "when": [{"param": "Flag", "equals": false}], "duration": 0}]},
    {"name": "Once", "clip": "Once", "notifyOnExit": true, "exitHooks": ["Ready"], "transitions": [
      {"to": "Idle", "exitTime": 1, "duration": 0}]},
    {"name": "HitState", "clip": "Pose", "transitions": [
      {"to": "Idle", "when": [{"param": "Back"}], "duration": 0.2}]}
  ],
  "defaultState": "Idle",
  "anyState": [
    {"to": "HitState", "when": [{"param": "Hit"}], "duration": )" +
           std::to_string(poseFadeS) + R"(, "canTransitionToSelf": )" + (hitCanRestart ? "true" : "false") + R"(}
  ]
})";
}

// A failed parse is reported but does not stop the test here, because a gtest ASSERT cannot be
// used in a function that returns a value. The name machine.json only labels the text, and the
// runtime's warnings quote it.
AnimatorRuntime MakeRuntime(bool hitCanRestart = false, float poseFadeS = 0.0f)
{
    AnimatorControllerLoad load = AnimatorController::Parse(MachineJson(hitCanRestart, poseFadeS), "machine.json");
    EXPECT_TRUE(load) << load.error;
    return AnimatorRuntime(load.controller);
}

// Copies the names in firing order, repeats included, so the list can be kept after the runtime
// has moved on.
std::vector<std::string> Operations(const AnimatorStep& step)
{
    std::vector<std::string> names;
    for (const ClipEvent& event : step.events)
    {
        names.push_back(event.operation);
    }
    return names;
}

// The angle has no sign, so Pose's -90 degree key reads as 90. A clip with no shoulder key reads
// as 0, which makes the result a gauge of the blend between the two.
float ShoulderAngleDegrees(const AnimatorRuntime& runtime)
{
    return glm::degrees(glm::angle(runtime.SamplePose().Rotation(Joint::ShoulderR)));
}

TEST(AnimatorRuntime, StartsInTheDefaultStateWithDefaults)
{
    const AnimatorRuntime runtime = MakeRuntime();
    EXPECT_EQ(runtime.CurrentStateName(), "Idle");
    EXPECT_FALSE(runtime.GetBool("Flag"));
    EXPECT_FLOAT_EQ(runtime.GetFloat("Speed"), 0.0f);
    EXPECT_FALSE(runtime.IsTriggerSet("Go"));
}

TEST(AnimatorRuntime, TransitionsFollowTriggersBoolsAndFloats)
{
    using Action = std::function<void(AnimatorRuntime&)>;
    struct Case
    {
        const char* name;
        std::vector<std::pair<Action, const char*>> steps; // action, then the state after one Advance
    };
    // The value is captured by copy, since the action is stored in the table and runs after this
    // call has returned.
    const auto speed = [](float v) { return Action([v](AnimatorRuntime& r) { r.SetFloat("Speed", v); }); };
    const auto flag = [](bool v) { return Action([v](AnimatorRuntime& r) { r.SetBool("Flag", v); }); };
    const Action go = [](AnimatorRuntime& r) { r.SetTrigger("Go"); };
    const Case cases[] = {
        {"float above threshold", {{speed(0.5f), "Walk"}, {speed(0.2f), "Walk"}, {speed(0.05f), "Idle"}}},
        {"float at threshold is not above", {{speed(0.1f), "Idle"}}},
        {"bool equals", {{flag(true), "Flagged"}, {flag(true), "Flagged"}, {flag(false), "Idle"}}},
        {"trigger", {{go, "Once"}}},
        {"first listed wins",
         {{[](AnimatorRuntime& r) { r.SetFloat("Speed", 1.0f), r.SetBool("Flag", true); }, "Walk"}}},
    };
    for (const Case& c : cases)
    {
        AnimatorRuntime runtime = MakeRuntime();
        for (const auto& [action, expected] : c.steps)
        {
            action(runtime);
            runtime.Advance(0.02f);
            EXPECT_EQ(runtime.CurrentStateName(), expected) << c.name;
        }
    }
}

// Without this clearing, Once would return to Idle at its end and the same Go would start it
// again.
TEST(AnimatorRuntime, TriggerIsUsedUpByTheTransitionThatTestsIt)
{
    AnimatorRuntime runtime = MakeRuntime();
    runtime.SetTrigger("Go");
    runtime.Advance(0.02f);
    EXPECT_EQ(runtime.CurrentStateName(), "Once");
    EXPECT_FALSE(runtime.IsTriggerSet("Go"));
}

TEST(AnimatorRuntime, UnusedTriggerWaitsUntilAStateUsesItOrItIsReset)
{
    AnimatorRuntime runtime = MakeRuntime();
    runtime.SetFloat("Speed", 1.0f);
    runtime.Advance(0.02f);
    runtime.SetTrigger("Go"); // Walk has no transition on Go
    for (int i = 0; i < 10; ++i)
    {
        runtime.Advance(0.02f);
    }
    EXPECT_EQ(runtime.CurrentStateName(), "Walk");
    EXPECT_TRUE(runtime.IsTriggerSet("Go"));

    runtime.SetFloat("Speed", 0.0f);
    // Go is still set, yet this step goes no further than Idle: an Advance makes one transition,
    // and the next one finds Go in Idle's list.
    runtime.Advance(0.02f);
    EXPECT_EQ(runtime.CurrentStateName(), "Idle");
    runtime.Advance(0.02f);
    EXPECT_EQ(runtime.CurrentStateName(), "Once") << "the old trigger is used as soon as a transition tests it";

    AnimatorRuntime other = MakeRuntime();
    other.SetTrigger("Go");
    other.ResetTrigger("Go");
    other.Advance(0.02f);
    EXPECT_EQ(other.CurrentStateName(), "Idle");
}

// Advance tests transitions first and then plays the whole step in the state it ends up in. So the
// 0.2 s that enters Once is also played there, 0.2 / 0.5 = 0.4, and the exit time is compared with
// the time before a step, not after it.
TEST(AnimatorRuntime, ExitTimeWaitsForTheNormalisedTime)
{
    AnimatorRuntime runtime = MakeRuntime();
    runtime.SetTrigger("Go");
    runtime.Advance(0.2f); // enters Once (0.5 s long) and plays 0.4 of it
    EXPECT_NEAR(runtime.NormalizedTime(), 0.4f, Tolerance);
    runtime.Advance(0.2f);
    EXPECT_EQ(runtime.CurrentStateName(), "Once");
    runtime.Advance(0.2f);
    EXPECT_EQ(runtime.CurrentStateName(), "Once") << "0.8 was below the exit time when this step began";
    EXPECT_NEAR(runtime.NormalizedTime(), 1.2f, Tolerance) << "time keeps counting past the end";
    // A step of zero seconds still tests transitions, which lets a test make a switch without
    // moving the clock.
    runtime.Advance(0.0f);
    EXPECT_EQ(runtime.CurrentStateName(), "Idle");
}

// The any-state list is tried before the state's own transitions. An entry leading to the state
// already playing is skipped unless canTransitionToSelf is set, and a skipped entry does not use
// up its trigger: time runs on from 0.3 to 0.6 and Hit stays set. A permitted restart puts the
// clock back to 0 first, so a 0.1 s step ends at 0.1 and not at 0.4.
TEST(AnimatorRuntime, AnyStateTransitionsComeFirstAndRestartOnlyWhenAllowed)
{
    AnimatorRuntime runtime = MakeRuntime();
    runtime.SetFloat("Speed", 1.0f);
    runtime.SetTrigger("Hit");
    runtime.Advance(0.3f);
    EXPECT_EQ(runtime.CurrentStateName(), "HitState") << "any-state beats Idle's own float transition";

    runtime.SetTrigger("Hit");
    runtime.Advance(0.3f);
    EXPECT_NEAR(runtime.NormalizedTime(), 0.6f, Tolerance) << "no restart without canTransitionToSelf";
    EXPECT_TRUE(runtime.IsTriggerSet("Hit"));

    AnimatorRuntime restarting = MakeRuntime(true);
    restarting.SetTrigger("Hit");
    restarting.Advance(0.3f);
    restarting.SetTrigger("Hit");
    restarting.Advance(0.1f);
    EXPECT_EQ(restarting.CurrentStateName(), "HitState");
    EXPECT_NEAR(restarting.NormalizedTime(), 0.1f, Tolerance);
    EXPECT_FALSE(restarting.IsTriggerSet("Hit"));
}

// A step in a playing state fires events after its start time, up to and including its end time. A
// step ending on 0.25 fires A, and the next, from 0.25 to 0.5, fires B alone, so nothing is lost
// or repeated at the seam. From 0.9 a 2 s step runs to 2.9, passing 1.25, 1.5, 1.75 and then 2.25,
// 2.5, 2.75.
TEST(AnimatorRuntime, LoopingClipEventsFireOncePerPassInOrder)
{
    struct Case
    {
        const char* name;
        std::vector<float> steps; // seconds of the Loop clip (1 s long) after entering it
        std::vector<std::string> lastStepEvents;
    };
    const Case cases[] = {
        {"one step over all three", {0.8f}, {"A", "B", "C"}},
        {"small steps see one each", {0.3f}, {"A"}},
        {"exactly on an event", {0.25f, 0.25f}, {"B"}},
        {"across the loop's wrap", {0.9f, 0.4f}, {"A"}},
        {"two passes in one step", {0.9f, 2.0f}, {"A", "B", "C", "A", "B", "C"}},
        {"nothing between events", {0.3f, 0.1f}, {}},
    };
    for (const Case& c : cases)
    {
        AnimatorRuntime runtime = MakeRuntime();
        runtime.SetFloat("Speed", 1.0f);
        std::vector<std::string> last;
        for (const float dt : c.steps)
        {
            last = Operations(runtime.Advance(dt));
        }
        EXPECT_EQ(last, c.lastStepEvents) << c.name;
    }
}

TEST(AnimatorRuntime, EventsCarryTheirArguments)
{
    AnimatorRuntime runtime = MakeRuntime();
    runtime.SetFloat("Speed", 1.0f);
    const AnimatorStep& step = runtime.Advance(0.8f);
    // ASSERT, because the lines below index the list. The argument's type follows the key used in
    // the JSON: no key gives monostate, and std::get throws if another type is held.
    ASSERT_EQ(step.events.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(step.events[0].argument));
    EXPECT_EQ(std::get<int>(step.events[1].argument), 2);
    EXPECT_EQ(std::get<std::string>(step.events[2].argument), "x");
}

// The step that enters a state includes time 0, so Start fires, and 0.6 s passes the 0.5 s end, so
// End comes in the same step. The clock then stands at 1.2, past the exit time, and the zero step
// leaves for Idle.
TEST(AnimatorRuntime, OneShotClipFiresItsStartAndEndOnce)
{
    AnimatorRuntime runtime = MakeRuntime();
    runtime.SetTrigger("Go");
    const AnimatorStep& first = runtime.Advance(0.6f);
    EXPECT_EQ(Operations(first), (std::vector<std::string>{"Start", "End"}));
    EXPECT_FLOAT_EQ(std::get<float>(first.events[1].argument), 0.5f);
    EXPECT_TRUE(runtime.Advance(0.0f).events.empty()) << "leaving Once fires nothing more";
}

// Two reports are kept apart: leftStates holds the index of a state left whatever its settings,
// while exitHooks needs notifyOnExit. Idle gives an index alone, Once gives both, and Flagged
// lists Quiet but does not notify.
TEST(AnimatorRuntime, LeavingAStateReportsItsExitHooksOnlyWhenItNotifies)
{
    AnimatorRuntime runtime = MakeRuntime();
    const int idle = runtime.Controller().FindState("Idle");
    const int once = runtime.Controller().FindState("Once");
    runtime.SetTrigger("Go");
    const AnimatorStep& entered = runtime.Advance(0.6f);
    EXPECT_TRUE(entered.exitHooks.empty()) << "Idle does not notify";
    EXPECT_EQ(entered.leftStates, std::vector<int>{idle}) << "every state left is reported, notifying or not";
    const AnimatorStep& left = runtime.Advance(0.02f);
    ASSERT_EQ(left.exitHooks.size(), 1u);
    EXPECT_EQ(left.exitHooks[0].state, "Once");
    EXPECT_EQ(left.exitHooks[0].hooks, (std::vector<std::string>{"Ready"}));
    EXPECT_EQ(left.leftStates, std::vector<int>{once});

    runtime.SetBool("Flag", true);
    runtime.Advance(0.02f);
    runtime.SetBool("Flag", false);
    EXPECT_TRUE(runtime.Advance(0.02f).exitHooks.empty()) << "Flagged has hooks but its flag is clear";
}

// Play changes state outside Advance, so the exits it causes wait for the next step. HitState and
// then Once, left by its own restart, come out together in that order; Idle is absent because the
// first Advance already reported it.
TEST(AnimatorRuntime, PlaySwitchesAtOnceAndTheNextStepReportsTheStateLeft)
{
    LogCapture log;
    AnimatorRuntime runtime = MakeRuntime(false, 0.2f);
    runtime.SetTrigger("Hit");
    runtime.Advance(0.05f);
    ASSERT_TRUE(runtime.IsInTransition());
    EXPECT_TRUE(runtime.Play("Once", 0.5f));
    EXPECT_EQ(runtime.CurrentStateName(), "Once");
    EXPECT_FALSE(runtime.IsInTransition()) << "Play cuts a cross-fade";
    EXPECT_NEAR(runtime.NormalizedTime(), 0.5f, Tolerance);

    EXPECT_TRUE(runtime.Play("Once")) << "playing the playing state restarts it";
    const AnimatorStep& step = runtime.Advance(0.0f);
    EXPECT_EQ(step.leftStates,
              (std::vector<int>{runtime.Controller().FindState("HitState"), runtime.Controller().FindState("Once")}));
    ASSERT_EQ(step.exitHooks.size(), 1u) << "only Once notifies";
    EXPECT_EQ(Operations(step), std::vector<std::string>{"Start"}) << "a restarted state fires its start again";
    EXPECT_TRUE(runtime.Advance(0.0f).leftStates.empty()) << "reported once";

    EXPECT_FALSE(runtime.Play("Nowhere"));
    EXPECT_FALSE(runtime.Play("Nowhere"));
    EXPECT_EQ(log.Count("Nowhere"), 1);
    EXPECT_EQ(runtime.CurrentStateName(), "Once");
}

// Idle lists Back under dropTriggers, so an Advance in Idle clears it though no transition used
// it. Two steps follow Hit: the first enters HitState, the second is the earliest that could test
// its Back transition.
TEST(AnimatorRuntime, ATriggerThePlayingStateDropsDoesNotWaitForALaterState)
{
    AnimatorRuntime runtime = MakeRuntime();
    runtime.SetTrigger("Back"); // means "back to Idle", fired while idling
    runtime.Advance(0.02f);
    EXPECT_FALSE(runtime.IsTriggerSet("Back"));
    runtime.SetTrigger("Hit");
    runtime.Advance(0.02f);
    runtime.Advance(0.02f);
    EXPECT_EQ(runtime.CurrentStateName(), "HitState") << "a stale Back would have ended the hit at once";
}

// A condition without equals tests the trigger, one with equals tests the bool. Block is listed
// first, so it would win in the held case if setting the bool also set the trigger.
TEST(AnimatorRuntime, ATriggerAndABoolMayShareAName)
{
    const AnimatorControllerLoad load = AnimatorController::Parse(R"({
      "parameters": [{"name": "Defend", "type": "trigger"}, {"name": "Defend", "type": "bool"}],
      "clips": [{"name": "Still", "length": 1, "loop": true}],
      "states": [{"name": "Idle", "clip": "Still", "transitions": [
                   {"to": "Block", "when": [{"param": "Defend"}], "duration": 0},
                   {"to": "Guard", "when": [{"param": "Defend", "equals": true}], "duration": 0}]},
                 {"name": "Block", "clip": "Still"}, {"name": "Guard", "clip": "Still"}]
    })",
                                                                  "shared.json");
    ASSERT_TRUE(load) << load.error;
    AnimatorRuntime held(load.controller);
    EXPECT_TRUE(held.SetBool("Defend", true));
    EXPECT_FALSE(held.IsTriggerSet("Defend"));
    held.Advance(0.02f);
    EXPECT_EQ(held.CurrentStateName(), "Guard");

    AnimatorRuntime tapped(load.controller);
    EXPECT_TRUE(tapped.SetTrigger("Defend"));
    EXPECT_FALSE(tapped.GetBool("Defend"));
    tapped.Advance(0.02f);
    EXPECT_EQ(tapped.CurrentStateName(), "Block");
}

// Going from 0.25 to 1.25 crosses the wrap, where subtracting key values alone would give 0, so
// the 1 m of the finished pass has to be counted. Once covers 2 m in 0.5 s: 0.125 s gives 0.5 m
// and the long step gets the 1.5 m left.
TEST(AnimatorRuntime, RootMotionIsTheChangeOfTheRootKeysOverTheStep)
{
    AnimatorRuntime walking = MakeRuntime();
    walking.SetFloat("Speed", 1.0f);
    EXPECT_NEAR(walking.Advance(0.25f).rootMotion.x, 0.25f, Tolerance);
    EXPECT_NEAR(walking.Advance(1.0f).rootMotion.x, 1.0f, Tolerance) << "a whole pass across the wrap";
    EXPECT_NEAR(walking.Advance(2.5f).rootMotion.x, 2.5f, Tolerance) << "several passes in one step";

    AnimatorRuntime once = MakeRuntime();
    once.SetTrigger("Go");
    EXPECT_NEAR(once.Advance(0.125f).rootMotion.z, 0.5f, Tolerance);
    EXPECT_NEAR(once.Advance(1.0f).rootMotion.z, 1.5f, Tolerance) << "stops at the clip's end";
    EXPECT_NEAR(once.Advance(0.0f).rootMotion.z, 0.0f, Tolerance);
}

// The second argument says whether root travel is wanted. Travel of a step that declines is
// dropped, not saved up: step 2 returns its own 0.09 m, not the 0.24 m since the start. Loop's
// travel is linear, so a clip time that lagged behind might show only in rounding, hence the exact
// comparison.
TEST(AnimatorRuntime, StepsWithoutRootMotionLeaveTheNextStepsTravelAsItWouldBe)
{
    AnimatorRuntime always = MakeRuntime();
    AnimatorRuntime sometimes = MakeRuntime();
    for (AnimatorRuntime* runtime : {&always, &sometimes})
    {
        runtime->SetFloat("Speed", 1.0f);
    }
    for (int step = 0; step < 12; ++step)
    {
        const float dt = 0.07f + 0.01f * static_cast<float>(step % 3);
        const glm::vec3 wanted = always.Advance(dt).rootMotion;
        const bool asks = step % 3 == 2;
        const glm::vec3 got = sometimes.Advance(dt, asks).rootMotion;
        if (asks)
        {
            EXPECT_EQ(got, wanted) << "step " << step << ": the same travel, bit for bit";
        }
        else
        {
            EXPECT_EQ(got, glm::vec3(0.0f)) << "step " << step;
        }
    }
}

TEST(AnimatorRuntime, CrossFadeShowsAnIntermediatePose)
{
    AnimatorRuntime runtime = MakeRuntime(false, 0.2f);
    runtime.SetTrigger("Hit");
    runtime.Advance(0.1f);
    EXPECT_TRUE(runtime.IsInTransition());
    EXPECT_EQ(runtime.CurrentStateName(), "HitState");
    EXPECT_NEAR(ShoulderAngleDegrees(runtime), 45.0f, 0.01f);
    runtime.Advance(0.1f);
    EXPECT_FALSE(runtime.IsInTransition());
    EXPECT_NEAR(ShoulderAngleDegrees(runtime), 90.0f, 0.01f);
}

// The cut fade hands over its blend as a fixed starting pose. From 45 to Idle's 0, half way is
// 22.5; had the first fade kept running underneath, it would have reached 90 and the last check
// would read 45.
TEST(AnimatorRuntime, InterruptedFadeContinuesFromTheBlendOnScreen)
{
    AnimatorRuntime runtime = MakeRuntime(false, 0.2f);
    runtime.SetTrigger("Hit");
    runtime.Advance(0.1f);
    runtime.SetTrigger("Back"); // HitState -> Idle, 0.2 s fade, while the first fade is half done
    runtime.Advance(0.0f);
    EXPECT_EQ(runtime.CurrentStateName(), "Idle");
    EXPECT_NEAR(ShoulderAngleDegrees(runtime), 45.0f, 0.01f) << "no jump at the interruption";
    runtime.Advance(0.1f);
    EXPECT_NEAR(ShoulderAngleDegrees(runtime), 22.5f, 0.01f);
}

TEST(AnimatorRuntime, FadesCutShortInARowKeepTheBlendOnScreen)
{
    // Hit and Back in turn every 0.05 s, each cutting short the 0.2 s fade the one before started, more times
    // in a row than the runtime keeps unsampled. One runtime is looked at every step, the other only at the end.
    AnimatorRuntime watched = MakeRuntime(false, 0.2f);
    AnimatorRuntime unwatched = MakeRuntime(false, 0.2f);
    for (int cut = 0; cut < 10; ++cut)
    {
        const char* trigger = cut % 2 == 0 ? "Hit" : "Back";
        // This sampling before the cut is what sets the two runtimes apart; the other one carries
        // the whole row of cut fades until the end.
        const float before = ShoulderAngleDegrees(watched);
        for (AnimatorRuntime* runtime : {&watched, &unwatched})
        {
            runtime->SetTrigger(trigger);
            runtime->Advance(0.0f);
        }
        EXPECT_NEAR(ShoulderAngleDegrees(watched), before, 0.01f) << "no jump at cut " << cut;
        for (AnimatorRuntime* runtime : {&watched, &unwatched})
        {
            runtime->Advance(0.05f);
        }
    }
    ASSERT_TRUE(watched.IsInTransition());
    const Pose seen = watched.SamplePose();
    const Pose late = unwatched.SamplePose();
    // Keeps the comparison below meaningful: the last cut heads for Idle, and two runtimes already
    // at rest there would match however they blend.
    EXPECT_GT(glm::degrees(glm::angle(seen.Rotation(Joint::ShoulderR))), 1.0f) << "the blend is under way";
    for (int joint = 0; joint < JointCount; ++joint)
    {
        // Bytes are compared because float equality would accept 0 and -0 as the same.
        EXPECT_EQ(std::memcmp(&seen.rotations[joint], &late.rotations[joint], sizeof(glm::quat)), 0)
            << "joint " << joint << ": sampling late gives what was on screen, bit for bit";
    }
}

// A refused setter returns false and changes nothing, and a mistyped read gives 0. The last step
// shows that no refused write leaked: Speed did not rise enough for Walk, nor did Flag turn true
// for Flagged.
TEST(AnimatorRuntime, UnknownOrMistypedParametersAreRefusedWithOneWarning)
{
    LogCapture log;
    AnimatorRuntime runtime = MakeRuntime();
    EXPECT_FALSE(runtime.SetTrigger("Nope"));
    EXPECT_FALSE(runtime.SetTrigger("Nope"));
    EXPECT_FALSE(runtime.SetBool("Speed", true));
    EXPECT_FALSE(runtime.SetFloat("Flag", 1.0f));
    EXPECT_FLOAT_EQ(runtime.GetFloat("Flag"), 0.0f);
    EXPECT_EQ(log.Count("Nope"), 1);
    EXPECT_TRUE(log.Contains("machine.json"));
    runtime.Advance(0.02f);
    EXPECT_EQ(runtime.CurrentStateName(), "Idle");
}

} // namespace
} // namespace engine
