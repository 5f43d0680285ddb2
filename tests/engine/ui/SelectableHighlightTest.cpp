// A widget's onHighlight: fired as a pointer comes over it (locked or not) and as the keyboard or gamepad
// focus arrives, never again while it stays highlighted.

#include "UiFixture.h"

#include "engine/ui/Button.h"

#include <string>
#include <vector>

using namespace engine;

namespace
{

// Two buttons side by side on a canvas that takes menu moves; Right starts locked.
constexpr const char* kScene = R"({"objects": [
  {"name": "Menu", "components": [{"type": "Canvas", "keyboardNavigation": true}], "children": [
    {"name": "Left", "components": [{"type": "RectTransform", "anchoredPosition": [-200, 0], "sizeDelta": [150, 150]},
                                    {"type": "Image"}, {"type": "Button"}]},
    {"name": "Right", "components": [{"type": "RectTransform", "anchoredPosition": [200, 0], "sizeDelta": [150, 150]},
                                     {"type": "Image"}, {"type": "Button", "interactable": false}]}
  ]}]})";

struct SelectableHighlightTest : UiFixture
{
    std::vector<std::string> highlights;
    void SetUp() override
    {
        UiFixture::SetUp();
        Load(kScene);
        for (const char* path : {"/Menu/Left", "/Menu/Right"})
        {
            Button* b = Get<Button>(path);
            b->onHighlight.AddListener([this, b] { highlights.push_back(b->name()); });
        }
    }
};

} // namespace

TEST_F(SelectableHighlightTest, APointerHighlightsOnceOnEnteringEvenALockedWidget)
{
    const Vector2 left = *driver->CentreOf("/Menu/Left");
    const Vector2 right = *driver->CentreOf("/Menu/Right");
    // The mouse (pointer -1) hovers without a press.
    driver->Move(left, -1);
    driver->Move(left + Vector2(10.0f, 5.0f), -1);
    EXPECT_EQ(highlights, (std::vector<std::string>{"Left"})) << "moving within it fires nothing more";
    driver->Move(right, -1);
    driver->Move(left, -1);
    EXPECT_EQ(highlights, (std::vector<std::string>{"Left", "Right", "Left"}));
    EXPECT_FALSE(Get<Button>("/Menu/Right")->IsInteractable()) << "a preview does not unlock it";
}

TEST_F(SelectableHighlightTest, TheFocusHighlightsEachWidgetItArrivesOn)
{
    Get<Button>("/Menu/Right")->interactable = true;
    ui->QueueNavigation(UiNav::Right);
    engine->Step();
    EXPECT_EQ(highlights, (std::vector<std::string>{"Left"})) << "the first key shows the focus on Left";
    ui->QueueNavigation(UiNav::Right);
    engine->Step();
    ui->QueueNavigation(UiNav::Right);
    engine->Step();
    EXPECT_EQ(highlights, (std::vector<std::string>{"Left", "Right"})) << "no move past the last widget";
    ui->SetFocusedWidget(Get<Button>("/Menu/Right"));
    ui->SetFocusedWidget(Get<Button>("/Menu/Left"));
    EXPECT_EQ(highlights, (std::vector<std::string>{"Left", "Right", "Left"})) << "code moves it as well";
}
