/*
 * Pins down when destroyed objects and components really go away. Destroy only marks its target:
 * lookups and further hooks skip it at once, and the teardown, children before parents, comes at
 * the end of the frame or after a delay of game time. DestroyImmediate removes its target inside
 * the call, even in the middle of a pass over the hooks. The tests drive frames with Step and read
 * the order from the shared journal, while Ref handles turn false once their object is gone, which
 * a raw pointer could not show.
 */
#include "CoreTestKit.h"

#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using coretest::CoreFixture;
using coretest::Journal;
using coretest::Probe;

using EngineDestroy = CoreFixture;

TEST_F(EngineDestroy, TakesEffectAtTheEndOfTheFrameWithChildrenFirst)
{
    GameObject* parent = Create("Parent");
    GameObject* child = Create("Child", parent);
    Probe* p = AddProbe(parent, "P");
    AddProbe(child, "C");
    // Gets Awake, OnEnable and Start out of the way, so that the frame under test holds only the
    // frame hooks and the teardown.
    engine->Step();
    Ref<GameObject> parentRef(parent);
    Ref<GameObject> childRef(child);
    p->on["Update"] = [&](Probe& self) { Destroy(self.gameObject()); };
    journal.clear();
    engine->Step();
    EXPECT_EQ(journal, (Journal{"P.FixedUpdate", "C.FixedUpdate", "P.Update", "C.OnDisable", "C.OnDestroy",
                                "P.OnDisable", "P.OnDestroy"}))
        << "the child's Update and both LateUpdates are skipped once destruction is pending";
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(engine->ActiveScene().Objects().empty());
}

TEST_F(EngineDestroy, ComponentAloneAndAfterADelayOfGameTime)
{
    GameObject* go = Create("A");
    Probe* a = AddProbe(go, "A");
    Probe* b = AddProbe(go, "B");
    engine->Step();
    Destroy(a);
    // A was added first and would be the answer if the pending destroy were ignored.
    EXPECT_EQ(go->GetComponent<Probe>(), b) << "lookups skip a component being destroyed";
    engine->Step();
    EXPECT_EQ(Count("A.OnDestroy"), 1);
    EXPECT_EQ(go->Components().size(), 1u);

    Ref<GameObject> ref(go);
    // At 0.02 s a frame the delay is five frames long. Four frames give 0.08 s, so the object
    // still lives; the 50 frames at time scale 0 add nothing; two more reach 0.12 s, past the 0.1
    // s limit.
    Destroy(go, 0.1f);
    engine->StepFrames(4);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0.0f);
    engine->StepFrames(50);
    EXPECT_TRUE(ref) << "a delayed destroy waits in game time";
    Time::SetTimeScale(1.0f);
    engine->StepFrames(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Count("B.OnDestroy"), 1);
}

TEST_F(EngineDestroy, DestroyImmediateInsideHookPassesKeepsTheOthersRunning)
{
    // B removes an object that sits before it in the hook lists; C, behind it, must still get each hook.
    GameObject* first = Create("First");
    // F and A sit before B, so removing either one shifts every later entry of a hook list while
    // B's own hook is still running. A pass that went on by plain position would then step over C.
    AddProbe(first, "F");
    GameObject* a = Create("A");
    AddProbe(a, "A");
    Probe* b = AddProbe(Create("B"), "B");
    AddProbe(Create("C"), "C");
    b->on["Start"] = [&](Probe&) { engine->DestroyImmediate(first); };
    b->on["Update"] = [&](Probe& self)
    {
        // The action must run only once: in the next frame it would hand the already destroyed
        // object to DestroyImmediate again.
        self.on.erase("Update");
        engine->DestroyImmediate(a);
    };
    engine->Step();
    EXPECT_EQ(Of("C"), (Journal{"C.Awake", "C.OnEnable", "C.Start", "C.FixedUpdate", "C.Update", "C.LateUpdate"}));
    EXPECT_EQ(Count("F.OnDestroy"), 1);
    EXPECT_EQ(Count("A.OnDestroy"), 1);
    journal.clear();
    engine->Step();
    EXPECT_EQ(journal,
              (Journal{"B.FixedUpdate", "C.FixedUpdate", "B.Update", "C.Update", "B.LateUpdate", "C.LateUpdate"}));
}

TEST_F(EngineDestroy, AChildTakenOutOfADestroyedTreeGoesWithIt)
{
    GameObject* parent = Create("Parent");
    GameObject* child = Create("Child", parent);
    AddProbe(child, "C");
    Ref<GameObject> childRef(child);
    Destroy(parent);
    // Detaching comes after Destroy, so the child is no longer reachable from the parent when the
    // frame ends.
    child->transform().SetParent(nullptr);
    engine->Step();
    EXPECT_FALSE(childRef) << "what was destroyed at the call is destroyed at the end of the frame";
    EXPECT_EQ(Count("C.OnDestroy"), 1);
    EXPECT_TRUE(engine->ActiveScene().Objects().empty());
}

TEST_F(EngineDestroy, SeveralChildrenTakenOutGoInSceneOrder)
{
    GameObject* parent = Create("Parent");
    GameObject* first = Create("First", parent);
    GameObject* second = Create("Second", parent);
    GameObject* keeper = Create("Keeper");
    AddProbe(first, "A");
    AddProbe(second, "B");
    AddProbe(keeper, "K");
    engine->Step();
    Destroy(parent);
    // Taken out in the other order, one of them under an object that stays.
    second->transform().SetParent(&keeper->transform());
    first->transform().SetParent(nullptr);
    journal.clear();
    engine->Step();
    EXPECT_EQ(Count("A.OnDestroy"), 1);
    EXPECT_EQ(Count("B.OnDestroy"), 1);
    // Gives the position of a line in the journal, or the journal's size when the line is missing.
    // The counts above must therefore hold first, or a missing B.OnDestroy would pass as a late
    // one.
    const auto at = [&](const char* entry)
    { return std::find(journal.begin(), journal.end(), entry) - journal.begin(); };
    EXPECT_LT(at("A.OnDestroy"), at("B.OnDestroy")) << "strays go in the order the scene holds them";
    EXPECT_EQ(Count("K.OnDestroy"), 0);
    // Only the keeper stays; Second goes although it now hangs under an object that nobody
    // destroyed.
    EXPECT_EQ(engine->ActiveScene().Objects().size(), 1u);
}

TEST_F(EngineDestroy, ObjectsMadeInsideOnDestroyDoNotOutliveTheirParent)
{
    GameObject* go = Create("Dying");
    Probe* p = AddProbe(go, "P");
    Ref<GameObject> spawned;
    p->on["OnDestroy"] = [&](Probe& self)
    {
        // The new child joins a parent whose teardown is already under way, after the set of
        // objects to destroy was settled by the call to Destroy.
        GameObject* late = Create("Late", self.gameObject());
        AddProbe(late, "L");
        spawned = late;
    };
    Destroy(go);
    engine->Step();
    EXPECT_FALSE(spawned);
    EXPECT_TRUE(engine->ActiveScene().Objects().empty());
    // Frames after the teardown must also run through with nothing left of the late object.
    engine->StepFrames(2);
}

TEST_F(EngineDestroy, DestroyingTwiceOrInsideOnDestroyIsSafe)
{
    GameObject* parent = Create("Parent");
    GameObject* child = Create("Child", parent);
    Probe* c = AddProbe(child, "C");
    // Children go first, so the parent is still waiting for its own teardown when this hook asks
    // to destroy it once more.
    c->on["OnDestroy"] = [&](Probe& self)
    {
        Destroy(self.gameObject());
        Destroy(&self);
        Destroy(parent);
    };
    Destroy(parent);
    Destroy(parent);
    Destroy(child);
    engine->Step();
    // Six requests in all reach the tree, yet the hook runs once.
    EXPECT_EQ(Count("C.OnDestroy"), 1);
    EXPECT_TRUE(engine->ActiveScene().Objects().empty());
}
