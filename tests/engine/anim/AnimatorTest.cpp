/*
 * Tests the Animator component inside a running engine. The fixture builds one model with an
 * Animator and a Receiver; a test sets parameters, runs frames and reads the journal, the pose,
 * the joints or the transforms. An animation step sends clip events and exit hooks as named
 * messages to the animator's own object, and tells StateMachineBehaviour components which states
 * were left. Handlers run in the middle of that delivery, so they may disable or destroy the
 * animator while it is under way. The last two tests load controllers by name from the content
 * folder instead of using the machine written here.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/StateMachineBehaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
namespace
{
constexpr float Tolerance = 1e-4f;

// "Strike" lunges 1 m forward over its 0.5 s and marks its swing, impact, shake and end; "Beat" is a 0.25 s loop
// with one event per pass.
constexpr const char* MachineJson = R"({
  "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Loop", "type": "bool"}],
  "clips": [
    {"name": "Still", "length": 1, "loop": true},
    {"name": "Strike", "length": 0.5, "root": [[0, 0, 0, 0], [0.5, 0, 0, 1]],
     "events": [{"time": 0, "op": "PlaySFX", "string": "Whoosh"}, {"time": 0.4, "op": "Check4Hit"},
                {"time": 0.6, "op": "CamShake", "float": 0.3}, {"time": 1, "op": "Ready"}]},
    {"name": "Beat", "length": 0.25, "loop": true, "events": [{"time": 0.5, "op": "Count", "int": 1}]}
  ],
  "states": [
    {"name": "Idle", "clip": "Still", "transitions": [
      {"to": "Strike", "when": [{"param": "Go"}], "duration": 0},
      {"to": "Beat", "when": [{"param": "Loop", "equals": true}], "duration": 0}]},
    {"name": "Strike", "clip": "Strike", "notifyOnExit": true, "exitHooks": ["Done"], "transitions": [
      {"to": "Idle", "exitTime": 1, "duration": 0}]},
    {"name": "Beat", "clip": "Beat"}
  ]
})";

// Parsed once and shared as const, so one test cannot change the machine for the next. The EXPECT
// stands outside the static's initialiser, so a failed parse is reported at each call and not just
// the first.
std::shared_ptr<const AnimatorController> Machine()
{
    static const AnimatorControllerLoad load = AnimatorController::Parse(MachineJson, "machine.json");
    EXPECT_TRUE(load) << load.error;
    return load.controller;
}

// Writes every message it receives into the journal; `onMessage` may act on the scene from inside a handler.
class Receiver : public Behaviour
{
    INK_COMPONENT(Receiver)
public:
    std::vector<std::string> journal;
    std::function<void(Receiver&, const std::string&)> onMessage;

    // These names must match the op strings and exit hooks in the machine, and the parameter types
    // match the arguments given there: string, none, float and int. Done belongs to no clip event;
    // it comes from Strike's exitHooks.
    static void Reflect(TypeBuilder<Receiver>& t)
    {
        t.Operation("PlaySFX", &Receiver::PlaySFX);
        t.Operation("Check4Hit", &Receiver::Check4Hit);
        t.Operation("CamShake", &Receiver::CamShake);
        t.Operation("Ready", &Receiver::Ready);
        t.Operation("Done", &Receiver::Done);
        t.Operation("Count", &Receiver::Count);
    }
    void PlaySFX(std::string name) { Note("PlaySFX:" + name); }
    void Check4Hit() { Note("Check4Hit"); }
    // to_string gives 0.300000 for 0.3, and the first three characters keep the journal line short
    // and exact.
    void CamShake(float intensity) { Note("CamShake:" + std::to_string(intensity).substr(0, 3)); }
    void Ready() { Note("Ready"); }
    void Done() { Note("Done"); }
    void Count(int n) { Note("Count:" + std::to_string(n)); }

private:
    void Note(const std::string& line)
    {
        journal.push_back(line);
        if (onMessage)
        {
            onMessage(*this, line); // last: the handler may destroy this component
        }
    }
};
INK_REGISTER_COMPONENT(Receiver)

class ExitRecorder : public StateMachineBehaviour
{
    INK_COMPONENT(ExitRecorder)
public:
    std::vector<std::string> exits;
    static void Reflect(TypeBuilder<ExitRecorder>& t) { t.Base<StateMachineBehaviour>(); }
    // Records the state left and the one the animator reports during the call, so Strike->Idle
    // also shows that the switch is complete by the time the exit is heard. The name comes as a
    // string_view and is copied, because a view does not keep its text alive.
    void OnStateExit(Animator& animator, std::string_view stateName) override
    {
        exits.emplace_back(stateName);
        exits.back() += "->" + std::string(animator.CurrentStateName());
    }
};
INK_REGISTER_COMPONENT(ExitRecorder)

struct AnimatorFixture : ::testing::Test
{
    // Owns the scene. The three pointers below refer to objects inside it and dangle once the
    // engine is reset or the model destroyed.
    std::unique_ptr<Engine> engine;
    GameObject* model = nullptr;
    Animator* animator = nullptr;
    Receiver* receiver = nullptr;

    void SetUp() override
    {
        engine = std::make_unique<Engine>(EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        model = engine->CreateGameObject("Model");
        animator = model->AddComponent<Animator>();
        animator->SetController(Machine());
        receiver = model->AddComponent<Receiver>();
    }
    void TearDown() override { engine.reset(); }
    /// A fresh engine and model, for tables of cases.
    void Reset()
    {
        // The old engine goes first; assigning over it in SetUp would keep two alive for a moment.
        // Pointers taken before this call are dead afterwards, so a table of cases must create its
        // extra objects after it.
        engine.reset();
        SetUp();
    }

    void Frames(int count, float seconds = 0.02f)
    {
        for (int i = 0; i < count; ++i)
        {
            engine->Frame(seconds);
        }
    }
};

// Strike's events fall at 0, 0.2, 0.3 and 0.5 s, their fractions times its length. Forty frames
// make 0.8 s, enough to leave the state too, so Done follows Ready.
TEST_F(AnimatorFixture, ClipEventsReachTheObjectsReceiversWithTheirArgumentsInOrder)
{
    GameObject* other = engine->CreateGameObject("Bystander");
    auto* bystander = other->AddComponent<Receiver>();
    animator->SetTrigger("Go");
    Frames(40);
    const std::vector<std::string> expected = {"PlaySFX:Whoosh", "Check4Hit", "CamShake:0.3", "Ready", "Done"};
    EXPECT_EQ(receiver->journal, expected);
    EXPECT_TRUE(bystander->journal.empty()) << "messages go to the animator's own object only";
}

TEST_F(AnimatorFixture, LoopingEventsFireOncePerPassWhateverTheFrameLength)
{
    struct Case
    {
        float frameSeconds;
        int frames;
        std::size_t passes;
    };
    // Beat fires at 0.125 s into each 0.25 s pass; frames longer than a pass must not lose or repeat beats.
    const Case cases[] = {{0.02f, 50, 4}, {0.3f, 1, 1}, {0.3f, 2, 2}, {0.3f, 3, 4}, {0.25f, 4, 4}, {1.0f, 1, 1}};
    // Beats are due at 0.125, 0.375, 0.625 and 0.875 s. Two frames of 0.3 s reach 0.6 s and hear
    // two; the third reaches 0.9 s and adds two more in a single step. The 1 s frame is cut to
    // 0.333 s and hears one, not four.
    for (const Case& c : cases)
    {
        Reset();
        animator->SetBool("Loop", true);
        Frames(c.frames, c.frameSeconds);
        EXPECT_EQ(receiver->journal, std::vector<std::string>(c.passes, "Count:1"))
            << c.frames << " frames of " << c.frameSeconds << " s (a frame counts at most 0.333 s)";
    }
}

// Time scale and the animator's speed multiply, so 0.5 and 2 cancel out and five frames play their
// plain 0.1 s. At scale 0 the frames still run but carry no time, so the clip stays at its start.
TEST_F(AnimatorFixture, AdvancesWithScaledTimeAndItsOwnSpeed)
{
    animator->SetBool("Loop", true);
    Time::SetTimeScale(0.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.0f);
    EXPECT_TRUE(receiver->journal.empty());
    Time::SetTimeScale(0.5f);
    animator->speed = 2.0f;
    Frames(5); // 0.1 s real, 0.05 s of game time, played twice as fast: 0.1 s of a 0.25 s clip
    EXPECT_NEAR(animator->NormalizedTime(), 0.4f, Tolerance);
}

// Loop is set before the animator is disabled and still holds when it is enabled again. The
// disabled stretch lasts 0.4 s, in which beats at 0.125 and 0.375 s would have been due.
TEST_F(AnimatorFixture, NothingIsDeliveredFromADisabledOrDestroyedAnimator)
{
    animator->SetBool("Loop", true);
    animator->SetEnabled(false);
    Frames(20);
    EXPECT_TRUE(receiver->journal.empty());
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.0f) << "a disabled animator does not advance";
    animator->SetEnabled(true);
    Frames(20);
    EXPECT_FALSE(receiver->journal.empty());

    int lateMessages = 0;
    receiver->onMessage = [&lateMessages](Receiver&, const std::string&) { ++lateMessages; };
    // Taken while the receiver is alive: a raw pointer cannot tell that its object has gone, while
    // the Ref tests false afterwards.
    const Ref<Receiver> handle(receiver);
    engine->Destroy(model);
    // At 0.3 s the frame is longer than a 0.25 s pass, so a beat falls due wherever the clip
    // stands. Silence therefore comes from the pending destroy and not from lucky timing.
    engine->Frame(0.3f); // the destroy takes effect at the end of this frame; its animation step stays silent
    EXPECT_EQ(lateMessages, 0);
    EXPECT_FALSE(handle);
    EXPECT_EQ(engine->GetSystem<AnimationSystem>()->AnimatorCount(), 0u);
}

TEST_F(AnimatorFixture, AReceiverThatEndsTheObjectStopsTheRestOfTheStep)
{
    using Action = std::function<void(Receiver&)>;
    struct Case
    {
        const char* name;
        Action action;
    };
    // The actions capture the fixture and read engine, model and animator when they run, so they
    // act on the objects Reset has just made and not on those of an earlier case.
    const Case cases[] = {
        {"destroys the object", [this](Receiver&) { engine->Destroy(model); }},
        {"destroys it at once", [this](Receiver&) { engine->DestroyImmediate(model); }},
        {"disables the animator", [this](Receiver&) { animator->SetEnabled(false); }},
        {"deactivates the object", [this](Receiver&) { model->SetActive(false); }},
    };
    for (const Case& c : cases)
    {
        Reset();
        // Kept outside the receiver, whose own journal dies with it when the object is destroyed.
        std::vector<std::string> heard;
        receiver->onMessage = [&heard, &c](Receiver& r, const std::string& line)
        {
            // Noted before acting, since the action may destroy the receiver and this handler with
            // it. Nothing may be touched after the action for the same reason.
            heard.push_back(line);
            c.action(r);
        };
        animator->speed = 2.0f; // one 0.3 s frame covers the whole 0.5 s clip: four events in one step
        animator->SetTrigger("Go");
        // At double speed this is 0.6 s of clip, so the three later events are already due when
        // PlaySFX is handled. Delivery has to check the animator again between messages; a check
        // at the start of the step would let the others through.
        engine->Frame(0.3f);
        EXPECT_EQ(heard, std::vector<std::string>{"PlaySFX:Whoosh"}) << c.name;
        // A second frame shows that the remaining events are dropped and not held back for later.
        engine->Frame(0.3f);
        EXPECT_EQ(heard.size(), 1u) << c.name;
    }
}

TEST_F(AnimatorFixture, RootMotionMovesTheModelInsideItsUnitOnlyWhenApplied)
{
    GameObject* unit = engine->CreateGameObject("Unit");
    model->transform().SetParent(&unit->transform(), false);
    // The model is turned inside the unit: its forward (+Z) is the unit's -X.
    model->transform().localRotation = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    animator->figureScale = 1.5f;
    animator->applyRootMotion = true;
    animator->SetTrigger("Go");
    Frames(5); // 0.1 s of the 1 m, 0.5 s lunge
    // A fifth of the lunge is 0.2 m, which figureScale makes 0.3 m. The model's turn sends all of
    // it along the unit's -X, so z stays at 0.
    EXPECT_NEAR(model->transform().localPosition.x, -0.2f * 1.5f, Tolerance);
    EXPECT_NEAR(model->transform().localPosition.z, 0.0f, Tolerance);
    EXPECT_FLOAT_EQ(animator->CurrentPose().rootOffset.z, 0.0f) << "the pose does not carry it a second time";
    Frames(30);
    EXPECT_NEAR(model->transform().localPosition.x, -1.5f, Tolerance) << "the whole lunge and no more";
    EXPECT_FLOAT_EQ(unit->transform().position().x, 0.0f) << "handing it to the unit is the game's business";

    // The new animator keeps its default of not applying root motion. The travel then shows in the
    // pose and the transform stays put: it goes to one of the two places, not both.
    Reset();
    animator->SetTrigger("Go");
    Frames(5);
    EXPECT_EQ(model->transform().localPosition, glm::vec3(0.0f));
    EXPECT_NEAR(animator->CurrentPose().rootOffset.z, 0.2f, Tolerance) << "without root motion the pose moves";
}

// applyRootMotion was on during the steps, so their pose keeps a zero offset even though the field
// is off by the time it is read. Play makes a new pose with the current setting, and half of the 1
// m lunge appears as 0.5.
TEST_F(AnimatorFixture, PoseReadLateIsTheOneTheLastStepOrPlayLeft)
{
    animator->applyRootMotion = true;
    animator->SetTrigger("Go");
    Frames(5);
    // Fields changed after the step do not reach the pose of that step, however late it is read.
    animator->applyRootMotion = false;
    EXPECT_FLOAT_EQ(animator->CurrentPose().rootOffset.z, 0.0f);
    ASSERT_TRUE(animator->Play("Strike", 0.5f));
    EXPECT_NEAR(animator->CurrentPose().rootOffset.z, 0.5f, Tolerance) << "a Play shows its state at once";
}

// Idle has no notifyOnExit, yet its hook hears it left: state behaviours do not depend on that
// flag, unlike the exitHooks messages. A hook picks its states through AttachTo or by filling
// states directly.
TEST_F(AnimatorFixture, StateBehavioursHearTheExitsOfTheirStatesOnly)
{
    auto* strikeHook = model->AddComponent<ExitRecorder>();
    strikeHook->AttachTo("Strike");
    auto* idleHook = model->AddComponent<ExitRecorder>();
    idleHook->states = {"Idle"};
    auto* mutedHook = model->AddComponent<ExitRecorder>();
    mutedHook->states = {"Strike", "Idle"};
    mutedHook->SetEnabled(false);

    animator->SetTrigger("Go");
    Frames(40);
    EXPECT_EQ(strikeHook->exits, std::vector<std::string>{"Strike->Idle"});
    EXPECT_EQ(idleHook->exits, std::vector<std::string>{"Idle->Strike"});
    EXPECT_TRUE(mutedHook->exits.empty()) << "a disabled hook is skipped";

    ASSERT_TRUE(animator->Play("Strike", 0.5f));
    EXPECT_EQ(idleHook->exits.size(), 1u) << "a Play is reported by the next animation step";
    engine->Step();
    EXPECT_EQ(idleHook->exits.size(), 2u);
    EXPECT_EQ(idleHook->exits.back(), "Idle->Strike");

    // Added after the animator has looked for its behaviours: it hears the next exit all the same.
    auto* lateHook = model->AddComponent<ExitRecorder>();
    lateHook->AttachTo("Strike");
    // Play entered Strike half way, with 0.25 s to go, so forty frames are enough to reach the end
    // and give both Strike hooks an exit.
    Frames(40);
    EXPECT_EQ(lateHook->exits, std::vector<std::string>{"Strike->Idle"});
    EXPECT_EQ(strikeHook->exits.size(), 2u);
}

TEST_F(AnimatorFixture, JointPositionsFollowTheModelTransformAndAttachmentsFollowTheirJoint)
{
    struct Case
    {
        float figureScale;
        float expectedHandX; // the right hand hangs 0.19 m right of the centre per unit of figure scale
    };
    for (const Case& c : {Case{1.0f, 2.0f - 0.19f}, Case{2.0f, 2.0f - 0.38f}})
    {
        Reset();
        // A child named after a joint is placed on it by the animation step, so the engine must
        // step before its transform is read. Half a turn about Y maps x to -x: the hand lands at 2
        // - 0.19 = 1.81, or at 1.62 with the figure twice as large.
        GameObject* hand = engine->CreateGameObject("hand_r", &model->transform());
        model->transform().localPosition = {2.0f, 0.0f, 0.0f};
        model->transform().localRotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        animator->figureScale = c.figureScale;
        engine->Step();
        const Vector3 world = animator->JointWorldPosition(Joint::HandR);
        EXPECT_NEAR(world.x, c.expectedHandX, Tolerance) << "turned half round, the figure's right is world -X";
        EXPECT_NEAR(world.x, animator->JointWorldPositions()[JointIndex(Joint::HandR)].x, Tolerance);
        EXPECT_NEAR(glm::distance(hand->transform().position(), world), 0.0f, Tolerance);
    }
}

TEST_F(AnimatorFixture, AChildFollowsTheJointItsNameNamesNow)
{
    GameObject* prop = engine->CreateGameObject("Prop", &model->transform());
    GameObject* hand = engine->CreateGameObject("hand_r", &model->transform());
    const auto at = [&](Joint joint) { return animator->JointWorldPosition(joint); };
    engine->Step();
    EXPECT_NEAR(glm::distance(hand->transform().position(), at(Joint::HandR)), 0.0f, Tolerance);
    prop->transform().localPosition = {5.0f, 5.0f, 5.0f};
    engine->Step();
    EXPECT_EQ(prop->transform().localPosition, Vector3(5.0f, 5.0f, 5.0f)) << "a name that is no joint pins nothing";
    // The name is assigned directly, with no call that tells the animator, so a step has to look
    // at the children's names again. A match found once and kept would leave the hand pinned to
    // HandR.
    prop->name = "foot_l";
    hand->name = "head";
    engine->Step();
    EXPECT_NEAR(glm::distance(prop->transform().position(), at(Joint::FootL)), 0.0f, Tolerance) << "renamed";
    EXPECT_NEAR(glm::distance(hand->transform().position(), at(Joint::Head)), 0.0f, Tolerance) << "renamed";
}

TEST_F(AnimatorFixture, JointsReadAgainShowEveryChangeOfPoseAndProportions)
{
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"figure scale", [this] { animator->figureScale = 1.7f; }},
        {"limb scale", [this] { animator->limbScale = 0.8f; }},
        {"a Play", [this] { ASSERT_TRUE(animator->Play("Strike", 0.5f)); }},
        {"a step", [this] { engine->Step(); }},
    };
    animator->SetTrigger("Go");
    Frames(3);
    for (const auto& [what, change] : changes)
    {
        // Reading first gives the animator a chance to keep joints that the change makes out of
        // date. The changes add up on one animator, so the expected joints are worked out afresh
        // from the current scales and pose.
        const Vector3 before = animator->JointWorldPosition(Joint::HandR); // read before the change
        change();
        const SkeletonWorld expected =
            Skeleton(animator->figureScale, animator->limbScale).ComputeWorld(animator->CurrentPose());
        EXPECT_EQ(animator->ModelJoints().Position(Joint::HandR), expected.Position(Joint::HandR)) << what;
        EXPECT_EQ(animator->JointWorldPositions()[JointIndex(Joint::HandR)],
                  model->transform().TransformPoint(expected.Position(Joint::HandR)))
            << what;
        // If a change left the hand in place, stale joints would pass the checks above. Strike has
        // no joint keys, so Play moves the hand through the root offset alone, from 0.12 m after
        // three frames to 0.5 m.
        EXPECT_NE(animator->JointWorldPosition(Joint::HandR), before) << what;
    }
}

TEST(AnimatorContent, JointsReadInPartsMatchAFigureReadWholeWhateverChangedBetween)
{
    // One figure has its head read before each change (sampling that chain only) and its hand, then every
    // joint, after; its twin, driven alike, is only ever read whole. Stale joints of the earlier read would
    // show as a difference.
    const std::vector<std::pair<const char*, std::function<void(Animator&)>>> changes = {
        {"a step", [](Animator&) {}},
        {"a Play", [](Animator& a) { a.Play("Kick2", 0.3f); }},
        {"a trigger starting a cross-fade", [](Animator& a) { a.SetTrigger("Hit1"); }},
        {"a walk", [](Animator& a) { a.SetFloat("MovementSpeed", 3.0f); }},
        {"figure scale", [](Animator& a) { a.figureScale = 1.3f; }},
        {"limb scale", [](Animator& a) { a.limbScale = 0.7f; }},
        {"root motion", [](Animator& a) { a.applyRootMotion = !a.applyRootMotion; }},
        {"another controller", [](Animator& a) { a.controller = "Dummy"; }},
    };
    for (const auto& [what, change] : changes)
    {
        // A new engine for each change keeps their effects apart. Both figures live in it and
        // receive the same calls and frames, which is why their joints can be compared exactly.
        Engine engine(EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        std::array<Animator*, 2> figures{};
        for (Animator*& figure : figures)
        {
            figure = engine.CreateGameObject("Model")->AddComponent<Animator>();
            figure->controller = "Fighter";
            figure->applyRootMotion = true;
            figure->SetTrigger("Punch1");
        }
        Animator& parts = *figures[0];
        Animator& whole = *figures[1];
        for (int frame = 0; frame < 4; ++frame)
        {
            engine.Frame(0.02f);
        }
        // string_view compares the text, where two const char pointers would compare addresses.
        // The scales are checked in round 0 with no frame after the change, so a read alone must
        // notice them; the others get a frame first.
        const bool isStepping = std::string_view(what) != "figure scale" && std::string_view(what) != "limb scale";
        for (int round = 0; round < 3; ++round) // the change, then the steps after it
        {
            (void)parts.JointWorldPosition(Joint::Head);
            (void)whole.JointWorldPositions();
            for (Animator* figure : figures)
            {
                // The change is made once per figure. Repeated in a later round, the root motion
                // toggle would undo itself.
                if (round == 0)
                {
                    change(*figure);
                }
            }
            if (isStepping || round > 0)
            {
                engine.Frame(0.02f);
            }
            // The single joint is read before the full set, so the full read of parts starts with
            // some joints already worked out and must fill in the rest correctly.
            EXPECT_EQ(parts.JointWorldPosition(Joint::HandR), whole.JointWorldPositions()[JointIndex(Joint::HandR)])
                << what << ", round " << round;
            const std::array<Vector3, JointCount> expected = whole.JointWorldPositions();
            const std::array<Vector3, JointCount> actual = parts.JointWorldPositions();
            for (int j = 0; j < JointCount; ++j)
            {
                EXPECT_EQ(actual[static_cast<std::size_t>(j)], expected[static_cast<std::size_t>(j)])
                    << what << ", round " << round << ": " << JointNames[static_cast<std::size_t>(j)];
            }
            EXPECT_EQ(parts.CurrentPose().rootOffset, whole.CurrentPose().rootOffset) << what;
        }
    }
}

TEST(AnimatorContent, NamedControllersLoadOnceAndAFailureIsLoggedOnce)
{
    LogCapture log;
    Engine engine(EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
    const auto animatorNamed = [&engine](const std::string& name)
    {
        Animator* a = engine.CreateGameObject("Model")->AddComponent<Animator>();
        a->controller = name;
        a->SetBool("isGrounded", true); // loads on first use when the name was set after the component woke
        return a;
    };
    Animator* first = animatorNamed("Fighter");
    Animator* second = animatorNamed("Fighter");
    ASSERT_TRUE(first->HasController());
    EXPECT_EQ(first->Controller(), second->Controller()) << "one copy per engine";
    EXPECT_EQ(first->CurrentStateName(), "Idle");

    // One name matches no controller and the other is shaped like a path; neither loads. Two
    // animators use each name, so a single log line shows that the failure is remembered under the
    // name and not per animator.
    for (const char* bad : {"NoSuchController", "../anim/Fighter"})
    {
        Animator* a = animatorNamed(bad);
        Animator* b = animatorNamed(bad);
        EXPECT_FALSE(a->HasController()) << bad;
        EXPECT_FALSE(b->SetTrigger("Punch1")) << bad;
        EXPECT_EQ(log.Count(bad), 1) << bad << ": one error line for every animator naming it";
    }
    engine.Step();
    // Two animators with a controller and four without: a failed load does not take an animator
    // out of the system, and the step above ran with all six.
    EXPECT_EQ(engine.GetSystem<AnimationSystem>()->AnimatorCount(), 6u);
}

} // namespace
} // namespace engine
