/*
 * Pins down the order of hooks inside an engine frame, along with timed calls, object copying,
 * deferred destruction and scene load errors. Recorder components append "label.hook" lines
 * through a namespace-level pointer, which EngineFixture aims at its own vector while a test runs.
 * The last test uses the kit's shared fixture instead, where a system, a component, two routines
 * and an invoke write to one journal, so that their relative order can be compared. Where creation
 * hooks would blur the result, a test clears the journal before stepping.
 */
#include "CoreTestKit.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace
{
// Null whenever no EngineFixture test is running; Log checks for that before writing.
std::vector<std::string>* journal = nullptr;

class Recorder : public Behaviour
{
    INK_COMPONENT(Recorder)
public:
    std::string label = "r";
    Ref<GameObject> other;
    int hits = 0;

    // The strings given here are the keys used elsewhere: Invoke("Ready") and
    // StartCoroutine("Wait") find their targets by these names, so renaming one breaks its callers
    // at run time, not at compile time.
    static void Reflect(TypeBuilder<Recorder>& t)
    {
        t.Field("label", &Recorder::label);
        t.Field("other", &Recorder::other);
        t.Operation("Hit", &Recorder::Hit);
        t.Operation("Ready", &Recorder::Ready);
        t.RoutineOp("Wait", &Recorder::Wait);
    }

    void Log(const std::string& what)
    {
        if (journal != nullptr)
        {
            journal->push_back(label + "." + what);
        }
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void Hit(int amount) { hits += amount; }
    void Ready() { Log("Ready"); }
    // Logs on both sides of the wait, so WaitBegin without WaitEnd means that the routine started
    // but was cut off.
    Routine Wait(float seconds)
    {
        Log("WaitBegin");
        co_await WaitSeconds(seconds);
        Log("WaitEnd");
    }
};
INK_REGISTER_COMPONENT(Recorder)

struct EngineFixture : ::testing::Test
{
    std::vector<std::string> lines;
    EngineOptions options{"", 0.02f, 1};
    std::unique_ptr<Engine> engine;
    void SetUp() override
    {
        // The journal is set before the engine exists, so no hook can run ahead of it.
        journal = &lines;
        engine = std::make_unique<Engine>(options);
    }
    void TearDown() override
    {
        // The engine goes first, while the journal is still set, so a hook fired during teardown
        // writes to a live vector.
        engine.reset();
        journal = nullptr;
    }
};
} // namespace

TEST_F(EngineFixture, HooksRunInFrameOrder)
{
    GameObject* go = engine->CreateGameObject("A");
    go->AddComponent<Recorder>();
    engine->Step();
    // The first two entries come from AddComponent itself; the other four come from the single
    // Step.
    const std::vector<std::string> expected = {"r.Awake",       "r.OnEnable", "r.Start",
                                               "r.FixedUpdate", "r.Update",   "r.LateUpdate"};
    EXPECT_EQ(lines, expected);
}

TEST_F(EngineFixture, InvokeRunsAfterScaledDelayAndNeverAtTimeScaleZero)
{
    auto* r = engine->CreateGameObject("A")->AddComponent<Recorder>();
    engine->Step();
    lines.clear();
    r->Invoke("Ready", 0.1f);
    Time::SetTimeScale(0.0f);
    // A hundred frames would be far more than the delay if unscaled time counted, so silence here
    // shows that the delay runs on scaled time.
    engine->StepFrames(100);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "r.Ready") == lines.end());
    Time::SetTimeScale(1.0f);
    // Six steps of 0.02 add up to 0.12, just past the 0.1 delay. The count of exactly one also
    // shows that the call does not repeat.
    engine->StepFrames(6);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "r.Ready"), 1);
}

TEST_F(EngineFixture, RoutineStopsWhenObjectDeactivated)
{
    GameObject* go = engine->CreateGameObject("A");
    auto* r = go->AddComponent<Recorder>();
    engine->Step();
    r->StartCoroutine("Wait", MessageArg(0.1f));
    go->SetActive(false);
    // No frame runs between the two calls, so deactivation itself has to end the routine;
    // switching the object back on must not revive it.
    go->SetActive(true);
    // Twenty steps of 0.02 are four times the wait, so a missing WaitEnd cannot be put down to
    // lack of time.
    engine->StepFrames(20);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "r.WaitBegin"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "r.WaitEnd"), 0);
}

TEST_F(EngineFixture, InstantiateRemapsInternalReferences)
{
    GameObject* root = engine->CreateGameObject("Root");
    GameObject* child = engine->CreateGameObject("Child", &root->transform());
    auto* r = root->AddComponent<Recorder>();
    r->other = child;
    GameObject* outside = engine->CreateGameObject("Outside");
    auto* r2 = child->AddComponent<Recorder>();
    r2->other = outside;
    // The tree holds one reference that stays inside it (root to child) and one that leaves it
    // (child to Outside); the copy has to treat them differently.
    GameObject* copy = engine->Instantiate(root);
    ASSERT_NE(copy, nullptr);
    auto* cr = copy->GetComponent<Recorder>();
    ASSERT_NE(cr, nullptr);
    EXPECT_NE(cr->other.get(), child);
    EXPECT_EQ(cr->other.get(), copy->transform().GetChild(0)->gameObject());
    EXPECT_EQ(copy->transform().GetChild(0)->gameObject()->GetComponent<Recorder>()->other.get(), outside);
}

TEST_F(EngineFixture, RefReadsEmptyAfterDestroyAtEndOfFrame)
{
    GameObject* go = engine->CreateGameObject("A");
    Ref<GameObject> ref(go);
    engine->Destroy(go);
    // Destroy has only marked the object so far; the reference turns empty when the frame's end
    // removes it.
    EXPECT_TRUE(ref);
    engine->Step();
    EXPECT_FALSE(ref);
}

TEST_F(EngineFixture, SceneJsonWithUnknownFieldFailsWithPath)
{
    const Json doc = Json::parse(
        R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Recorder","nope":1}]}]}]})");
    std::string error;
    EXPECT_FALSE(engine->LoadSceneJson(doc, "test.json", &error));
    EXPECT_NE(error.find("test.json: A/B: field 'Recorder.nope': unknown field"), std::string::npos) << error;
    // A is valid by itself, yet it must go too: an error deep in the tree discards the whole load.
    EXPECT_TRUE(engine->ActiveScene().Objects().empty());
}

namespace
{
/// Writes each system hook of the frame to the shared journal.
class JournalSystem : public EngineSystem
{
public:
    void OnInput() override { coretest::TheJournal().push_back("sys.Input"); }
    void OnFixedStep(float) override { coretest::TheJournal().push_back("sys.FixedStep"); }
    void OnAnimate(float) override { coretest::TheJournal().push_back("sys.Animate"); }
    void OnRender() override { coretest::TheJournal().push_back("sys.Render"); }
};
} // namespace

using EngineFrame = coretest::CoreFixture;

TEST_F(EngineFrame, OneFrameRunsItsPhasesInOrder)
{
    engine->AddSystem(std::make_unique<JournalSystem>());
    coretest::Probe* p = AddProbe(Create("A"), "A");
    // The captures live in the closure, not in the routine's frame, so the lambda must stay a
    // named local until its last resume.
    auto fixedRoutine = [&]() -> Routine
    {
        co_await NextFixedStep();
        p->Note("fixedRoutine");
    };
    auto frameRoutine = [&]() -> Routine
    {
        co_await NextFrame();
        p->Note("frameRoutine");
    };
    p->StartCoroutine(fixedRoutine());
    p->StartCoroutine(frameRoutine());
    // Even a zero delay does not call at once: Ready shows up in the frame, after Update.
    p->Invoke("Ready", 0.0f);
    p->on["LateUpdate"] = [&](coretest::Probe& self)
    {
        self.on.erase("LateUpdate");
        Destroy(self.gameObject());
    };
    journal.clear();
    // The two steps give two FixedUpdate and FixedStep pairs, but fixedRoutine waited for one step
    // and so resumes in the first only. The object destroyed in LateUpdate is still there through
    // Render.
    engine->Frame(0.04f); // two physics steps
    const coretest::Journal expected = {"sys.Input",     "A.Start",        "A.FixedUpdate", "A.fixedRoutine",
                                        "sys.FixedStep", "A.FixedUpdate",  "sys.FixedStep", "A.Update",
                                        "A.Ready",       "A.frameRoutine", "sys.Animate",   "A.LateUpdate",
                                        "sys.Render",    "A.OnDisable",    "A.OnDestroy"};
    EXPECT_EQ(journal, expected);
}
