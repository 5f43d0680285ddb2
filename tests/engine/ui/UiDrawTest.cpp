/*
 * Inspects the list of draw commands the UI system produces, as plain data and without rendering.
 * One test loads a scene that mixes two canvases, fills, a fading group and text, then checks the
 * order and the pixel values at a changed screen size. The other collects the commands anew around
 * a press to see the button's tint change. In both, the red channel identifies or measures a
 * graphic.
 */
#include "UiFixture.h"

#include "engine/ui/Image.h"

#include <string>
#include <vector>

using namespace engine;

namespace
{
// "Over" (sortingOrder 1) is listed first but draws last; in "Base" children draw after their parents and
// later siblings after earlier ones. Each graphic has its own red value so the order can be read back.
constexpr const char* kDrawScene = R"({"objects": [
  {"name": "Over", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
    {"name": "Badge", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0.9, 1, 1, 1]}]}]},
  {"name": "Base", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [600, 400]},
                                     {"type": "Image", "color": [0.1, 1, 1, 1]},
                                     {"type": "CanvasGroup", "alpha": 0.5}],
     "children": [
       {"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [200, 20]},
          {"type": "Image", "color": [0.2, 1, 1, 1], "sprite": "bar", "imageType": "Filled",
           "fillMethod": "Horizontal", "fillOrigin": 1, "fillAmount": 0.25}]},
       {"name": "Ring", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]},
          {"type": "Image", "color": [0.3, 1, 1, 1], "imageType": "Filled", "fillMethod": "Radial360",
           "fillOrigin": 2, "fillAmount": 0.4, "fillClockwise": false}]},
       {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"},
          {"type": "Image", "color": [0.35, 1, 1, 1]}]},
       {"name": "Title", "components": [{"type": "RectTransform", "sizeDelta": [300, 50]},
          {"type": "Text", "text": "Level 1", "fontSize": 30, "alignment": "MiddleCenter", "bold": true,
           "color": [0.4, 1, 1, 1]}]}]},
    {"name": "Empty", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0.5, 1, 1, 0]}]}
  ]}]})";
// Adds nothing to UiFixture; TEST_F takes the suite name from the class, so these tests need one
// of their own.
struct UiDrawTest : UiFixture
{
};
} // namespace

TEST_F(UiDrawTest, DrawCommandsComeBackToFrontWithFillsAndScaledText)
{
    Load(kDrawScene);
    // The width doubles from 1280 and the height stays 720, and sqrt(2 x 1) is the geometric mean
    // of the two factors. No frame runs between this call and the collection, so the new size has
    // to count at once.
    Screen::SetSize(2560, 720); // canvas scale sqrt(2)
    std::vector<UiDrawCommand> draws;
    ui->CollectDrawCommands(draws);

    std::vector<float> order;
    for (const UiDrawCommand& d : draws)
    {
        // The group's alpha changes only the w component, so red arrives exactly as written in the
        // scene.
        order.push_back(d.colour.x);
    }
    // Hidden is inactive and Empty fully transparent: neither is drawn.
    ASSERT_EQ(order, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.9f}));
    const float scale = 1.41421356f;

    // The indexes below rely on the asserted order: a missing command ends the test before draws
    // is read out of range.
    const UiDrawCommand& panel = draws[0];
    EXPECT_FLOAT_EQ(panel.colour.w, 0.5f) << "the canvas group's alpha";

    // A partial horizontal fill becomes a smaller quad: 200 x 0.25 = 50 units, about 70.7 pixels.
    const UiDrawCommand& bar = draws[1];
    EXPECT_EQ(bar.kind, UiDrawCommand::Kind::Quad);
    EXPECT_EQ(bar.sprite, "bar");
    EXPECT_FLOAT_EQ(bar.colour.w, 0.5f) << "groups fade their whole branch";
    // A quarter of the bar, kept at its right end.
    EXPECT_NEAR(bar.rect.width, 50.0f * scale, 1e-3f);
    // The bar is centred at 2560 / 2 = 1280 and its full half width is 100 units, so the right
    // edge stays near 1421.4 whatever the fill.
    EXPECT_NEAR(bar.rect.x + bar.rect.width, 1280.0f + 100.0f * scale, 1e-3f);
    // The texture is cut in the same way, from 0.75 to 1, so the visible quarter is not a squeezed
    // copy of the whole sprite.
    EXPECT_FLOAT_EQ(bar.uv.x, 0.75f);
    EXPECT_FLOAT_EQ(bar.uv.width, 0.25f);

    // A radial fill keeps its full rectangle, 80 units or about 113.1 pixels, and passes the
    // amount, start angle and direction along instead of trimming the quad.
    const UiDrawCommand& ring = draws[2];
    EXPECT_EQ(ring.kind, UiDrawCommand::Kind::Radial);
    EXPECT_FLOAT_EQ(ring.fill, 0.4f);
    EXPECT_FLOAT_EQ(ring.originDegrees, 0.0f) << "origin 2 is the top";
    EXPECT_FALSE(ring.clockwise);
    EXPECT_NEAR(ring.rect.width, 80.0f * scale, 1e-3f);

    // "MiddleCenter" is split into a vertical and a horizontal option, and the font size grows
    // with the canvas: 30 units become about 42.4 pixels.
    const UiDrawCommand& title = draws[3];
    EXPECT_EQ(title.kind, UiDrawCommand::Kind::Text);
    EXPECT_EQ(title.text, "Level 1");
    EXPECT_NEAR(title.fontSize, 30.0f * scale, 1e-3f);
    EXPECT_EQ(title.textOptions.horizontal, HorizontalAlign::Center);
    EXPECT_EQ(title.textOptions.vertical, VerticalAlign::Middle);
    EXPECT_EQ(title.textOptions.weight, FontWeight::Bold);
}

TEST_F(UiDrawTest, APressedButtonDrawsWithThePressedTintUntilTheFingerLifts)
{
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Play", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}]})");
    // Collects a fresh list on each call, as the tint is fixed at the time of collection. Play is
    // the sole graphic, so the front command is its own; -1 matches no expected tint and avoids
    // reading the front of an empty list.
    const auto tintOfPlay = [this]
    {
        std::vector<UiDrawCommand> draws;
        ui->CollectDrawCommands(draws);
        return draws.empty() ? -1.0f : draws.front().colour.x;
    };
    EXPECT_FLOAT_EQ(tintOfPlay(), 1.0f);
    ASSERT_TRUE(driver->Press("/Canvas/Play"));
    EXPECT_FLOAT_EQ(tintOfPlay(), 0.78f);
    driver->Release();
    EXPECT_FLOAT_EQ(tintOfPlay(), 1.0f);
}
