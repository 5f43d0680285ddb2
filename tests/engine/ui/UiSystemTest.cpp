/*
 * Checks which widget receives a pointer and what it is told. The routing scene stacks buttons on
 * two canvases, and their listeners write names into clicks, which shows who won a press, who was
 * locked and whether a release still counted. The finger test uses PointerProbe components
 * instead, which write each hook with its pointer id into the shared journal, so the order across
 * two fingers can be compared.
 */
#include "UiFixture.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"

#include <string>
#include <vector>

using namespace engine;

namespace
{
// Shared with probes that the engine creates, so it is not tied to one fixture; a test that reads
// it clears it first.
std::vector<std::string> journal;

/// Writes every pointer hook it gets as "Object:Hook#pointer".
class PointerProbe : public Behaviour
{
    INK_COMPONENT(PointerProbe)
public:
    // Position and delta of the latest hook of any of the four kinds. An Up or Click overwrites
    // what a Drag left, so drag values must be read before the release.
    Vector2 lastPosition{0.0f};
    Vector2 lastDelta{0.0f};
    void Note(const char* hook, const PointerEventData& d)
    {
        journal.push_back(name() + ":" + hook + "#" + std::to_string(d.pointerId));
        lastPosition = d.position;
        lastDelta = d.delta;
    }
    void OnPointerDown(const PointerEventData& d) override { Note("Down", d); }
    void OnPointerUp(const PointerEventData& d) override { Note("Up", d); }
    void OnPointerClick(const PointerEventData& d) override { Note("Click", d); }
    void OnDrag(const PointerEventData& d) override { Note("Drag", d); }
};
INK_REGISTER_COMPONENT(PointerProbe)

// Two canvases: "High" (sortingOrder 5) is listed first but draws over "Low". In Low, Front is a later
// sibling than Back and so on top of it; Glass covers everything but does not catch pointers.
constexpr const char* kRoutingScene = R"({"objects": [
  {"name": "High", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
    {"name": "Top", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 0]},
                                   {"type": "Image"}, {"type": "Button"}]}]},
  {"name": "Low", "components": [{"type": "Canvas"}], "children": [
    {"name": "Under", "components": [{"type": "RectTransform", "anchoredPosition": [-300, 0]},
                                     {"type": "Image"}, {"type": "Button"}]},
    {"name": "Back", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]},
                                    {"type": "Image"}, {"type": "Button"}]},
    {"name": "Front", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
                                     {"type": "Image", "color": [1, 0, 0, 1]}, {"type": "Button"}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [100, 40]},
                                                   {"type": "Text", "text": "Go", "raycastTarget": true}]}]},
    {"name": "Glass", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                      "sizeDelta": [0, 0]}, {"type": "Image", "raycastTarget": false}]}
  ]}]})";

struct UiSystemTest : UiFixture
{
    std::vector<std::string> clicks;
    void LoadRoutingScene()
    {
        Load(kRoutingScene);
        // Under gets a listener too, so a press that wrongly passed through Top would show up in
        // clicks.
        for (const char* path : {"/High/Top", "/Low/Under", "/Low/Back", "/Low/Front"})
        {
            Button* b = Get<Button>(path);
            b->onClick.AddListener([this, b] { clicks.push_back(b->name()); });
        }
    }
};
} // namespace

TEST_F(UiSystemTest, PointersReachTheTopmostWidgetThatCatchesThem)
{
    LoadRoutingScene();
    struct Case
    {
        Vector2 at;
        const char* clicked; ///< nullptr: nothing
    };
    // With the screen centre at (640, 360), Front spans x 540 to 740 and Back 440 to 840. So 490
    // lies on Back alone, 340 is 300 left of the centre where Top and Under overlap, and (100,
    // 100) is outside the buttons.
    const Case cases[] = {
        {{640.0f, 360.0f}, "Front"}, // the label on Front catches it and passes it to its button
        {{490.0f, 360.0f}, "Back"},  // inside Back, beside Front
        {{340.0f, 360.0f}, "Top"},   // the higher canvas wins over Under, listed later
        {{100.0f, 100.0f}, nullptr}, // only Glass is there, and it lets pointers through
    };
    for (const Case& c : cases)
    {
        clicks.clear();
        // Raw positions rather than an object path, so that the routing alone picks the target.
        driver->Down(c.at);
        driver->Up(c.at);
        SCOPED_TRACE(c.clicked != nullptr ? c.clicked : "nothing");
        // nullptr becomes an empty list, since a std::string must not be built from a null
        // pointer.
        EXPECT_EQ(clicks, c.clicked != nullptr ? std::vector<std::string>{c.clicked} : std::vector<std::string>{});
    }
}

TEST_F(UiSystemTest, ALockedButtonNeitherClicksNorLetsTheClickThrough)
{
    LoadRoutingScene();
    // Two ways to lock the same button: its own flag, or a CanvasGroup on its object. Both must
    // give the same result.
    const std::function<void()> locks[] = {
        [this] { Get<Button>("/Low/Front")->interactable = false; },
        [this] { Get<Button>("/Low/Front")->gameObject()->AddComponent<CanvasGroup>()->interactable = false; },
    };
    for (const auto& lock : locks)
    {
        lock();
        // Lets a frame pass so that a newly added CanvasGroup takes part before the click.
        engine->Step();
        clicks.clear();
        EXPECT_TRUE(driver->Click("/Low/Front"));
        // Back lies under Front and has a listener as well, so an empty list also shows that the
        // click did not fall through. The message is streamed only on failure, when clicks has a
        // front element.
        EXPECT_TRUE(clicks.empty()) << "clicked " << clicks.front();

        // It shows disabled: its red is multiplied by the disabled tint.
        std::vector<UiDrawCommand> draws;
        ui->CollectDrawCommands(draws);
        const Button* front = Get<Button>("/Low/Front");
        bool found = false;
        for (const UiDrawCommand& d : draws)
        {
            // Picks out Front's image: it is the one quad with a green value of 0, and its label
            // is a Text command. The tint multiplies a red of 1 and an alpha of 1, so the results
            // equal the tint's own components.
            if (d.kind == UiDrawCommand::Kind::Quad && d.colour.x > 0.5f && d.colour.y == 0.0f)
            {
                found = true;
                EXPECT_FLOAT_EQ(d.colour.x, front->disabledColor.r);
                EXPECT_FLOAT_EQ(d.colour.w, front->disabledColor.a);
            }
        }
        EXPECT_TRUE(found);
        // Unlock for the next case.
        Get<Button>("/Low/Front")->interactable = true;
        // Only the second case adds a group. Left in place, it would keep the button locked.
        if (auto* group = Get<Button>("/Low/Front")->GetComponent<CanvasGroup>())
        {
            engine->Destroy(group);
        }
        engine->Step();
    }
}

TEST_F(UiSystemTest, AReleaseAwayFromThePressedButtonIsNoClick)
{
    LoadRoutingScene();
    EXPECT_TRUE(driver->Press("/Low/Front"));
    // Only Glass lies at this point and it catches no pointers, so the finger lifts over no
    // button.
    driver->DragTo({100.0f, 100.0f});
    driver->Release();
    EXPECT_TRUE(clicks.empty());
    // A full click afterwards shows that the abandoned press leaves nothing behind that blocks the
    // next one.
    EXPECT_TRUE(driver->Click("/Low/Front"));
    EXPECT_EQ(clicks, std::vector<std::string>{"Front"});
}

TEST_F(UiSystemTest, EachFingerIsRoutedOnItsOwn)
{
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Stick", "components": [{"type": "RectTransform", "anchoredPosition": [-400, -150],
                                        "sizeDelta": [200, 200]}, {"type": "Image"}, {"type": "PointerProbe"}],
       "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [60, 60]},
                                                    {"type": "Image"}]}]},
      {"name": "Hold", "components": [{"type": "RectTransform", "anchoredPosition": [400, -150],
                                       "sizeDelta": [150, 150]}, {"type": "Image"}, {"type": "PointerProbe"}]}
    ]}]})");
    journal.clear();
    // Knob has no probe of its own, so its events go up to Stick, the parent, and appear under
    // that name.
    ASSERT_TRUE(driver->Press("/Canvas/Stick/Knob", 0));
    ASSERT_TRUE(driver->Press("/Canvas/Hold", 1));
    const Vector2 centre = driver->PositionOf(0);
    driver->Move(centre + Vector2(5.0f, 0.0f), 0); // a wobble below the drag threshold
    // Four steps give the four Drag entries expected below, while the wobble before them gives
    // none. At 80 pixels the finger has left the 60-wide Knob but is still within Stick, whose
    // half width is 100, so its release counts as a click.
    driver->DragTo(centre + Vector2(80.0f, 0.0f), 0, 4);
    EXPECT_TRUE(ui->IsPointerOverUi(0));
    EXPECT_TRUE(ui->IsPointerOverUi(1));

    const auto* stick = Get<PointerProbe>("/Canvas/Stick");
    // Hooks receive UI coordinates while the driver takes screen pixels, hence the conversion
    // before comparing.
    const Vector2 expectedUi = ScreenPixelsToUi(centre + Vector2(80.0f, 0.0f));
    EXPECT_FLOAT_EQ(stick->lastPosition.x, expectedUi.x);
    EXPECT_FLOAT_EQ(stick->lastPosition.y, expectedUi.y);
    EXPECT_GT(stick->lastDelta.x, 0.0f);

    // Finger 1 stays down here, so its Up and Click must come after those of finger 0.
    driver->Release(0);
    EXPECT_FALSE(ui->IsPointerOverUi(0)) << "a lifted finger is over nothing";
    EXPECT_TRUE(ui->IsPointerOverUi(1));
    driver->Release(1);

    const std::vector<std::string> expected = {
        "Stick:Down#0", "Hold:Down#1", "Stick:Drag#0",  "Stick:Drag#0", "Stick:Drag#0",
        "Stick:Drag#0", "Stick:Up#0",  "Stick:Click#0", "Hold:Up#1",    "Hold:Click#1",
    };
    EXPECT_EQ(journal, expected);
}
