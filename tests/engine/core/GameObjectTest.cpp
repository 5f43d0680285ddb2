/*
 * Checks how activity, messages and lookups behave on a tree of objects. The activation tests show
 * that Awake, OnEnable and OnDisable run inside the call that changes the state, while Start waits
 * for the next Step; the journal is therefore compared both before and after stepping. The lookup
 * tests change the tree and compare what the Find functions return. The message tests send
 * operations by name to all components of one object and read the result from the Probe fields.
 */
#include "CoreTestKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace engine;
using coretest::CoreFixture;
using coretest::Journal;
using coretest::Probe;

using GameObjectActivation = CoreFixture;
using GameObjectMessages = CoreFixture;

TEST_F(GameObjectActivation, ParentThenChildWakeWhenTheParentActivates)
{
    GameObject* parent = Create("Parent");
    parent->SetActive(false);
    GameObject* child = Create("Child", parent);
    AddProbe(parent, "P");
    AddProbe(child, "C");
    engine->StepFrames(3);
    EXPECT_TRUE(journal.empty()) << "inactive objects get no hooks at all";
    // The child's own flag stays on; only the state combined with its parents is off. That is why
    // waking the parent is enough to wake the child.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->SetActive(true);
    // No Step has run since the activation: these hooks come from SetActive itself, the parent's
    // pair before the child's.
    EXPECT_EQ(journal, (Journal{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
    journal.clear();
    parent->SetActive(false);
    EXPECT_EQ(journal, (Journal{"P.OnDisable", "C.OnDisable"}));
    journal.clear();
    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"P.OnEnable", "C.OnEnable"})) << "Awake runs only the first time";
    journal.clear();
    engine->Step();
    // Start is held back until the first frame after waking, and there it comes before the other
    // hooks.
    EXPECT_EQ(Of("C")[0], "C.Start");
}

TEST_F(GameObjectActivation, InactiveChildStaysAsleepWhileItsParentWakes)
{
    GameObject* parent = Create("Parent");
    GameObject* child = Create("Child", parent);
    child->SetActive(false);
    AddProbe(child, "C");
    // Switching the parent off and on walks down the tree, and must stop at a child whose own flag
    // is off.
    parent->SetActive(false);
    parent->SetActive(true);
    engine->Step();
    EXPECT_TRUE(journal.empty());
    child->SetActive(true);
    engine->Step();
    EXPECT_EQ(Of("C"), (Journal{"C.Awake", "C.OnEnable", "C.Start", "C.FixedUpdate", "C.Update", "C.LateUpdate"}));
}

TEST_F(GameObjectActivation, DisabledComponentWakesButStartsOnlyOnceEnabled)
{
    GameObject* go = Create("A");
    // Built by hand because the component must be disabled before it is added: AddComponent wakes
    // it at once, and an enabled one would get OnEnable there.
    auto probe = std::make_unique<Probe>();
    probe->label = "A";
    probe->SetEnabled(false);
    // The object takes over ownership; the raw pointer is kept only to switch the component later.
    Probe* p = static_cast<Probe*>(go->AddComponent(std::move(probe)));
    engine->StepFrames(2);
    EXPECT_EQ(journal, (Journal{"A.Awake"}));
    journal.clear();
    p->SetEnabled(true);
    EXPECT_EQ(journal, (Journal{"A.OnEnable"}));
    engine->Step();
    EXPECT_EQ(journal, (Journal{"A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    journal.clear();
    p->SetEnabled(false);
    engine->Step();
    EXPECT_EQ(journal, (Journal{"A.OnDisable"})) << "a disabled component gets no frame hooks";
}

TEST_F(GameObjectActivation, ComponentAddedDuringUpdateStartsBeforeItsFirstStepNextFrame)
{
    GameObject* go = Create("A");
    Probe* a = AddProbe(go, "A");
    engine->Step();
    a->on["Update"] = [&](Probe& self)
    {
        // Without this, the next Step would add a second B and mix its hooks into the expected
        // list.
        self.on.erase("Update");
        AddProbe(self.gameObject(), "B");
    };
    journal.clear();
    engine->Step();
    EXPECT_EQ(Of("B"), (Journal{"B.Awake", "B.OnEnable"})) << "no Update or LateUpdate in the frame it was added";
    journal.clear();
    engine->Step();
    EXPECT_EQ(Of("B"), (Journal{"B.Start", "B.FixedUpdate", "B.Update", "B.LateUpdate"}));
}

TEST_F(GameObjectActivation, ReparentingUnderAnInactiveObjectDisablesAndBack)
{
    GameObject* off = Create("Off");
    off->SetActive(false);
    GameObject* mover = Create("Mover");
    AddProbe(mover, "M");
    // Drops the M.Awake and M.OnEnable that adding the probe has just written.
    journal.clear();
    mover->transform().SetParent(&off->transform());
    EXPECT_EQ(journal, (Journal{"M.OnDisable"}));
    mover->transform().SetParent(nullptr);
    EXPECT_EQ(journal, (Journal{"M.OnDisable", "M.OnEnable"}));
}

TEST_F(GameObjectActivation, LookupsSkipInactiveAndDestroyedObjects)
{
    GameObject* a = Create("A");
    a->tag = "Enemy";
    GameObject* b = Create("B");
    b->tag = "Enemy";
    GameObject* c = Create("C", b);
    // The only probe sits on the grandchild level of the lookups: it is found from B downwards,
    // and from C upwards starting with C itself.
    AddProbe(c, "C");
    EXPECT_EQ(FindWithTag("Enemy"), a);
    EXPECT_EQ(FindGameObjectsWithTag("Enemy").size(), 2u);
    EXPECT_EQ(FindGameObject("B/C"), c);
    EXPECT_NE(b->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_NE(FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(c->GetComponentInParent<Probe>(), c->GetComponent<Probe>());

    // Nothing is switched off on C itself; it drops out because its parent is inactive.
    b->SetActive(false);
    EXPECT_EQ(FindGameObject("B/C"), nullptr);
    EXPECT_EQ(b->GetComponentInChildren<Probe>(), nullptr);
    // The argument true lets the search include inactive objects.
    EXPECT_NE(b->GetComponentInChildren<Probe>(true), nullptr);
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(FindGameObjectsWithTag("Enemy").size(), 1u);

    // B still carries the tag but is inactive, so with A pending no match is left.
    Destroy(a);
    EXPECT_EQ(FindWithTag("Enemy"), nullptr) << "an object being destroyed is not found for the rest of the frame";
}

// FindObjectsOfType keeps its last answer while nothing it depends on changed: after every kind of change it
// must still find what a walk over every object finds.
TEST_F(GameObjectActivation, FindObjectsOfTypeFollowsEveryKindOfChange)
{
    // The reference answer, worked out afresh on each call. The results are compared as vectors,
    // so FindObjectsOfType has to give the same order as this walk, not just the same probes.
    const auto scan = []
    {
        std::vector<Probe*> all;
        Engine::Get().ForEachObject(
            [&](GameObject& go)
            {
                if (!go.IsDestroyPending() && go.activeInHierarchy())
                {
                    for (Probe* p : go.GetComponents<Probe>())
                    {
                        all.push_back(p);
                    }
                }
            });
        return all;
    };
    GameObject* a = Create("A");
    GameObject* b = Create("B");
    GameObject* c = Create("C", b);
    GameObject* off = Create("Off");
    off->SetActive(false);
    Probe* onA = AddProbe(a, "A");
    AddProbe(c, "C");
    // The changes build on each other and must keep their order. Switching B off, for example,
    // hides C as well and leaves A and A2; later C is moved out from under B, so it survives B's
    // destruction. After the last change only C and D remain.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"a component added", [&] { AddProbe(b, "B"); }},
        {"a second one on the same object", [&] { AddProbe(a, "A2"); }},
        {"an object made inactive", [&] { b->SetActive(false); }},
        {"made active again", [&] { b->SetActive(true); }},
        {"moved under an inactive parent", [&] { c->transform().SetParent(&off->transform()); }},
        {"moved back out", [&] { c->transform().SetParent(nullptr); }},
        {"a component destroyed", [&] { Destroy(onA); }},
        {"the frame ends", [&] { engine->Step(); }},
        {"an object destroyed", [&] { Destroy(b); }},
        {"that frame ends", [&] { engine->Step(); }},
        {"a new object", [&] { AddProbe(Create("D"), "D"); }},
        {"one destroyed at once", [&] { engine->DestroyImmediate(a); }},
    };
    for (const auto& [what, change] : changes)
    {
        change();
        // The first question meets an answer kept from before the change, the second one the
        // answer just stored.
        EXPECT_EQ(FindObjectsOfType<Probe>(), scan()) << what;
        EXPECT_EQ(FindObjectsOfType<Probe>(), scan()) << what << ", asked again";
    }
}

TEST_F(GameObjectMessages, DeliverEveryKindOfArgumentToEveryReceiver)
{
    GameObject* go = Create("Target");
    Probe* first = AddProbe(go, "A");
    Probe* second = AddProbe(go, "B");
    GameObject* other = Create("Other");

    go->SendMessage("Count", 7);
    go->SendMessage("Scale", 2.5f);
    go->SendMessage("Say", std::string("hello"));
    go->SendMessage("Point", other);
    // Sent after the raw pointer and naming a different object, so lastObject shows that the Ref
    // arrived too.
    go->SendMessage("Point", Ref<GameObject>(go));
    go->SendMessage("Ready");
    for (Probe* p : {first, second})
    {
        EXPECT_EQ(p->lastInt, 7);
        EXPECT_FLOAT_EQ(p->lastFloat, 2.5f);
        EXPECT_EQ(p->lastText, "hello");
        EXPECT_EQ(p->lastObject, go);
        EXPECT_EQ(p->readyCalls, 1);
    }
    go->SendMessage("Scale", 3);
    EXPECT_FLOAT_EQ(first->lastFloat, 3.0f) << "numbers convert into the operation's type";
}

TEST_F(GameObjectMessages, NoReceiverWrongTypeOrThrowingReceiverIsHarmless)
{
    GameObject* go = Create("Target");
    Probe* p = AddProbe(go, "A");
    GameObject* empty = Create("Empty");
    // Must exist before the first message, since the tests below count and search what is logged
    // while it lives.
    LogCapture log;
    empty->SendMessage("Death");
    go->SendMessage("NoSuchOperation", 1);
    EXPECT_EQ(log.Lines().size(), 0u) << "no receiver is fine and silent";

    go->SendMessage("Count", std::string("seven"));
    // Still the field's initial value: the text was not turned into some number.
    EXPECT_EQ(p->lastInt, 0);
    EXPECT_TRUE(log.Contains("wrong type")) << "a wrong argument is reported, not delivered";

    go->SendMessage("Fail");
    EXPECT_TRUE(log.Contains("probe failure"));
    // An exception in one operation must not keep the receiver from getting later messages.
    go->SendMessage("Count", 4);
    EXPECT_EQ(p->lastInt, 4);
}

TEST_F(GameObjectMessages, ReceiverDestroyedByAnEarlierReceiverIsNotCalled)
{
    GameObject* go = Create("Target");
    Probe* first = AddProbe(go, "A");
    Probe* second = AddProbe(go, "B");
    // A was added first and receives first, so B is already marked when its turn comes. No Step
    // runs, which is why the journal holds no teardown lines of B.
    first->on["Ready"] = [&](Probe&) { Destroy(second); };
    go->SendMessage("Ready");
    EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Ready"}));
}
