/*
 * Exercises a message dialog in a small inline scene. The fixture starts the engine, loads the
 * scene and fetches the component; the tests then call ShowInformation, followed by HideDialoges,
 * and read which objects are still active. What they pin down is how long panels handed over with
 * a message stay registered: they are hidden together with the dialog, kept across a plain
 * message, and forgotten after one dismissal.
 */
#include "game/menus/InfoDialoge.h"

#include "MenusTestKit.h"

using game::InfoDialoge;

namespace
{
// The component sits on the active parent while its panel starts inactive, so a visible panel is
// the work of ShowInformation.
constexpr const char* kDialogScene = R"({"objects": [
    {"name": "Dialog", "components": [
        {"type": "InfoDialoge", "infoText": {"ref": "Dialog/Panel/Message"}, "infoDialogeMenu": {"ref": "Dialog/Panel"}}
    ], "children": [
        {"name": "Panel", "active": false, "children": [
            {"name": "Message", "components": [{"type": "Text"}]}
        ]}
    ]},
    {"name": "Offer"},
    {"name": "Objective"},
    {"name": "Failure"},
    {"name": "Bystander"}
]})";

struct InfoDialogeTest : MenusTest
{
    InfoDialoge* dialog = nullptr;

    void SetUp() override
    {
        MenusTest::SetUp();
        Load(kDialogScene);
        dialog = Get<InfoDialoge>("Dialog");
        ASSERT_NE(dialog, nullptr);
    }

    [[nodiscard]] bool Shown(const char* name) const { return Object(name)->activeSelf(); }
};

TEST_F(InfoDialogeTest, ShowsTheMessageAndDismissingHidesOnlyTheDialog)
{
    dialog->ShowInformation("Video Failed to load");
    EXPECT_TRUE(Shown("Dialog/Panel"));
    EXPECT_EQ(Get<engine::Text>("Dialog/Panel/Message")->text, "Video Failed to load");

    dialog->HideDialoges();
    EXPECT_FALSE(Shown("Dialog/Panel"));
    EXPECT_TRUE(Shown("Offer")) << "no extra panel was registered";
}

TEST_F(InfoDialogeTest, ExtraPanelClosesWithTheDialogOnce)
{
    dialog->ShowInformation("Doubled the reward", Object("Offer"));
    dialog->HideDialoges();
    EXPECT_FALSE(Shown("Offer"));

    // Offer is switched back on, so a registration left over from the first round would hide it
    // again here.
    Object("Offer")->SetActive(true);
    dialog->ShowInformation("Hello");
    dialog->HideDialoges();
    EXPECT_TRUE(Shown("Offer")) << "a dismissal forgets the extra panel";
}

TEST_F(InfoDialogeTest, ExtraPanelStaysRegisteredThroughAPlainMessage)
{
    dialog->ShowInformation("Video Failed to load", Object("Offer"));
    dialog->ShowInformation("No video found! Try again later.");
    EXPECT_EQ(Get<engine::Text>("Dialog/Panel/Message")->text, "No video found! Try again later.");
    dialog->HideDialoges();
    EXPECT_FALSE(Shown("Offer"));
}

TEST_F(InfoDialogeTest, PanelListClosesWithTheDialogAndIsEmptied)
{
    // The dialog gets a pointer and empties the list on dismissal, so the list must outlive
    // HideDialoges. The null entry checks that a missing panel is tolerated.
    InfoDialoge::PanelList panels = {Object("Objective"), Object("Failure"), nullptr};
    dialog->ShowInformation("Level Completed !", &panels);
    EXPECT_TRUE(Shown("Objective")) << "panels close only when the dialog does";

    dialog->HideDialoges();
    EXPECT_FALSE(Shown("Dialog/Panel"));
    EXPECT_FALSE(Shown("Objective"));
    EXPECT_FALSE(Shown("Failure"));
    EXPECT_TRUE(Shown("Bystander"));
    EXPECT_TRUE(panels.empty()) << "the dialog empties the list it was given";

    Object("Objective")->SetActive(true);
    dialog->ShowInformation("Hello");
    dialog->HideDialoges();
    EXPECT_TRUE(Shown("Objective"));
}

} // namespace
