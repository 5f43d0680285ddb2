/*
 * Checks that operations named in scene data are called when a widget is clicked. Scene assembles
 * a canvas of widgets from Widget, ClickTo and Bind, and the fixture loads it as text. A click
 * then runs the binding, which finds a Probe by path and calls one of its reflected operations,
 * and the Probe appends a line to the shared calls list. Tests click first and compare that list
 * afterwards, clearing it between cases.
 */
#include "UiFixture.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace
{
// Kept at file level because the engine creates the Probes from scene data, so they hold no
// pointer to the fixture. It outlives each test, which is why SetUp clears it.
std::vector<std::string> calls;

/// Receives bound calls and writes each as "label.Operation value".
class Probe : public Behaviour
{
    INK_COMPONENT(Probe)
public:
    std::string label = "probe";
    void Record(const std::string& what) { calls.push_back(label + "." + what); }
    void SetInt(int v) { Record("SetInt " + std::to_string(v)); }
    void SetFloat(float v)
    {
        // A stream prints 2.5 as "2.5", where std::to_string would give "2.500000" and miss the
        // expected text.
        std::ostringstream s;
        s << v;
        Record("SetFloat " + s.str());
    }
    void SetText(std::string v) { Record("SetText " + v); }
    void SetFlag(bool v) { Record(std::string("SetFlag ") + (v ? "on" : "off")); }
    void SetObject(GameObject* v) { Record("SetObject " + (v != nullptr ? v->name : std::string("none"))); }
    void Ping() { Record("Ping"); }
    // The strings given here are the ones scene data uses: "label" is filled in from the
    // component's description, and a binding's "operation" is looked up among these names.
    // "Explode" is left out, and the NoSuchOperation widget depends on that.
    static void Reflect(TypeBuilder<Probe>& t)
    {
        t.Field("label", &Probe::label);
        t.Operation("SetInt", &Probe::SetInt);
        t.Operation("SetFloat", &Probe::SetFloat);
        t.Operation("SetText", &Probe::SetText);
        t.Operation("SetFlag", &Probe::SetFlag);
        t.Operation("SetObject", &Probe::SetObject);
        t.Operation("Ping", &Probe::Ping);
    }
};
INK_REGISTER_COMPONENT(Probe)

Json Widget(const std::string& name, int column, Json widget, Json children = Json::array())
{
    // A grid of 80x60 widgets so each can be pressed on its own.
    const int x = -560 + 100 * (column % 12);
    // Twelve widgets fill a row, from x -560 to 540; column 12 would start the next row at x -560,
    // y 220. Scene uses columns 0 to 11, so its widgets share the first row.
    const int y = 300 - 80 * (column / 12);
    Json rect = {{"type", "RectTransform"}, {"anchoredPosition", {x, y}}, {"sizeDelta", {80, 60}}};
    return Json{{"name", name},
                {"components", Json::array({rect, Json{{"type", "Image"}}, std::move(widget)})},
                {"children", std::move(children)}};
}

Json ClickTo(Json binding)
{
    // Json::array forces a list, even for a single binding; a plain brace list can be read as an
    // object when its elements are pairs that start with a string.
    return Json{{"type", "Button"}, {"onClick", Json::array({std::move(binding)})}};
}

Json Bind(const char* target, const char* component, const char* operation)
{
    return Json{{"target", target}, {"component", component}, {"operation", operation}};
}

Json Scene()
{
    Json widgets = Json::array();
    int column = 0;
    // Each call takes the next grid cell, so the order of the calls below decides where the
    // widgets lie. ClickTo receives b by value, which lets b be reused for the next binding.
    const auto add = [&](const std::string& name, Json widget, Json children = Json::array())
    { widgets.push_back(Widget(name, column++, std::move(widget), std::move(children))); };
    Json b = Bind("/Canvas/Receiver", "Probe", "SetInt");
    b["arg"] = 3;
    add("IntArg", ClickTo(b));
    b = Bind("/Canvas/Receiver", "Probe", "SetFloat");
    b["arg"] = 2.5;
    add("FloatArg", ClickTo(b));
    b = Bind("/Canvas/Receiver", "Probe", "SetText");
    b["arg"] = "hello";
    add("TextArg", ClickTo(b));
    b = Bind("/Canvas/Receiver", "Probe", "SetFlag");
    b["arg"] = true;
    add("FlagArg", ClickTo(b));
    b = Bind("/Canvas/Receiver", "Probe", "SetObject");
    // The argument is a reference by path; SetObject receives the object found there and records
    // its name, "Panel".
    b["arg"] = {{"ref", "/Canvas/Panel"}};
    add("ObjectArg", ClickTo(b));
    add("Everyone", ClickTo(Bind("/Canvas/Receiver", "", "Ping")));
    Json inner = Json::object();
    inner["name"] = "Inner";
    inner["components"] = Json::array({Json{{"type", "Probe"}, {"label", "inner"}}});
    // The target has no leading slash, so it is looked up from the button's own object and finds
    // the child Inner.
    add("Relative", ClickTo(Bind("Inner", "Probe", "Ping")), Json::array({inner}));
    // Naming GameObject as the component aims the call at the object itself, as Panel has no
    // components listed.
    b = Bind("/Canvas/Panel", "GameObject", "SetActive");
    b["arg"] = false;
    add("Hide", ClickTo(b));
    // Nothing named Late is in this scene; the click test creates it after loading.
    add("Late", ClickTo(Bind("/Late", "Probe", "Ping")));
    add("Missing", ClickTo(Bind("/Canvas/Nowhere", "Probe", "Ping")));
    add("NoSuchOperation", ClickTo(Bind("/Canvas/Receiver", "Probe", "Explode")));
    // No arg: the toggle passes its new state.
    add("Switch",
        Json{{"type", "Toggle"}, {"onValueChanged", Json::array({Bind("/Canvas/Receiver", "Probe", "SetFlag")})}});

    // Two Probes on one object, told apart by label. Bindings that name Probe reach the one listed
    // first, while Everyone reaches both in this order.
    Json receiver = {{"name", "Receiver"},
                     {"components", Json::array({{{"type", "Probe"}, {"label", "first"}},
                                                 {{"type", "Probe"}, {"label", "second"}}})}};
    // Receiver and Panel skip the grid: they have no Image to press and are only targets.
    widgets.push_back(receiver);
    widgets.push_back(Json{{"name", "Panel"}});
    return Json{{"objects", Json::array({{{"name", "Canvas"},
                                          {"components", Json::array({{{"type", "Canvas"}}})},
                                          {"children", widgets}}})}};
}

struct UiBindingTest : UiFixture
{
    void SetUp() override
    {
        UiFixture::SetUp();
        Load(Scene().dump());
        calls.clear();
    }
};
} // namespace

TEST_F(UiBindingTest, ClicksCallTheBoundOperationWithTheirArgument)
{
    // Created at the root after the load, to match the path "/Late".
    GameObject* late = engine->CreateGameObject("Late");
    late->AddComponent<Probe>()->label = "late";

    struct Case
    {
        const char* widget;
        std::vector<std::string> expected;
    };
    // Switch reports "off" because its toggle, given no isOn in the scene, starts on and the click
    // turns it off.
    const Case cases[] = {
        {"IntArg", {"first.SetInt 3"}},
        {"FloatArg", {"first.SetFloat 2.5"}},
        {"TextArg", {"first.SetText hello"}},
        {"FlagArg", {"first.SetFlag on"}},
        {"ObjectArg", {"first.SetObject Panel"}},
        {"Everyone", {"first.Ping", "second.Ping"}},
        {"Relative", {"inner.Ping"}},
        {"Late", {"late.Ping"}}, // created after the scene: found when the click happens
        {"Switch", {"first.SetFlag off"}},
    };
    for (const Case& c : cases)
    {
        calls.clear();
        EXPECT_TRUE(driver->Click(std::string("/Canvas/") + c.widget));
        EXPECT_EQ(calls, c.expected) << c.widget;
    }
}

TEST_F(UiBindingTest, ObjectOperationsReachInactiveObjects)
{
    EXPECT_TRUE(driver->Click("/Canvas/Hide"));
    GameObject* panel = engine->ActiveScene().Find("Canvas/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(UiBindingTest, ABindingThatFindsNothingWritesOneLineAndCallsNothing)
{
    for (const char* widget : {"/Canvas/Missing", "/Canvas/NoSuchOperation"})
    {
        // A new capture for each widget keeps the line of the first from being counted for the
        // second.
        LogCapture log;
        EXPECT_TRUE(driver->Click(widget));
        EXPECT_TRUE(calls.empty());
        int bindingLines = 0;
        for (const std::string& line : log.Lines())
        {
            // Only lines that mention "binding" count, so other log output during the click does
            // not disturb the total.
            bindingLines += line.find("binding") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(bindingLines, 1) << widget;
    }
}

TEST_F(UiBindingTest, CopiesKeepTheirBindingsAndCodeListenersRunAfterThem)
{
    GameObject* original = engine::FindGameObject("/Canvas/IntArg");
    GameObject* copy = engine->Instantiate(original, original->transform().parent());
    ASSERT_NE(copy, nullptr);
    // The new name gives the copy a path of its own, and the new position moves it off the
    // original, which it would otherwise cover at (-560, 300).
    copy->name = "IntCopy";
    copy->GetComponent<RectTransform>()->anchoredPosition = {0.0f, -300.0f};
    copy->GetComponent<Button>()->onClick.AddListener([] { calls.push_back("listener"); });
    // Gives the copy a frame in the scene before it is pressed.
    engine->Step();
    EXPECT_TRUE(driver->Click("/Canvas/IntCopy"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first.SetInt 3", "listener"}));
}
