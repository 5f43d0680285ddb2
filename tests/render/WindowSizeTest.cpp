// Frames follow the window's size: a scene and a corner-anchored UI drawn through the GLES backend fill the
// whole framebuffer at 4:3, after a resize to 21:9, and in a full-screen window, at a scaled and an unscaled
// quality level. Each corner of the UI and two boxes of the 3D scene are looked for where they belong at the
// size the frame was drawn at.

#include "RenderTestScene.h"

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/GlWindow.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"

#include <SDL.h>

#include <string>

namespace engine::test
{
namespace
{
const glm::vec4 kSky{0.62f, 0.80f, 0.95f, 1.0f};
const glm::vec4 kRed{0.90f, 0.15f, 0.15f, 1.0f};
const glm::vec4 kBlue{0.15f, 0.30f, 0.90f, 1.0f};
// One colour per UI corner: top-left, top-right, bottom-left, bottom-right.
const glm::vec4 kCornerColours[4] = {
    {1.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.0f, 1.0f}};
// World points that land near the top-right and bottom-left of any landscape frame.
const Vector3 kRedBox{-3.0f, 3.2f, 6.0f};
const Vector3 kBlueBox{2.4f, 0.4f, 3.0f};

Json ColourJson(const glm::vec4& c)
{
    return Json::array({c.x, c.y, c.z, c.w});
}

Json Corner(const std::string& name, float anchorX, float anchorY, const glm::vec4& colour)
{
    return {{"name", name},
            {"components",
             {{{"type", "RectTransform"},
               {"anchorMin", {anchorX, anchorY}},
               {"anchorMax", {anchorX, anchorY}},
               {"pivot", {anchorX, anchorY}},
               {"sizeDelta", {48, 48}}},
              {{"type", "Image"}, {"color", ColourJson(colour)}}}}};
}

Json UnlitBox(const std::string& name, const Vector3& at, const glm::vec4& colour)
{
    return {
        {"name", name},
        {"position", {at.x, at.y, at.z}},
        {"components", {{{"type", "MeshRenderer"}, {"mesh", "Box"}, {"color", ColourJson(colour)}, {"unlit", true}}}}};
}

Json SizeScene()
{
    Json canvas = {{"name", "UI"},
                   {"components",
                    {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                     {{"type", "Canvas"}}}},
                   {"children",
                    {Corner("TopLeft", 0, 1, kCornerColours[0]), Corner("TopRight", 1, 1, kCornerColours[1]),
                     Corner("BottomLeft", 0, 0, kCornerColours[2]), Corner("BottomRight", 1, 0, kCornerColours[3])}}};
    return {
        {"objects",
         {{{"name", "Main Camera"},
           {"tag", "MainCamera"},
           {"position", {0.0, 1.6, -4.0}},
           {"components", {{{"type", "Camera"}, {"fieldOfView", 50.0}, {"backgroundColor", ColourJson(kSky)}}}}},
          {{"name", "Look"}, {"components", {{{"type", "RenderSettings"}, {"fogStart", 100.0}, {"fogEnd", 200.0}}}}},
          UnlitBox("Red", kRedBox, kRed),
          UnlitBox("Blue", kBlueBox, kBlue),
          canvas}}};
}

glm::vec3 Rgb(const glm::u8vec4& p)
{
    return glm::vec3(p) / 255.0f;
}

bool IsNear(const glm::u8vec4& pixel, const glm::vec4& expected)
{
    const glm::vec3 d = glm::abs(Rgb(pixel) - glm::vec3(expected));
    constexpr float kTolerance = 0.02f;
    return d.x <= kTolerance && d.y <= kTolerance && d.z <= kTolerance;
}

class WindowSize : public RenderScene, public ::testing::WithParamInterface<int>
{
protected:
    void TearDown() override
    {
        engine.GetSystem<RenderSystem>()->UseRenderer(nullptr); // GL objects go while the context exists
        window.reset();
        Screen::Reset();
    }

    /// Opens the window and gives the render system a GL renderer in it; false (test skipped) without a display.
    bool Open(const WindowSettings& settings)
    {
        std::string error;
        window = GlWindow::Create(settings, &error);
        if (!window)
        {
            return false;
        }
        std::unique_ptr<GlRenderBackend> backend = GlRenderBackend::Create(&error);
        EXPECT_NE(backend, nullptr) << error;
        Render().UseRenderer(std::make_unique<Renderer>(std::move(backend)));
        std::string loadError;
        EXPECT_TRUE(engine.LoadSceneJson(SizeScene(), "window_size.json", &loadError)) << loadError;
        QualitySettings::SetQualityLevel(GetParam());
        return true;
    }

    /// Draws a frame at the window's drawable size, as the app loop does, and checks that it fills it.
    void ExpectFrameFillsWindow(const std::string& label)
    {
        SDL_PumpEvents();
        const glm::ivec2 size = window->DrawableSize();
        Screen::SetSize(size.x, size.y);
        engine.Step();
        const PixelImage image = Screenshot::CaptureFramebuffer(size.x, size.y);
        window->Swap();
        ASSERT_EQ(image.width, size.x) << label;
        ASSERT_EQ(image.height, size.y) << label;

        const int inset = 6; // pixels inside each corner widget
        const glm::ivec2 corners[4] = {{inset, inset},
                                       {size.x - 1 - inset, inset},
                                       {inset, size.y - 1 - inset},
                                       {size.x - 1 - inset, size.y - 1 - inset}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_TRUE(IsNear(image.Pixel(corners[i].x, corners[i].y), kCornerColours[i]))
                << label << ": UI corner " << i << " at " << corners[i].x << "," << corners[i].y;
        }
        const auto* camera = Find("Main Camera")->GetComponent<Camera>();
        const struct
        {
            Vector3 world;
            glm::vec4 colour;
            const char* what;
        } boxes[] = {{kRedBox, kRed, "red box"}, {kBlueBox, kBlue, "blue box"}};
        for (const auto& box : boxes)
        {
            const auto p = camera->WorldToScreenPoint(box.world, {size.x, size.y});
            ASSERT_TRUE(p.has_value()) << label << ": " << box.what;
            const glm::ivec2 pixel(static_cast<int>(p->x), static_cast<int>(p->y));
            ASSERT_TRUE(pixel.x >= 0 && pixel.y >= 0 && pixel.x < size.x && pixel.y < size.y) << label;
            EXPECT_TRUE(IsNear(image.Pixel(pixel.x, pixel.y), box.colour))
                << label << ": " << box.what << " at " << pixel.x << "," << pixel.y;
        }
        EXPECT_TRUE(IsNear(image.Pixel(size.x / 2, inset), kSky)) << label << ": sky along the top edge";
    }

    std::unique_ptr<GlWindow> window;
};

TEST_P(WindowSize, FrameFollowsTheWindowThroughAResize)
{
    WindowSettings settings;
    settings.width = 1024;
    settings.height = 768;
    settings.isHidden = true;
    settings.hasVsync = false;
    if (!Open(settings))
    {
        GTEST_SKIP() << "no GL window";
    }
    ExpectFrameFillsWindow("4:3 window");
    window->Resize(2520, 1080);
    ExpectFrameFillsWindow("after a resize to 21:9");
}

TEST_P(WindowSize, FullScreenWindowCoversTheDisplay)
{
    WindowSettings settings;
    settings.width = 800; // a full-screen window ignores the windowed size
    settings.height = 600;
    settings.isFullscreen = true;
    settings.hasVsync = false;
    if (!Open(settings))
    {
        GTEST_SKIP() << "no GL window";
    }
    ExpectFrameFillsWindow("full screen");
}

INSTANTIATE_TEST_SUITE_P(QualityLevels, WindowSize, ::testing::Values(0, 3),
                         [](const ::testing::TestParamInfo<int>& param)
                         { return "Quality" + std::to_string(param.param); });

} // namespace
} // namespace engine::test
