/*
 * Checks that scenes, templates and data assets are read from JSON into live objects, and that a
 * bad file changes nothing. Some tests pass inline JSON, while others load named content such as
 * Alpha, Crate and Stack, whose values the expectations depend on. References get the closest
 * look: they are written as paths or set in code, and after a load or a copy they must point at
 * the right object among several alike. Failures are checked through the error text, the log and
 * the state of the current scene.
 */
#include "CoreTestKit.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"

#include <gtest/gtest.h>

using namespace engine;
using coretest::CoreFixture;
using coretest::Holder;
using coretest::Mode;
using coretest::Probe;
using coretest::Stats;

using SceneLoaderErrors = CoreFixture;
using SceneLoaderTemplates = CoreFixture;
using SceneLoaderValues = CoreFixture;

TEST_F(SceneLoaderErrors, OneErrorNamesFileObjectPathAndFieldAndTheSceneStays)
{
    // Pairs a document with a part of the error it must cause. The check is a substring search, so
    // an entry may leave out the start of the message, as the one for endless nesting does.
    struct Case
    {
        const char* json;
        const char* expected;
    };
    // Messages read "source: object path: field: reason", with "(top)" when the fault lies outside
    // a named object. The range cases sit just beyond their types: 3000000000 is over the 32-bit
    // int maximum of 2147483647, and 1e39 fits a double but not a float. A fault inside a template
    // names the template's file, while the object path still starts in the scene, as in Outer/Bad.
    const Case cases[] = {
        {R"([1, 2])", "inline.json: (top): a scene file is an object"},
        {R"({"objects": {}})", "inline.json: (top): field 'objects': expected a list of objects"},
        {R"({"objects": [], "extra": 1})", "inline.json: (top): field 'extra': unknown key"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         "inline.json: A/B: field 'components[0]': unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Holder", "nope": 1}]}]}]})",
         "inline.json: A/B: field 'Holder.nope': unknown field"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "inline.json: A: field 'colour': unknown key"},
        {R"({"objects": [{"name": "A", "layer": "Nope"}]})", "inline.json: A: field 'layer': unknown layer"},
        {R"({"objects": [{"name": "A", "layer": 99}]})", "inline.json: A: field 'layer': unknown layer"},
        {R"({"objects": [{"name": "A", "position": [1, "x", 3]}]})",
         "inline.json: A: field 'position': expected numbers"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": "three"}]}]})",
         "inline.json: A: field 'Holder.count': expected an integer, got string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 3000000000}]}]})",
         "inline.json: A: field 'Holder.count': integer out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": 1e39}]}]})",
         "inline.json: A: field 'Holder.speed': number out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "offset": [1, 2]}]}]})",
         "inline.json: A: field 'Holder.offset': expected a list of 3 numbers"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "turn": [0, 0, 0, 0]}]}]})",
         "inline.json: A: field 'Holder.turn': a rotation [x, y, z, w] must not be all zero"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "mode": "Fly"}]}]})",
         "inline.json: A: field 'Holder.mode': unknown value \"Fly\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "stats": {"hp": "x"}}]}]})",
         "inline.json: A: field 'Holder.stats.hp': expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "numbers": [1, "x"]}]}]})",
         "inline.json: A: field 'Holder.numbers[1]': expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "tint": "#12345"}]}]})",
         "inline.json: A: field 'Holder.tint': expected a colour"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": {"ref": "Nowhere"}}]}]})",
         "inline.json: A: field 'Holder.target': reference to a missing object \"Nowhere\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "A"}]}]})",
         "inline.json: A: field 'Holder.target': expected a reference"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "probe": {"ref": "A"}}]}]})",
         "inline.json: A: field 'Holder.probe': object \"A\" has no component of the referenced type"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Holder", "probe": {"ref": "A", "index": 1}}]}]})",
         "inline.json: A: field 'Holder.probe': object \"A\" has no component number 1 of the referenced type"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "spawn": "Ghost"}]}]})",
         "inline.json: A: field 'Holder.spawn': no template named \"Ghost\""},
        {R"({"objects": [{"template": "Ghost"}]})", "inline.json: (top): field 'template': missing template \"Ghost\""},
        {R"({"objects": [{"name": "Outer", "children": [{"template": "BadField"}]}]})",
         "templates/BadField.json: Outer/Bad: field 'Holder.count': expected an integer"},
        {R"({"objects": [{"template": "Loop"}]})", "templates nest too deeply"},
    };
    // Stands for the current scene, which must come through every failed load below unchanged.
    GameObject* keeper = Create("Keeper");
    for (const Case& c : cases)
    {
        // Created afresh for each case, so that the line count below covers one load.
        LogCapture log;
        std::string error;
        EXPECT_FALSE(engine->LoadSceneJson(Json::parse(c.json), "inline.json", &error)) << c.json;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
        // The error goes to the caller and to the log, but is logged once, even when it arises
        // deep inside a template.
        EXPECT_EQ(log.Lines().size(), 1u) << c.json;
        // An ASSERT, because the next line indexes the first object.
        ASSERT_EQ(engine->ActiveScene().Objects().size(), 1u) << "nothing of a failed load stays: " << c.json;
        EXPECT_EQ(engine->ActiveScene().Objects()[0].get(), keeper);
    }
    // Gives leftovers a chance to wake. One case has a valid Probe ahead of the failing Holder,
    // and that Probe would write to the journal if it had been kept.
    engine->StepFrames(2);
    EXPECT_TRUE(journal.empty()) << "no component of a failed load ever woke";
}

TEST_F(SceneLoaderErrors, HierarchiesTooDeepToWalkSafelyAreRefused)
{
    // Builds a chain of single children by adding to an opening and a closing string in step. For
    // two levels the result is an object holding an object whose list of children is empty.
    auto nested = [](int levels)
    {
        std::string open;
        std::string close;
        for (int i = 0; i < levels; ++i)
        {
            open += R"({"name": "n", "children": [)";
            close += "]}";
        }
        return Json::parse(R"({"objects": [)" + open + close + "]}");
    };
    std::string error;
    // The limit lies somewhere between the two depths tried here: 5000 is refused with an error
    // and 400 loads.
    EXPECT_FALSE(engine->LoadSceneJson(nested(5000), "deep.json", &error));
    EXPECT_NE(error.find("objects nest deeper than"), std::string::npos) << error;
    EXPECT_TRUE(engine->ActiveScene().Objects().empty());
    ASSERT_TRUE(engine->LoadSceneJson(nested(400), "deep.json", &error)) << error;
    // An accepted depth must also hold for the other walks over the tree, so the chain is copied
    // and then stepped.
    GameObject* copy = Instantiate(engine->ActiveScene().RootObjects().front());
    ASSERT_NE(copy, nullptr);
    engine->Step();
}

TEST_F(SceneLoaderErrors, ABadSceneFileKeepsTheCurrentScene)
{
    // The scene that has to survive; its name and its Stage object are checked after each failure.
    ASSERT_TRUE(engine->LoadSceneNow("Alpha"));
    struct Case
    {
        const char* scene;
        const char* expected;
    };
    // The cases fail at different stages: parsing, finding the file, resolving a reference, and
    // checking the path before a file is opened outside the content folder.
    const Case cases[] = {
        {"Broken", "scenes/Broken.json: not valid JSON"},
        {"Missing", "scenes/Missing.json: file not found"},
        // "/Stage" exists only in the scene being replaced, so it cannot satisfy the new scene.
        {"Dangling", "scenes/Dangling.json: Lonely: field 'Holder.target': reference to a missing object \"/Stage\""},
        {"../build", "refusing a content path outside the content folder"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(engine->LoadSceneNow(c.scene, &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
        EXPECT_EQ(engine->ActiveScene().name(), "Alpha");
        // The name alone could survive while the objects were lost, so an object is looked up as
        // well.
        EXPECT_NE(FindGameObject("Stage"), nullptr);
    }
}

TEST_F(SceneLoaderTemplates, InstanceReferencesPointInsideEachCopy)
{
    GameObject* first = engine->InstantiateTemplate("Crate");
    // The same template through the other route, a Prefab with a placement. Both copies must have
    // the same content, so the loop below checks them alike.
    GameObject* second = Instantiate(Prefab{"Crate", {}}, Vector3(5, 0, 0), Quat::Euler(0, 90, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (GameObject* crate : {first, second})
    {
        EXPECT_EQ(crate->name, "Crate");
        EXPECT_EQ(crate->tag, "Prop");
        EXPECT_EQ(crate->layer(), Layers::NameToLayer("Item"));
        auto* h = crate->GetComponent<Holder>();
        ASSERT_NE(h, nullptr);
        GameObject* lid = crate->transform().Find("Lid")->gameObject();
        EXPECT_EQ(h->count, 3);
        // The lid was looked up under this very crate, so a reference into the other copy, or into
        // shared template data, would fail here.
        EXPECT_EQ(h->target.get(), lid);
        EXPECT_EQ(h->probe.get(), lid->GetComponent<Probe>());
        ASSERT_EQ(h->targets.size(), 2u);
        EXPECT_EQ(h->targets[0].get(), crate);
        // References inside a list are resolved for each copy too, including the one that points
        // back at the crate itself.
        EXPECT_EQ(h->targets[1].get(), lid);
    }
    EXPECT_FLOAT_EQ(second->transform().position().x, 5.0f);
    // A turn of 90 degrees about y takes forward from +z to +x, so x is 1.
    EXPECT_NEAR(second->transform().forward().x, 1.0f, 1e-5f);
    // No frame has run yet, so the two wakes, one for each crate, happened during the calls.
    EXPECT_EQ(Count("lid.Awake"), 2) << "an instance wakes before Instantiate returns";
}

TEST_F(SceneLoaderTemplates, TemplatesInsideScenesAndTemplatesResolveTheirOwnReferences)
{
    ASSERT_TRUE(engine->LoadSceneNow("Alpha"));
    GameObject* crate = FindGameObject("Crate");
    ASSERT_NE(crate, nullptr);
    // The template refers to its own lid. Inside a scene that has to become the lid of this
    // instance, which the scene knows as Crate/Lid.
    EXPECT_EQ(crate->GetComponent<Holder>()->target.get(), FindGameObject("Crate/Lid"));
    EXPECT_FLOAT_EQ(crate->transform().position().x, 4.0f) << "the scene's keys override the template's";

    GameObject* stack = engine->InstantiateTemplate("Stack");
    ASSERT_NE(stack, nullptr);
    GameObject* top = stack->transform().Find("Top")->gameObject();
    // Top is itself an object with a Lid inside the Stack template, so its paths have one more
    // level than those within Top.
    GameObject* topLid = stack->transform().Find("Top/Lid")->gameObject();
    ASSERT_NE(stack->transform().Find("Base"), nullptr);
    EXPECT_EQ(top->GetComponents<Holder>().size(), 1u) << "an override entry sets the template's component";
    EXPECT_EQ(top->GetComponent<Holder>()->count, 7);
    EXPECT_EQ(top->GetComponent<Holder>()->target.get(), topLid);
    // The outer template reaches into the nested one: its reference and Top's own must end at the
    // same lid.
    EXPECT_EQ(stack->GetComponent<Holder>()->target.get(), topLid);
    EXPECT_FLOAT_EQ(topLid->transform().position().y, 3.0f);
}

TEST_F(SceneLoaderTemplates, OverridesReplaceTheTemplatesReferences)
{
    // Heavy is built on Crate and clears or re-aims each of Crate's references.
    GameObject* heavy = engine->InstantiateTemplate("Heavy");
    ASSERT_NE(heavy, nullptr);
    auto* h = heavy->GetComponent<Holder>();
    EXPECT_EQ(heavy->name, "Heavy");
    // Not overridden, so the count of 3 comes through from Crate, while speed takes Heavy's value.
    EXPECT_EQ(h->count, 3);
    EXPECT_FLOAT_EQ(h->speed, 9.0f);
    EXPECT_EQ(h->target.get(), heavy);
    // A cleared reference must stay empty and not fall back to the lid that Crate names.
    EXPECT_EQ(h->probe.get(), nullptr);
    EXPECT_TRUE(h->targets.empty());

    // Overrides the same references from a scene. The instance is renamed to Box, so the path to
    // its lid is Box/Lid, and the list of one entry has to replace Crate's two targets instead of
    // adding to them.
    Load(R"({"objects": [
        {"name": "Elsewhere"},
        {"template": "Crate", "name": "Box", "components": [{"type": "Holder", "target": null,
            "targets": [{"ref": "Elsewhere"}], "spawn": "Heavy", "arg": {"ref": "Box/Lid"}}]}
    ]})");
    GameObject* box = FindGameObject("Box");
    ASSERT_NE(box, nullptr);
    auto* b = box->GetComponent<Holder>();
    EXPECT_EQ(b->target.get(), nullptr);
    ASSERT_EQ(b->targets.size(), 1u);
    EXPECT_EQ(b->targets[0].get(), FindGameObject("Elsewhere")) << "the scene's paths start at the scene roots";
    // A prefab field keeps the template's name; nothing is created from it here.
    EXPECT_EQ(b->spawn.templateName, "Heavy");
    // As gives an empty optional if the argument holds another type, hence the check before it is
    // read.
    auto argTarget = b->arg.As<Ref<GameObject>>();
    ASSERT_TRUE(argTarget.has_value());
    EXPECT_EQ(argTarget->get(), FindGameObject("Box/Lid"));
}

TEST_F(SceneLoaderTemplates, InstantiateCopiesAnObjectAndRemapsReferencesInsideTheCopy)
{
    GameObject* outside = Create("Outside");
    GameObject* root = Create("Root");
    GameObject* twinA = Create("Twin", root);
    // Has the same name and parent as twinA, so a path could not tell them apart; the copy has to
    // match objects by position in the tree.
    GameObject* twinB = Create("Twin", root);
    GameObject* leaving = Create("Leaving", root);
    // Takes the first place among twinB's probes, so the reference below is to the second one. A
    // copy that looked up by type alone would pick the wrong probe.
    AddProbe(twinB, "first");
    Probe* probe = AddProbe(twinB, "twin");
    auto* h = root->AddComponent<Holder>();
    h->count = 12;
    h->mode = Mode::Run;
    h->target = twinB;
    h->anchor = &twinA->transform();
    h->probe = probe;
    h->targets = {Ref<GameObject>(root), Ref<GameObject>(outside), Ref<GameObject>(twinB), Ref<GameObject>(leaving)};
    // Puts a reference inside a nested struct, to show that remapping reaches below the
    // component's own fields.
    h->stats.marks = {Ref<GameObject>(twinA)};
    h->arg = MessageArg(Ref<GameObject>(twinB));
    // Marked before the copy is made and not yet removed, so Leaving is still a child of root when
    // Instantiate walks it.
    Destroy(leaving);

    GameObject* copy = Instantiate(root, Vector3(0, 0, 9), Quat::identity);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->transform().childCount(), 2) << "an object being destroyed is not copied";
    // Children keep their order in the copy, so the indexes 0 and 1 match twinA and twinB.
    GameObject* copyA = copy->transform().GetChild(0)->gameObject();
    GameObject* copyB = copy->transform().GetChild(1)->gameObject();
    auto* c = copy->GetComponent<Holder>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, h);
    EXPECT_EQ(c->count, 12);
    EXPECT_EQ(c->mode, Mode::Run);
    EXPECT_EQ(c->target.get(), copyB) << "same-named siblings are told apart";
    EXPECT_EQ(c->anchor.get(), &copyA->transform());
    ASSERT_EQ(copyB->GetComponents<Probe>().size(), 2u);
    EXPECT_EQ(c->probe.get(), copyB->GetComponents<Probe>()[1]) << "the second of two components stays the second";
    ASSERT_EQ(c->targets.size(), 4u);
    EXPECT_EQ(c->targets[0].get(), copy);
    EXPECT_EQ(c->targets[1].get(), outside) << "references leaving the copy keep their target";
    EXPECT_EQ(c->targets[2].get(), copyB);
    // Leaving has no counterpart in the copy, so the reference is treated like one that goes
    // outside and stays on the original.
    EXPECT_EQ(c->targets[3].get(), leaving);
    ASSERT_EQ(c->stats.marks.size(), 1u);
    EXPECT_EQ(c->stats.marks[0].get(), copyA);
    EXPECT_EQ(c->arg.As<Ref<GameObject>>()->get(), copyB);
    EXPECT_FLOAT_EQ(copy->transform().position().z, 9.0f);
    // One wake for the original and one for the copy; the label was copied, so both write the same
    // line.
    EXPECT_EQ(Count("twin.Awake"), 2);

    engine->Step();
    EXPECT_FALSE(c->targets[3]) << "the original it pointed at is gone now";
    // A null source gives null back. The cast gives the argument a pointer type, so that the
    // GameObject overload is chosen.
    EXPECT_EQ(Instantiate(static_cast<GameObject*>(nullptr)), nullptr);
}

TEST_F(SceneLoaderValues, EveryFieldKindReadsFromContent)
{
    // Some values are converted on the way in: flag is the number 1 read as true, and rotation is
    // in degrees while turn is a quaternion. The anchor names B, which comes later in the list, so
    // references cannot be resolved until the objects exist.
    Load(R"({"objects": [{"name": "A", "active": false, "position": [1, 2, 3], "rotation": [0, 90, 0],
        "scale": [2, 2, 2], "layer": 9, "tag": "Enemy",
        "components": [{"type": "Holder", "enabled": false, "count": 4, "speed": 2.5, "flag": 1, "title": "t",
            "offset": [1, 0, 0], "turn": [0, 0, 0.7071068, 0.7071068], "tint": "#ff000080", "mode": "Walk",
            "stats": {"hp": 3, "armor": 0.25}, "numbers": [1, 2, 3], "anchor": {"ref": "B"}},
            {"type": "Probe", "label": "loaded"}]},
        {"name": "B"}]})");
    // Looked up through the scene, because A is inactive and FindGameObject skips inactive
    // objects.
    GameObject* a = engine->ActiveScene().Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->layer(), 9);
    EXPECT_EQ(a->tag, "Enemy");
    EXPECT_FLOAT_EQ(a->transform().localScale.y, 2.0f);
    EXPECT_NEAR(a->transform().forward().x, 1.0f, 1e-5f);
    auto* h = a->GetComponent<Holder>();
    EXPECT_FALSE(h->enabled());
    EXPECT_EQ(h->count, 4);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->title, "t");
    // Equal z and w parts of 0.7071068 are a quarter turn about z, which takes +x to +y.
    EXPECT_NEAR((h->turn * Vector3(1, 0, 0)).y, 1.0f, 1e-5f);
    // The last two hex digits are alpha: 80 is 128 of 255, about half.
    EXPECT_EQ(h->tint, Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    EXPECT_EQ(h->mode, Mode::Walk);
    EXPECT_EQ(h->stats.hp, 3);
    // The whole list is compared, so both the order and the length count.
    EXPECT_EQ(h->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(h->anchor.get(), &engine->ActiveScene().Find("B")->transform());
    EXPECT_EQ(Count("loaded.Awake"), 0) << "a component of an inactive object sleeps until it is activated";
    a->SetActive(true);
    // The label read from the file is already in the journal line, so fields are filled in before
    // Awake runs.
    EXPECT_EQ(Count("loaded.Awake"), 1);
}

TEST_F(SceneLoaderValues, DataAssetsLoadOnceAndMayNotReferToSceneObjects)
{
    auto tuning = engine->assets().LoadData<Stats>("Tuning");
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->hp, 40);
    EXPECT_FLOAT_EQ(tuning->armor, 0.5f);
    // Compares pointers, not contents: a second request returns the object already loaded, so its
    // users share one instance.
    EXPECT_EQ(engine->assets().LoadData<Stats>("Tuning"), tuning);

    LogCapture log;
    // Linked exists but holds a reference, which has no scene to be resolved in. The whole asset
    // is refused with null, not loaded with that field left empty.
    EXPECT_EQ(engine->assets().LoadData<Stats>("Linked"), nullptr);
    EXPECT_TRUE(log.Contains("data/Linked.json: Linked: a data asset cannot refer to scene objects"));
    // A missing asset gives null as well, so a caller has to check before use.
    EXPECT_EQ(engine->assets().LoadData<Stats>("Absent"), nullptr);
}
