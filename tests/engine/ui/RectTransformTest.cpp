#include "UiFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace
{
// Four boxes whose screen rects are worked out by hand for a 1280x720 screen (scale 1), a 2560x720 one
// (twice the reference width, same height: with the 0.5 match the canvas scale is sqrt(2)), a 4:3 1024x768
// one (scale sqrt(0.8 * 16/15)) and a 21:9 2520x1080 one (scale sqrt(1.96875 * 1.5)).
constexpr const char* kLayoutScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Centre", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}]},
    {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [10, 20], "sizeDelta": [100, 50]}]},
    {"name": "TopBar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
        "pivot": [0.5, 1], "anchoredPosition": [0, -5], "sizeDelta": [-20, 80]}]},
    {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5],
        "pivot": [1, 0.5], "anchoredPosition": [-10, 0], "sizeDelta": [300, 200]}],
     "children": [
       {"name": "Group", "position": [500, -300, 0], "children": [
         {"name": "Icon", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
             "pivot": [0, 0], "sizeDelta": [50, 50]}]}]}]}
  ]}]})";

struct LayoutCase
{
    const char* path;
    int screenWidth;
    int screenHeight;
    UIRect expected;
};

// Rectangles are in pixels from the top left, with y growing downwards. At 1280x720 the Corner box
// starts at y = 720 - 20 - 50 = 650, and TopBar is 1280 - 20 = 1260 wide. Icon sits in the bottom
// left of Panel, at x = 1280 - 10 - 300 = 970 and y = 460 - 50 = 410; the position of Group in
// between has no effect, as it has no RectTransform.
const LayoutCase kLayoutCases[] = {
    {"/Canvas/Centre", 1280, 720, {540.0f, 310.0f, 200.0f, 100.0f}},
    {"/Canvas/Corner", 1280, 720, {10.0f, 650.0f, 100.0f, 50.0f}},
    {"/Canvas/TopBar", 1280, 720, {10.0f, 5.0f, 1260.0f, 80.0f}},
    {"/Canvas/Panel/Group/Icon", 1280, 720, {970.0f, 410.0f, 50.0f, 50.0f}},
    {"/Canvas/Centre", 2560, 720, {1138.579f, 289.289f, 282.843f, 141.421f}},
    {"/Canvas/Corner", 2560, 720, {14.142f, 621.005f, 141.421f, 70.711f}},
    {"/Canvas/TopBar", 2560, 720, {14.142f, 7.071f, 2531.716f, 113.137f}},
    {"/Canvas/Panel/Group/Icon", 2560, 720, {2121.594f, 430.711f, 70.711f, 70.711f}},
    {"/Canvas/Centre", 1024, 768, {419.624f, 337.812f, 184.752f, 92.376f}},
    {"/Canvas/Corner", 1024, 768, {9.238f, 703.337f, 92.376f, 46.188f}},
    {"/Canvas/TopBar", 1024, 768, {9.238f, 4.619f, 1005.525f, 73.901f}},
    {"/Canvas/Panel/Group/Icon", 1024, 768, {737.634f, 430.188f, 46.188f, 46.188f}},
    {"/Canvas/Centre", 2520, 1080, {1088.153f, 454.077f, 343.693f, 171.847f}},
    {"/Canvas/Corner", 2520, 1080, {17.185f, 959.707f, 171.847f, 85.923f}},
    {"/Canvas/TopBar", 2520, 1080, {17.185f, 8.592f, 2485.631f, 137.477f}},
    {"/Canvas/Panel/Group/Icon", 2520, 1080, {1987.276f, 625.923f, 85.923f, 85.923f}},
};
struct RectTransformTest : UiFixture
{
};
} // namespace

TEST_F(RectTransformTest, LaysOutAnchorsAndPivotsAtEveryAspectRatio)
{
    Load(kLayoutScene);
    for (const LayoutCase& c : kLayoutCases)
    {
        Screen::SetSize(c.screenWidth, c.screenHeight);
        // The scene is not reloaded, so the rectangle must already reflect the size set on the
        // line above.
        const UIRect r = Get<RectTransform>(c.path)->ScreenRect();
        SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.screenWidth) + "x" +
                     std::to_string(c.screenHeight));
        // The expected figures are rounded to three decimals, so a hundredth of a pixel is
        // allowed.
        EXPECT_NEAR(r.x, c.expected.x, 0.01f);
        EXPECT_NEAR(r.y, c.expected.y, 0.01f);
        EXPECT_NEAR(r.width, c.expected.width, 0.01f);
        EXPECT_NEAR(r.height, c.expected.height, 0.01f);
    }
}

// A top banner holds the top edge: a canvas that keeps clear of it lays its top-anchored widgets out below the
// banner and leaves the bottom-anchored ones where they were; a canvas that does not is not moved at all.
TEST_F(RectTransformTest, ACanvasKeepingClearOfTheTopInsetLaysOutBelowIt)
{
    Load(kLayoutScene);
    Screen::SetSize(1280, 720);
    Screen::SetTopInset(50.0f);
    EXPECT_NEAR(Get<RectTransform>("/Canvas/TopBar")->ScreenRect().y, 5.0f, 0.01f) << "the flag is off by default";

    Get<Canvas>("/Canvas")->keepsClearOfTopInset = true;
    EXPECT_NEAR(Get<RectTransform>("/Canvas/TopBar")->ScreenRect().y, 55.0f, 0.01f);
    EXPECT_NEAR(Get<RectTransform>("/Canvas/Corner")->ScreenRect().y, 650.0f, 0.01f);

    Screen::SetTopInset(0.0f);
    EXPECT_NEAR(Get<RectTransform>("/Canvas/TopBar")->ScreenRect().y, 5.0f, 0.01f) << "the banner went";
}

TEST_F(RectTransformTest, HitTestsAndPlacesItsPivotOnAScreenPoint)
{
    Load(kLayoutScene);
    Screen::SetSize(2560, 720);
    RectTransform* icon = Get<RectTransform>("/Canvas/Panel/Group/Icon");
    const UIRect r = icon->ScreenRect();
    // One pixel inside the bottom left corner. ScreenRect counts y from the top, so the point is
    // converted before the hit test.
    const Vector2 inside = ScreenPixelsToUi({r.x + 1.0f, r.y + r.height - 1.0f});
    // Only one pixel to the left of the box, so a hit area that is slightly too wide fails.
    const Vector2 outside = ScreenPixelsToUi({r.x - 1.0f, r.y + 1.0f});
    EXPECT_TRUE(icon->ContainsScreenPoint(inside));
    EXPECT_FALSE(icon->ContainsScreenPoint(outside));

    // Dropping the pivot on a point (a joystick knob under a finger) must land exactly there at any scale.
    const Vector2 target{2200.0f, 300.0f};
    icon->SetScreenPosition(target);
    EXPECT_NEAR(icon->ScreenPosition().x, target.x, 1e-3f);
    EXPECT_NEAR(icon->ScreenPosition().y, target.y, 1e-3f);
    const auto local = Get<RectTransform>("/Canvas/Panel")->ScreenPointToLocal(target);
    // The result is optional and must hold a value before it is read below.
    ASSERT_TRUE(local.has_value());
    // The panel's pivot, its right-middle point, sits at (2560 - 10 sqrt2, 360); local units are sqrt2 pixels.
    EXPECT_NEAR(local->x, (2200.0f - (2560.0f - 14.1421f)) / 1.41421f, 0.01f);
    // The target lies 60 pixels below the pivot, since y grows upwards here, which gives about
    // -42.43 local units.
    EXPECT_NEAR(local->y, (300.0f - 360.0f) / 1.41421f, 0.01f);
}
