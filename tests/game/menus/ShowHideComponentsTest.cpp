/*
 * Drives three small screen components in one inline scene: a text that is blanked each time it is
 * shown, a pair of buttons that play a click and show or hide a panel, and a component that hides
 * its own object. The fixture loads the scene and runs a frame, so tests start with the label
 * already blanked and the panel hidden.
 */
#include "game/menus/HideObject.h"
#include "game/menus/OnOffManager.h"
#include "game/menus/Tips.h"

#include "MenusTestKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"

namespace
{
// The two buttons are 200 units wide and 600 apart, so a click on one cannot land on the other.
// Each binding finds its operation by the exact name given, which for hiding is SetFasle.
constexpr const char* kScene = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Tip", "components": [{"type": "Text", "text": "Block with DEFEND"},
                                       {"type": "Tips", "tips": ["Block with DEFEND", "Jump, then kick"]}]},
        {"name": "Click", "components": [{"type": "AudioSource", "clip": "Click", "playOnAwake": false}]},
        {"name": "Toggles", "components": [{"type": "OnOffManager", "buttonAudioSource": {"ref": "Canvas/Click"}}]},
        {"name": "Open", "components": [
            {"type": "RectTransform", "anchoredPosition": [-300, 0], "sizeDelta": [200, 100]},
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "/Canvas/Toggles", "operation": "SetActive",
                                            "arg": {"ref": "/Canvas/Panel"}}]}
        ]},
        {"name": "Close", "components": [
            {"type": "RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [200, 100]},
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "/Canvas/Toggles", "operation": "SetFasle",
                                            "arg": {"ref": "/Canvas/Panel"}}]}
        ]},
        {"name": "Panel", "active": false, "components": [{"type": "HideObject"}]}
    ]}
]})";

struct ShowHideTest : MenusTest
{
    void SetUp() override
    {
        MenusTest::SetUp();
        Load(kScene);
    }
};

TEST_F(ShowHideTest, TipsLineIsBlankEachTimeItIsShown)
{
    auto* label = Get<engine::Text>("Canvas/Tip");
    // The scene gives the label a text, so the single space shows that it was replaced during
    // start-up.
    EXPECT_EQ(label->text, " ");
    label->text = "Run with RUN";
    Object("Canvas/Tip")->SetActive(false);
    Object("Canvas/Tip")->SetActive(true);
    EXPECT_EQ(label->text, " ");
}

TEST_F(ShowHideTest, OnOffButtonsClickThenShowOrHideTheirPanel)
{
    engine::UiTestDriver driver(*engine);
    auto* click = Get<engine::AudioSource>("Canvas/Click");
    ASSERT_TRUE(driver.Click("/Canvas/Open"));
    EXPECT_TRUE(Object("Canvas/Panel")->activeSelf());
    EXPECT_TRUE(click->isPlaying());

    // Stopped so that the second check proves the Close button played the sound anew.
    click->Stop();
    ASSERT_TRUE(driver.Click("/Canvas/Close"));
    EXPECT_FALSE(Object("Canvas/Panel")->activeSelf());
    EXPECT_TRUE(click->isPlaying());
}

TEST_F(ShowHideTest, OnOffWithoutAPanelOnlyClicks)
{
    auto* toggles = Get<game::OnOffManager>("Canvas/Toggles");
    toggles->SetActive(nullptr);
    EXPECT_TRUE(Get<engine::AudioSource>("Canvas/Click")->isPlaying());
}

TEST_F(ShowHideTest, HideThisHidesItsOwnObject)
{
    // The panel starts hidden, so without this the check below would pass even if HideThis did
    // nothing.
    Object("Canvas/Panel")->SetActive(true);
    Object("Canvas/Panel")->SendMessage("HideThis");
    EXPECT_FALSE(Object("Canvas/Panel")->activeSelf());
    EXPECT_TRUE(Object("Canvas/Toggles")->activeSelf());
}

} // namespace
