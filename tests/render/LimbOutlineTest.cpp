// The dark outline around a stick figure's limbs and head, drawn through the GLES backend and read back: every
// pixel whose view ray passes within the limb's radius of a bone shows a limb, those within the outline
// radius (and outside every limb) show the outline, and the rest the sky, whatever way the limbs point.

#include "HiddenTestWindow.h"

#include "engine/render/GlRenderBackend.h"
#include "engine/render/GlWindow.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine
{
namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kFieldOfView = 50.0f;
const glm::vec4 kSky{0.2f, 0.6f, 1.0f, 1.0f};
const glm::vec4 kLimb{0.9f, 0.9f, 0.9f, 1.0f};
const glm::vec3 kEye{0.0f, 1.1f, -3.5f};
// Pixels this close to an edge may go either way: tessellation keeps within half a pixel, and multisampling
// blends the pixels an edge crosses.
constexpr float kEdgeMarginPixels = 1.0f;
constexpr float kMultisampledEdgeMarginPixels = 1.5f;

struct Case
{
    const char* name;
    std::vector<glm::vec3> joints;
    std::vector<std::pair<int, int>> bones; ///< none: joint 0 is drawn as the figure's head
    bool isOrthographic = false;
};

const Case kCases[] = {
    {"SideOn", {{-0.6f, 1.0f, 0.0f}, {0.6f, 1.25f, 0.0f}}, {{0, 1}}},
    {"Receding", {{-0.5f, 0.7f, -1.6f}, {0.4f, 1.3f, 1.5f}}, {{0, 1}}},
    {"EndOn", {{0.1f, 1.15f, -0.6f}, {0.13f, 1.17f, 0.6f}}, {{0, 1}}},
    {"NearTheEdge", {{2.0f, 2.0f, 0.5f}, {2.4f, 1.5f, 0.2f}}, {{0, 1}}},
    {"Head", {{-0.4f, 1.3f, 0.2f}}, {}},
    // Limbs meeting at a joint show one outline around both: neither's rim is drawn over the other.
    {"BentTowardsTheCamera", {{-0.7f, 0.8f, 0.4f}, {0.0f, 1.1f, -0.4f}, {0.6f, 0.7f, 0.5f}}, {{0, 1}, {1, 2}}},
    {"OrthographicSideOn", {{-0.6f, 1.0f, 0.0f}, {0.6f, 1.25f, 0.0f}}, {{0, 1}}, true},
    {"OrthographicBent", {{-0.7f, 0.8f, 0.4f}, {0.0f, 1.1f, -0.4f}, {0.6f, 0.7f, 0.5f}}, {{0, 1}, {1, 2}}, true},
};
constexpr float kOrthographicHalfHeight = 1.6f;

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

enum class Seen
{
    Limb,
    Outline,
    Sky,
    Unclear,
};

const char* Name(Seen seen)
{
    switch (seen)
    {
    case Seen::Limb:
        return "limb";
    case Seen::Outline:
        return "outline";
    case Seen::Sky:
        return "sky";
    case Seen::Unclear:
        break;
    }
    return "something else";
}

bool IsNear(const glm::vec3& a, const glm::vec3& b, float tolerance)
{
    const glm::vec3 d = glm::abs(a - b);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

/// Shortest distance between a ray and the segment a..b, and how far along the ray it is.
std::pair<float, float> RayToSegment(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& a,
                                     const glm::vec3& b)
{
    const glm::vec3 along = b - a;
    const glm::vec3 fromA = a - origin;
    const float alongSquared = glm::dot(along, along);
    const float cosine = glm::dot(direction, along);
    const float denominator = alongSquared - cosine * cosine;
    // The squared distance from a + s * along to the ray's line is a convex quadratic in s; clamp its minimum.
    const float s =
        denominator > 1e-9f
            ? std::clamp((cosine * glm::dot(direction, fromA) - glm::dot(along, fromA)) / denominator, 0.0f, 1.0f)
            : 0.0f;
    const glm::vec3 point = a + along * s - origin;
    const float t = glm::dot(point, direction);
    return {glm::length(point - direction * t), t};
}

class LimbOutline : public ::testing::TestWithParam<std::tuple<Case, int>>
{
protected:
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
        renderer = std::make_unique<Renderer>(std::move(backend));
        renderer->SetQuality(std::get<1>(GetParam()));
    }

    std::unique_ptr<GlWindow> window;
    std::unique_ptr<Renderer> renderer;
};

TEST_P(LimbOutline, CoversTheRimAroundTheLimbSeenFromAnyAngle)
{
    const Case& c = std::get<0>(GetParam());
    const glm::mat4 view = Renderer::LookAtView(kEye, {0.0f, 1.1f, 0.0f});
    const float aspect = static_cast<float>(kWidth) / kHeight;
    const float h = kOrthographicHalfHeight;
    const glm::mat4 projection = c.isOrthographic ? glm::ortho(-h * aspect, h * aspect, -h, h, 0.1f, 100.0f)
                                                  : Renderer::Perspective(kFieldOfView, aspect, 0.1f, 100.0f);
    renderer->BeginFrame(kWidth, kHeight, kSky);
    renderer->SetCamera(view, projection);
    // Bright ambient light keeps every side of the limb far from the outline's dark; no fog.
    renderer->SetLight({0.3f, -1.0f, 0.4f}, {0.3f, 0.3f, 0.3f}, {0.75f, 0.75f, 0.75f}, glm::vec3(kSky), 500.0f, 900.0f);
    const bool isHead = c.bones.empty();
    renderer->DrawStickFigure(c.joints, c.bones, isHead ? 0 : -1, kLimb, 0.12f, 0.25f);
    renderer->EndFrame();
    const PixelImage image = Screenshot::CaptureFramebuffer(kWidth, kHeight);
    window->Swap();

    // The sizes come from what was drawn: each limb and its outline share the bone's frame.
    const FrameDrawList& frame = renderer->Frame();
    const std::size_t limbs = std::max<std::size_t>(c.bones.size(), 1);
    ASSERT_EQ(frame.meshes.size(), limbs);
    ASSERT_EQ(frame.outlines.size(), limbs);
    const float limbRadius = frame.meshes[0].instance.shape.x;
    const float outlineRadius = frame.outlines[0].shape.x;
    ASSERT_GT(outlineRadius, limbRadius);
    const glm::vec3 outlineColour = glm::vec3(frame.outlines[0].colour);

    const glm::mat4 toWorld = glm::inverse(projection * view);
    const float edgeMargin = std::get<1>(GetParam()) >= 5 ? kMultisampledEdgeMarginPixels : kEdgeMarginPixels;
    const float pixelsPerUnitAtOne = static_cast<float>(kHeight) * 0.5f / std::tan(glm::radians(kFieldOfView) * 0.5f);
    int counted[3] = {0, 0, 0};
    int wrong = 0;
    std::string firstWrong;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const glm::vec2 ndc{(static_cast<float>(x) + 0.5f) / kWidth * 2.0f - 1.0f,
                                1.0f - (static_cast<float>(y) + 0.5f) / kHeight * 2.0f};
            const glm::vec4 nearPoint = toWorld * glm::vec4(ndc, -1.0f, 1.0f);
            const glm::vec4 farPoint = toWorld * glm::vec4(ndc, 1.0f, 1.0f);
            const glm::vec3 origin = glm::vec3(nearPoint) / nearPoint.w;
            const glm::vec3 direction = glm::normalize(glm::vec3(farPoint) / farPoint.w - origin);
            float distance = std::numeric_limits<float>::max();
            float along = 0.0f;
            for (const MeshInstance& outline : frame.outlines)
            {
                const glm::vec3 centre(outline.model[3]);
                const glm::vec3 axis = glm::vec3(outline.model[1]) * outline.shape.y;
                const auto [toBone, alongRay] = RayToSegment(origin, direction, centre - axis, centre + axis);
                if (toBone < distance)
                {
                    distance = toBone;
                    along = alongRay;
                }
            }
            const float metresPerPixel =
                c.isOrthographic ? 2.0f * kOrthographicHalfHeight / kHeight : along / pixelsPerUnitAtOne;
            const float margin = edgeMargin * metresPerPixel;
            Seen expected = Seen::Unclear;
            if (distance < limbRadius - margin)
            {
                expected = Seen::Limb;
            }
            else if (distance > limbRadius + margin && distance < outlineRadius - margin)
            {
                expected = Seen::Outline;
            }
            else if (distance > outlineRadius + margin)
            {
                expected = Seen::Sky;
            }
            if (expected == Seen::Unclear)
            {
                continue;
            }
            const glm::vec3 pixel = glm::vec3(image.Pixel(x, y)) / 255.0f;
            Seen seen = Seen::Unclear;
            if (IsNear(pixel, glm::vec3(kSky), 0.02f))
            {
                seen = Seen::Sky;
            }
            else if (IsNear(pixel, outlineColour, 0.02f))
            {
                seen = Seen::Outline;
            }
            else if (std::min({pixel.x, pixel.y, pixel.z}) > 0.5f)
            {
                seen = Seen::Limb;
            }
            ++counted[static_cast<int>(expected)];
            if (seen != expected)
            {
                if (wrong++ == 0)
                {
                    firstWrong = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + Name(seen) +
                                 " where the " + Name(expected) + " belongs";
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << firstWrong;
    // The outline is a few pixels wide at the least, so every case checks a real rim.
    EXPECT_GT(counted[static_cast<int>(Seen::Limb)], 500);
    EXPECT_GT(counted[static_cast<int>(Seen::Outline)], 300);
}

// Quality 3 draws each limb and its outline as one shape; multisampled quality 5 draws them apart.
INSTANTIATE_TEST_SUITE_P(Views, LimbOutline, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(3, 5)),
                         [](const ::testing::TestParamInfo<std::tuple<Case, int>>& param) {
                             return std::string(std::get<0>(param.param).name) + "Quality" +
                                    std::to_string(std::get<1>(param.param));
                         });

} // namespace
} // namespace engine
