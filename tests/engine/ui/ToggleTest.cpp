/*
 * Clicks toggles that share one ToggleGroup and checks which of them end up on and in what order
 * they report the change. Each test builds its scene text with GroupScene and loads it through
 * Build, whose listeners append to events. States reads the toggles back afterwards, so a test can
 * compare both the final state and the reports that led to it.
 */
#include "UiFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

#include <string>
#include <vector>

using namespace engine;

namespace
{
// Three toggles side by side in one group, B on; each has a check mark child.
std::string GroupScene(bool allowSwitchOff)
{
    std::string toggles;
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
    {
        const std::string n = names[i];
        // The x positions come out as -200, 0 and 200. Each toggle refers to the Canvas object as
        // its group because that object carries the ToggleGroup added below.
        toggles += std::string(i > 0 ? "," : "") + R"({"name": ")" + n + R"(", "components": [
          {"type": "RectTransform", "anchoredPosition": [)" +
                   std::to_string(-200 + 200 * i) + R"(, 0]},
          {"type": "Image"},
          {"type": "Toggle", "isOn": )" +
                   (n == "B" ? "true" : "false") + R"(, "group": {"ref": "/Canvas"},
           "graphic": {"ref": "/Canvas/)" +
                   n + R"(/Check"}}],
          "children": [{"name": "Check", "components": [{"type": "RectTransform", "sizeDelta": [40, 40]},
                                                        {"type": "Image", "raycastTarget": false}]}]})";
    }
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"},
               {"type": "ToggleGroup", "allowSwitchOff": )" +
           std::string(allowSwitchOff ? "true" : "false") + R"(}], "children": [)" + toggles + "]}]}";
}

struct ToggleTest : UiFixture
{
    std::vector<std::string> events;
    void Build(bool allowSwitchOff)
    {
        Load(GroupScene(allowSwitchOff));
        // Listeners are added after the load, so events holds nothing that was raised while the
        // scene was being set up.
        for (const char* n : {"A", "B", "C"})
        {
            Toggle* t = Get<Toggle>(std::string("/Canvas/") + n);
            t->onValueChanged.AddListener([this, t](bool on) { events.push_back(t->name() + (on ? "+" : "-")); });
        }
    }
    // One digit per toggle in the order A, B, C: the scene starts as "010".
    std::string States()
    {
        std::string s;
        for (const char* n : {"A", "B", "C"})
        {
            s += Get<Toggle>(std::string("/Canvas/") + n)->isOn() ? "1" : "0";
        }
        return s;
    }
};
} // namespace

TEST_F(ToggleTest, SwitchingOneOnInAGroupSwitchesTheOthersOffFirst)
{
    Build(false);
    EXPECT_TRUE(driver->Click("/Canvas/A"));
    EXPECT_EQ(States(), "100");
    // The one switched on reports last, so a binding fed by every toggle ends on the chosen value.
    EXPECT_EQ(events, (std::vector<std::string>{"B-", "A+"}));
    EXPECT_EQ(Get<Image>("/Canvas/A/Check")->crossFadeAlpha, 1.0f);
    EXPECT_EQ(Get<Image>("/Canvas/B/Check")->crossFadeAlpha, 0.0f);
}

TEST_F(ToggleTest, TheLastToggleOnStaysOnUnlessTheGroupAllowsSwitchingOff)
{
    struct Case
    {
        bool allowSwitchOff;
        const char* states;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {false, "010", {}},
        {true, "000", {"B-"}},
    };
    for (const Case& c : cases)
    {
        // A fresh engine per case.
        TearDown();
        SetUp();
        Build(c.allowSwitchOff);
        // events belongs to the fixture object, which outlives the engine rebuilt above, so
        // entries of an earlier case would still be in it.
        events.clear();
        EXPECT_TRUE(driver->Click("/Canvas/B"));
        EXPECT_EQ(States(), c.states) << "allowSwitchOff " << c.allowSwitchOff;
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(ToggleTest, ANonInteractableToggleIgnoresClicksButCodeCanStillSetIt)
{
    Build(false);
    Get<Toggle>("/Canvas/C")->interactable = false;
    // Click returns true even though the toggle ignores it, so the result alone does not show that
    // a widget reacted; the states have to be compared.
    EXPECT_TRUE(driver->Click("/Canvas/C"));
    EXPECT_EQ(States(), "010");
    // SetIsOn is not held back by interactable, yet the group rule still applies: C goes on and B
    // goes off, 010 to 001.
    Get<Toggle>("/Canvas/C")->SetIsOn(true);
    EXPECT_EQ(States(), "001");
}
