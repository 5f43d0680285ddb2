// Draws a small arena through the GLES backend under a real (virtual) display, reads the frame back and
// checks what landed where: sky, floor, the two fighters, the UI quad, the radial fill and the text.

#include "HiddenTestWindow.h"

#include "engine/render/GlRenderBackend.h"
#include "engine/render/GlWindow.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace engine
{
namespace
{
// Each test opens a window, then creates a backend and a renderer, draws one frame and samples
// single pixels of the captured image. Points in the 3D scene are found by projecting world
// positions with the same matrices the renderer receives, so they follow the camera; UI samples
// are fixed pixels, so moving a rectangle below means moving its samples too. Sky and UI colours
// are matched within a small tolerance, while the lit floor and fighters get looser checks of
// brightness or dominant channel.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
const glm::vec4 kSky{0.62f, 0.80f, 0.95f, 1.0f};
const glm::vec4 kFloor{0.30f, 0.36f, 0.33f, 1.0f};
const glm::vec4 kRed{0.90f, 0.22f, 0.18f, 1.0f};
const glm::vec4 kBlue{0.18f, 0.42f, 0.92f, 1.0f};
const glm::vec4 kPanel{0.08f, 0.09f, 0.12f, 0.85f};
const glm::vec4 kBar{0.98f, 0.78f, 0.16f, 1.0f};
const glm::vec4 kRadial{0.95f, 0.30f, 0.55f, 1.0f};
const UIRect kBarRect{40.0f, 36.0f, 360.0f, 34.0f};
const UIRect kRadialRect{1140.0f, 30.0f, 100.0f, 100.0f};
const UIRect kTextRect{40.0f, 600.0f, 520.0f, 90.0f};

// Joints of the stick skeleton used here.
enum Joint
{
    // These values index the vector built by Pose and the pairs in kBones, so a new joint also
    // needs a larger vector there.
    Pelvis,
    Neck,
    Head,
    LeftElbow,
    LeftHand,
    RightElbow,
    RightHand,
    LeftKnee,
    LeftFoot,
    RightKnee,
    RightFoot,
};
// Ten bones join the eleven joints into one tree rooted at Pelvis. There are no shoulder or hip
// joints: both arms start at Neck and both legs at Pelvis.
const std::vector<std::pair<int, int>> kBones = {
    {Pelvis, Neck},          {Neck, Head},       {Neck, LeftElbow},    {LeftElbow, LeftHand}, {Neck, RightElbow},
    {RightElbow, RightHand}, {Pelvis, LeftKnee}, {LeftKnee, LeftFoot}, {Pelvis, RightKnee},   {RightKnee, RightFoot},
};

// Shifts the whole figure along X by `x`. The flag changes the right elbow and hand alone, lifting
// the hand from y 1.00 to 2.12, so two poses can be compared at the same offset.
std::vector<glm::vec3> Pose(float x, bool isRightArmRaised)
{
    std::vector<glm::vec3> j(11);
    j[Pelvis] = {x, 0.98f, 0.0f};
    j[Neck] = {x, 1.55f, 0.0f};
    j[Head] = {x, 1.80f, 0.0f};
    j[LeftElbow] = {x - 0.24f, 1.28f, 0.0f};
    j[LeftHand] = {x - 0.30f, 1.00f, 0.05f};
    j[RightElbow] = isRightArmRaised ? glm::vec3(x + 0.26f, 1.80f, 0.0f) : glm::vec3(x + 0.24f, 1.28f, 0.0f);
    j[RightHand] = isRightArmRaised ? glm::vec3(x + 0.32f, 2.12f, 0.0f) : glm::vec3(x + 0.30f, 1.00f, 0.05f);
    j[LeftKnee] = {x - 0.12f, 0.50f, 0.04f};
    j[LeftFoot] = {x - 0.16f, 0.05f, 0.0f};
    j[RightKnee] = {x + 0.12f, 0.50f, 0.04f};
    j[RightFoot] = {x + 0.16f, 0.05f, 0.0f};
    return j;
}

struct Camera
{
    glm::mat4 view = Renderer::LookAtView({0.0f, 1.9f, -6.5f}, {0.0f, 1.1f, 0.0f});
    // The cast keeps the aspect ratio fractional; integer division of 1280 by 720 would give 1.
    glm::mat4 projection = Renderer::Perspective(50.0f, static_cast<float>(kWidth) / kHeight, 0.1f, 200.0f);

    /// Pixel (from the top-left) where a world point lands.
    [[nodiscard]] glm::ivec2 Project(const glm::vec3& world) const
    {
        const glm::vec4 clip = projection * view * glm::vec4(world, 1.0f);
        // The perspective divide needs a point in front of the camera, where w is positive.
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // NDC y points up and pixel rows count down, hence the flipped sign: NDC (0, 0) gives
        // (640, 360) and y = 1 gives row 0. Nothing is clamped, so an off-screen point yields a
        // pixel outside the image.
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth), static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight)};
    }
};

glm::vec3 Rgb(const glm::u8vec4& p)
{
    return glm::vec3(p) / 255.0f;
}

// Compares channel by channel and ignores alpha. The default 0.03 is about 7 of 255 steps, and
// 0.01 is about 2.
bool IsNear(const glm::u8vec4& pixel, const glm::vec4& expected, float tolerance = 0.03f)
{
    const glm::vec3 d = glm::abs(Rgb(pixel) - glm::vec3(expected));
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

/// True when the pixel's hue is dominated by the channel `channel` (0 red, 2 blue) by a clear margin.
bool IsDominatedBy(const glm::u8vec4& pixel, int channel)
{
    const glm::vec3 c = Rgb(pixel);
    for (int i = 0; i < 3; ++i)
    {
        // The 0.2 margin is an absolute difference, so shading may darken a colour only so far:
        // kRed leads by 0.90 - 0.22 = 0.68 and still passes at a third of its brightness (0.23).
        if (i != channel && c[channel] < c[i] + 0.2f)
        {
            return false;
        }
    }
    return true;
}

class RenderSmoke : public ::testing::TestWithParam<int>
{
protected:
    // A missing display skips the test, but once a window exists a missing backend or atlas fails
    // it. GL calls need a current context, so the window has to come before the backend.
    void SetUp() override
    {
        std::string error;
        window = test::CreateHiddenTestWindow(&error);
        if (!window)
        {
            GTEST_SKIP() << "no GL window: " << error;
        }
        std::unique_ptr<GlRenderBackend> backend = GlRenderBackend::Create(&error);
        ASSERT_NE(backend, nullptr) << error;
        std::unique_ptr<TextAtlas> atlas = TextAtlas::LoadDefault(&error);
        ASSERT_NE(atlas, nullptr) << error;
        renderer = std::make_unique<Renderer>(std::move(backend), std::move(atlas));
    }

    // Returns the frame's pixels so the test can check them after the buffers have been swapped.
    PixelImage DrawArena(int quality)
    {
        renderer->SetQuality(quality);
        renderer->BeginFrame(kWidth, kHeight, kSky);
        renderer->SetCamera(camera.view, camera.projection);
        renderer->SetLight({-0.35f, -1.0f, 0.45f}, {1.0f, 0.96f, 0.88f}, {0.36f, 0.40f, 0.48f}, glm::vec3(kSky), 18.0f,
                           70.0f);
        renderer->DrawMesh(MeshKind::Plane, glm::scale(glm::mat4(1.0f), glm::vec3(60.0f, 1.0f, 60.0f)), {kFloor});
        // Each box's centre height is half its size in Y (0.6 for 1.2, 0.9 for 1.8, 0.35 for 0.7),
        // which stands a unit cube centred on its origin on the floor at y = 0.
        const struct
        {
            glm::vec3 position;
            glm::vec3 size;
            glm::vec4 colour;
        } props[] = {
            {{-3.4f, 0.6f, 3.0f}, {1.2f, 1.2f, 1.2f}, {0.62f, 0.46f, 0.30f, 1.0f}},
            {{3.6f, 0.9f, 5.0f}, {1.8f, 1.8f, 1.8f}, {0.55f, 0.55f, 0.58f, 1.0f}},
            {{-1.0f, 0.35f, 7.0f}, {2.4f, 0.7f, 0.9f}, {0.50f, 0.38f, 0.26f, 1.0f}},
        };
        for (const auto& prop : props)
        {
            // The scale applies first and the translation second; the other way round, the size
            // would also multiply the position.
            renderer->DrawMesh(MeshKind::Box, glm::scale(glm::translate(glm::mat4(1.0f), prop.position), prop.size),
                               {prop.colour});
            renderer->DrawBlobShadow({prop.position.x, 0.0f, prop.position.z}, prop.size.x * 0.8f, 0.35f);
        }
        // The camera looks down +Z with +X on the right, so the red fighter at -X stands on the left.
        renderer->DrawStickFigure(Pose(-1.1f, false), kBones, Head, kRed, 0.06f, 0.17f);
        renderer->DrawStickFigure(Pose(1.1f, true), kBones, Head, kBlue, 0.06f, 0.17f);
        renderer->DrawBlobShadow({-1.1f, 0.0f, 0.0f}, 0.45f, 0.5f);
        renderer->DrawBlobShadow({1.1f, 0.0f, 0.0f}, 0.45f, 0.5f);

        renderer->DrawUIQuad(kBarRect, kBar);
        renderer->DrawUIRadial(kRadialRect, kRadial, 0.25f, 0.0f, true);
        // Goes before the text that shares its rectangle, so the glyphs land on top of the panel.
        renderer->DrawUIQuad(kTextRect, kPanel);
        TextOptions options;
        options.vertical = VerticalAlign::Middle;
        options.horizontal = HorizontalAlign::Center;
        options.weight = FontWeight::Bold;
        renderer->DrawUIText("Round 1 \xe2\x80\x94 Fight!", kTextRect, 40.0f, {1.0f, 1.0f, 1.0f, 1.0f}, options);
        renderer->DrawUIText("Crème brûlée ×3", {900.0f, 660.0f, 360.0f, 40.0f}, 22.0f, {0.1f, 0.1f, 0.12f, 1.0f});
        renderer->EndFrame();
        // Read back before Swap, because a back buffer's contents are undefined once it has been
        // swapped.
        PixelImage image = Screenshot::CaptureFramebuffer(kWidth, kHeight);
        window->Swap();
        return image;
    }

    // Members are destroyed in reverse order, so the renderer and the backend it owns go while the
    // window still exists.
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<Renderer> renderer;
    Camera camera;
};

TEST_P(RenderSmoke, ArenaLandsInTheExpectedScreenRegions)
{
    const int quality = GetParam();
    const PixelImage image = DrawArena(quality);
    // These stop the test before any pixel is read from an image of the wrong size.
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    // The level is part of the name so the three runs don't overwrite each other's picture.
    const std::string png = "render_smoke_q" + std::to_string(quality) + ".png";
    std::string error;
    EXPECT_TRUE(Screenshot::WritePng(png, image, &error)) << error;

    EXPECT_TRUE(IsNear(image.Pixel(640, 8), kSky)) << "the top of the screen is sky";
    const glm::vec3 floor = Rgb(image.Pixel(640, 712));
    // Lighting changes the floor's exact colour, so its channel sum is compared instead: the sky
    // adds up to 2.37, which puts the limit at 1.896, and unlit kFloor adds up to 0.99.
    EXPECT_LT(floor.x + floor.y + floor.z, (kSky.x + kSky.y + kSky.z) * 0.8f) << "the floor is darker than the sky";
    EXPECT_GT(floor.y, floor.x) << "the floor keeps its green-grey tint";

    // Height 1.3 lies on the bone from Pelvis (0.98) to Neck (1.55), so the sample hits the torso.
    const glm::ivec2 redChest = camera.Project({-1.1f, 1.3f, 0.0f});
    const glm::ivec2 blueChest = camera.Project({1.1f, 1.3f, 0.0f});
    EXPECT_LT(redChest.x, kWidth / 2) << "the fighter at -X appears on the left";
    EXPECT_TRUE(IsDominatedBy(image.Pixel(redChest.x, redChest.y), 0)) << "red fighter's body";
    EXPECT_TRUE(IsDominatedBy(image.Pixel(blueChest.x, blueChest.y), 2)) << "blue fighter's body";
    const glm::ivec2 redHead = camera.Project({-1.1f, 1.8f, 0.0f});
    EXPECT_TRUE(IsDominatedBy(image.Pixel(redHead.x, redHead.y), 0)) << "red fighter's head";

    // Only the blue fighter raises its arm: its hand is drawn above the shoulders, the red one's is not.
    const glm::ivec2 raisedHand = camera.Project({1.1f + 0.32f, 2.08f, 0.0f});
    // Same offset from the red fighter, whose hand hangs at y 1.00. The point is above the 1.9 eye
    // height, so the line of sight rises past the props, whose tops reach 1.8, and ends in the
    // sky.
    const glm::ivec2 emptyAir = camera.Project({-1.1f + 0.32f, 2.08f, 0.0f});
    EXPECT_TRUE(IsDominatedBy(image.Pixel(raisedHand.x, raisedHand.y), 2)) << "raised hand";
    EXPECT_TRUE(IsNear(image.Pixel(emptyAir.x, emptyAir.y), kSky)) << "no arm above the red fighter";

    EXPECT_TRUE(IsNear(image.Pixel(200, 52), kBar, 0.01f)) << "UI bar";
    // The rectangle's centre is (1190, 80). This sample is 25 pixels right and 25 up, inside the
    // filled quarter; the next two mirror it to the lower left and upper left.
    EXPECT_TRUE(IsNear(image.Pixel(1215, 55), kRadial, 0.01f)) << "radial quarter from 12 to 3 o'clock";
    EXPECT_TRUE(IsNear(image.Pixel(1165, 105), kSky)) << "radial leaves the other quarters empty";
    EXPECT_TRUE(IsNear(image.Pixel(1165, 55), kSky)) << "radial does not sweep counter-clockwise";

    int bright = 0;
    int panel = 0;
    for (int y = static_cast<int>(kTextRect.y); y < static_cast<int>(kTextRect.y + kTextRect.height); ++y)
    {
        for (int x = static_cast<int>(kTextRect.x); x < static_cast<int>(kTextRect.x + kTextRect.width); ++x)
        {
            const glm::vec3 c = Rgb(image.Pixel(x, y));
            // Blended glyph edges may fall in neither count, so the two totals need not add up to
            // the rectangle's 46800 pixels.
            bright += c.x > 0.9f && c.y > 0.9f && c.z > 0.9f ? 1 : 0;
            // The panel is 85% opaque, so the limits leave room for what shows through: over unlit
            // kFloor its red is 0.08 * 0.85 + 0.30 * 0.15 = 0.113.
            panel += c.x < 0.2f && c.y < 0.2f && c.z < 0.25f ? 1 : 0;
        }
    }
    // A 40 px bold line of a dozen glyphs covers a few thousand pixels; the panel shows around it.
    EXPECT_GT(bright, 1500) << "text pixels in the panel";
    EXPECT_GT(panel, bright) << "the panel is not flooded";
}

// GoogleTest allows only letters, digits and underscores in these suffixes, and they must be
// unique, as in "Quality3".
INSTANTIATE_TEST_SUITE_P(QualityLevels, RenderSmoke, ::testing::Values(0, 3, 5),
                         [](const ::testing::TestParamInfo<int>& param)
                         { return "Quality" + std::to_string(param.param); });

TEST(RenderSmokeFader, FullFaderCoversSceneAndUi)
{
    std::string error;
    WindowSettings settings;
    settings.isHidden = true;
    settings.hasVsync = false;
    std::unique_ptr<GlWindow> window = GlWindow::Create(settings, &error);
    if (!window)
    {
        GTEST_SKIP() << "no GL window: " << error;
    }
    std::unique_ptr<GlRenderBackend> backend = GlRenderBackend::Create(&error);
    ASSERT_NE(backend, nullptr) << error;
    // No text atlas is passed, as this frame draws no text.
    Renderer renderer(std::move(backend));
    renderer.BeginFrame(kWidth, kHeight, kSky);
    renderer.DrawUIQuad({0.0f, 0.0f, 200.0f, 200.0f}, kBar);
    renderer.DrawFader(1.0f, {0.0f, 0.0f, 0.0f});
    renderer.EndFrame();
    const PixelImage image = Screenshot::CaptureFramebuffer(kWidth, kHeight);
    // The first sample lies inside the 200 by 200 quad and the second on bare sky, so the fader
    // has to cover both UI and background.
    EXPECT_TRUE(IsNear(image.Pixel(100, 100), {0.0f, 0.0f, 0.0f, 1.0f}, 0.01f));
    EXPECT_TRUE(IsNear(image.Pixel(900, 500), {0.0f, 0.0f, 0.0f, 1.0f}, 0.01f));
}

} // namespace
} // namespace engine
