// The arena fixture drawn through the render system with a GL renderer under a (virtual) display: the
// camera, light, floor, two stick figures, shadows, sparks and a UI overlay land where the scene puts them,
// at low, medium and high quality.

#include "HiddenTestWindow.h"
#include "RenderTestScene.h"

#include "engine/render/Camera.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/GlWindow.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/StickFigureRenderer.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::test
{
namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The overlay and the fixture never set this colour. It has to match the sky of the camera in the
// scene file, or the sky checks fail.
const glm::vec4 kSky{0.62f, 0.80f, 0.95f, 1.0f};
const glm::vec4 kBar{0.98f, 0.78f, 0.16f, 1.0f};
const glm::vec4 kBadge{0.20f, 0.85f, 0.45f, 1.0f};
const glm::vec4 kPanel{0.08f, 0.09f, 0.12f, 0.85f};
// The rectangles are in pixels from the top left corner with y counting down. The test samples
// fixed pixels inside them, so moving a rectangle means moving its sample points too.
const UIRect kBarRect{40.0f, 36.0f, 360.0f, 34.0f};
const UIRect kBadgeRect{1140.0f, 30.0f, 100.0f, 100.0f};
const UIRect kPanelRect{40.0f, 600.0f, 520.0f, 90.0f};

// Bytes from 0 to 255 become 0 to 1, so that pixels can be compared with the float colours above.
// Alpha is dropped.
glm::vec3 Rgb(const glm::u8vec4& p)
{
    return glm::vec3(p) / 255.0f;
}

// Each channel must match on its own and alpha is ignored. The default tolerance of 0.03 is
// between 7 and 8 steps of a byte channel.
bool IsNear(const glm::u8vec4& pixel, const glm::vec4& expected, float tolerance = 0.03f)
{
    const glm::vec3 d = glm::abs(Rgb(pixel) - glm::vec3(expected));
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

/// True when channel `channel` (0 red, 2 blue) leads the other two by a clear margin.
bool IsDominatedBy(const glm::u8vec4& pixel, int channel)
{
    const glm::vec3 c = Rgb(pixel);
    for (int i = 0; i < 3; ++i)
    {
        // The lead is relative because light changes a figure's exact colour. For example (0.6,
        // 0.3, 0.5) does not count as red, since 0.6 is less than 0.5 + 0.2.
        if (i != channel && c[channel] < c[i] + 0.2f)
        {
            return false;
        }
    }
    return true;
}

// This is the sum of the channels, from 0 to 3, and not their average, so a difference of 0.05 is
// spread over all three.
float Brightness(const glm::u8vec4& pixel)
{
    const glm::vec3 c = Rgb(pixel);
    return c.x + c.y + c.z;
}

class RenderSceneSmoke : public RenderScene, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        std::string error;
        window = CreateHiddenTestWindow(&error);
        if (!window)
        {
            GTEST_SKIP() << "no GL window: " << error;
        }
        std::unique_ptr<GlRenderBackend> backend = GlRenderBackend::Create(&error);
        ASSERT_NE(backend, nullptr) << error;
        std::shared_ptr<const TextAtlas> atlas = TextAtlas::LoadDefault(&error);
        ASSERT_NE(atlas, nullptr) << error;
        Render().UseRenderer(std::make_unique<Renderer>(std::move(backend), std::move(atlas)));
        Render().SetScreenSize(kWidth, kHeight);
        LoadScene("arena.json");
        Render().SetOverlaySource(
            [](std::vector<UiDrawCommand>& out)
            {
                UiDrawCommand bar;
                bar.rect = kBarRect;
                bar.colour = kBar;
                out.push_back(bar);
                UiDrawCommand badge;
                badge.rect = kBadgeRect;
                badge.colour = kBadge;
                badge.sprite = "circle";
                out.push_back(badge);
                UiDrawCommand panel;
                panel.rect = kPanelRect;
                panel.colour = kPanel;
                out.push_back(panel);
                UiDrawCommand label;
                label.kind = UiDrawCommand::Kind::Text;
                label.rect = kPanelRect;
                label.text = "Round 1 \xe2\x80\x94 Fight!";
                label.fontSize = 40.0f;
                label.colour = {1.0f, 1.0f, 1.0f, 1.0f};
                label.textOptions.horizontal = HorizontalAlign::Center;
                label.textOptions.vertical = VerticalAlign::Middle;
                label.textOptions.weight = FontWeight::Bold;
                out.push_back(label);
            });
        // The blue fighter raises its right arm; the red one stands at rest.
        Pose raised;
        raised.Rotation(Joint::ShoulderR) = glm::angleAxis(glm::pi<float>(), Vector3(0.0f, 0.0f, 1.0f));
        Find("Blue")->GetComponent<StickFigureRenderer>()->SetPose(raised);
    }

    // One engine step updates and draws the scene. The frame is read before Swap, because the
    // contents of the back buffer are not defined after it.
    PixelImage DrawFrame()
    {
        engine.Step();
        PixelImage image = Screenshot::CaptureFramebuffer(kWidth, kHeight);
        window->Swap();
        return image;
    }

    // The projection uses the scene's own camera, so the samples follow when the scene moves it. A
    // point that does not project records a failure and gives (0, 0), which lets the test carry on
    // and report its other checks.
    glm::ivec2 Pixel(const Vector3& world)
    {
        const auto p = Find("Main Camera")->GetComponent<Camera>()->WorldToScreenPoint(world, {kWidth, kHeight});
        EXPECT_TRUE(p.has_value());
        return p ? glm::ivec2(static_cast<int>(p->x), static_cast<int>(p->y)) : glm::ivec2(0);
    }

    std::unique_ptr<GlWindow> window;
};

TEST_P(RenderSceneSmoke, ArenaLandsWhereTheSceneDescribesIt)
{
    const int level = GetParam();
    // The level has to be set before the frame is drawn, since SetUp leaves it alone.
    QualitySettings::SetQualityLevel(level);
    const PixelImage image = DrawFrame();
    ASSERT_EQ(image.width, kWidth);
    std::string error;
    // The image is saved before the pixel checks, so it is there to look at when one of them
    // fails. The level in the name keeps the runs from overwriting each other.
    EXPECT_TRUE(Screenshot::WritePng("render_scene_q" + std::to_string(level) + ".png", image, &error)) << error;

    EXPECT_TRUE(IsNear(image.Pixel(640, 8), kSky)) << "the top of the screen is the camera's sky";
    const glm::vec3 floor = Rgb(image.Pixel(640, 712));
    EXPECT_LT(floor.x + floor.y + floor.z, Brightness(image.Pixel(640, 8)) * 0.8f) << "floor darker than the sky";
    EXPECT_GT(floor.y, floor.x) << "the floor keeps its green-grey tint";

    // The camera is turned half a turn, so the red fighter at +X stands on the left of the screen.
    const glm::ivec2 redChest = Pixel({1.2f, 1.25f, 0.0f});
    const glm::ivec2 blueChest = Pixel({-1.2f, 1.25f, 0.0f});
    EXPECT_LT(redChest.x, kWidth / 2);
    EXPECT_GT(blueChest.x, kWidth / 2);
    EXPECT_TRUE(IsDominatedBy(image.Pixel(redChest.x, redChest.y), 0)) << "red fighter's body";
    EXPECT_TRUE(IsDominatedBy(image.Pixel(blueChest.x, blueChest.y), 2)) << "blue fighter's body";
    const glm::ivec2 redHead = Pixel({1.2f, 1.68f, 0.0f});
    EXPECT_TRUE(IsDominatedBy(image.Pixel(redHead.x, redHead.y), 0)) << "red fighter's head";

    // Only the blue fighter's right arm is up: the same place above the red fighter's shoulder is sky.
    const auto blueJoints = Find("Blue")->GetComponent<StickFigureRenderer>()->JointWorldPositions();
    // The middle of the forearm is sampled, because a point at either end could fall off the limb
    // after rounding to whole pixels.
    const Vector3 raisedForearm = (blueJoints[JointIndex(Joint::ElbowR)] + blueJoints[JointIndex(Joint::HandR)]) * 0.5f;
    const glm::ivec2 raised = Pixel(raisedForearm);
    // The fighters stand at X -1.2 and 1.2, so a shift of 2.4 gives the same spot relative to the
    // red one.
    const glm::ivec2 emptyAir = Pixel(raisedForearm + Vector3(2.4f, 0.0f, 0.0f));
    EXPECT_TRUE(IsDominatedBy(image.Pixel(raised.x, raised.y), 2)) << "raised forearm";
    EXPECT_TRUE(IsNear(image.Pixel(emptyAir.x, emptyAir.y), kSky)) << "no arm above the red fighter";

    // Blob shadows darken the floor just in front of the fighter's feet (not drawn at low quality).
    const float shaded = Brightness(image.Pixel(Pixel({1.2f, 0.0f, 0.25f}).x, Pixel({1.2f, 0.0f, 0.25f}).y));
    // Both points share the same X and differ only in Z, at 0.25 near the feet and 1.3 further
    // towards the camera, clear of the shadow.
    const float open = Brightness(image.Pixel(Pixel({1.2f, 0.0f, 1.3f}).x, Pixel({1.2f, 0.0f, 1.3f}).y));
    // Of the levels this suite runs, 3 and 5 take this branch and 0 takes the other.
    if (level >= 3)
    {
        EXPECT_LT(shaded, open - 0.05f) << "blob shadow";
    }
    else
    {
        EXPECT_NEAR(shaded, open, 0.05f) << "no blob shadows at low quality";
    }

    // The additive sparks brighten something near the emitter between the fighters.
    const glm::ivec2 sparks = Pixel({0.0f, 1.3f, 0.0f});
    // The sky's red is only 0.62, so a red above 0.9 needs added light. The search takes the
    // brightest value in a square of 121 pixels a side, because the place of a single spark is not
    // known.
    float brightest = 0.0f;
    for (int y = sparks.y - 60; y <= sparks.y + 60; ++y)
    {
        for (int x = sparks.x - 60; x <= sparks.x + 60; ++x)
        {
            brightest = std::max(brightest, Rgb(image.Pixel(x, y)).x);
        }
    }
    EXPECT_GT(brightest, 0.9f) << "sparks glow over the sky";

    // The tolerance is tighter here because the bar is opaque and its colour should arrive
    // unchanged by the scene's light.
    EXPECT_TRUE(IsNear(image.Pixel(200, 52), kBar, 0.01f)) << "UI bar";
    EXPECT_TRUE(IsNear(image.Pixel(1190, 80), kBadge, 0.01f)) << "the circle sprite's middle";
    // The circle has its centre at (1190, 80) and a radius of 50. This pixel is 47 away on both
    // axes, about 66 in all, so it is outside the circle but inside the rectangle.
    EXPECT_TRUE(IsNear(image.Pixel(1143, 33), kSky)) << "the circle sprite leaves its corners clear";
    int bright = 0;
    int panel = 0;
    for (int y = static_cast<int>(kPanelRect.y); y < static_cast<int>(kPanelRect.y + kPanelRect.height); ++y)
    {
        for (int x = static_cast<int>(kPanelRect.x); x < static_cast<int>(kPanelRect.x + kPanelRect.width); ++x)
        {
            const glm::vec3 c = Rgb(image.Pixel(x, y));
            bright += c.x > 0.9f && c.y > 0.9f && c.z > 0.9f ? 1 : 0;
            // The limits allow for the panel's alpha of 0.85. Blended over the sky, its blue is
            // 0.85 * 0.12 + 0.15 * 0.95, about 0.245, which is still below 0.25.
            panel += c.x < 0.2f && c.y < 0.2f && c.z < 0.25f ? 1 : 0;
        }
    }
    // A 40 px bold line of a dozen glyphs covers a few thousand pixels; the panel shows around it.
    EXPECT_GT(bright, 1500) << "text pixels in the panel";
    EXPECT_GT(panel, bright) << "the panel is not flooded";
}

// The values fall on both sides of the blob shadow limit in the test. The generator names the
// cases Quality0, Quality3 and Quality5.
INSTANTIATE_TEST_SUITE_P(QualityLevels, RenderSceneSmoke, ::testing::Values(0, 3, 5),
                         [](const ::testing::TestParamInfo<int>& param)
                         { return "Quality" + std::to_string(param.param); });

} // namespace
} // namespace engine::test
