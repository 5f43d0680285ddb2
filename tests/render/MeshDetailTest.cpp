// The tessellation levels of the round meshes: every level is a closed, outward-facing surface without
// slivers, the level picked for a size on screen keeps the outline within tolerance of the true circle, and
// the size on screen is measured the way the camera projects it.

#include "engine/render/MeshDetail.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine
{
namespace
{
const glm::vec2 kShape{0.5f, 0.5f}; // radius, half length of the straight part

TEST(MeshDetail, EveryRoundLevelIsAClosedOutwardSurface)
{
    for (const MeshKind kind : {MeshKind::Capsule, MeshKind::Sphere, MeshKind::Cylinder})
    {
        for (int level = 0; level < MeshDetail::LevelCount(kind); ++level)
        {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + " level " + std::to_string(level));
            const MeshData mesh = MeshBuilder::Build(kind, level);
            ASSERT_EQ(mesh.indices.size() % 3, 0u);
            // Directed edges by position: a closed surface wound one way uses each edge once in each direction.
            std::map<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>, int> edges;
            const auto key = [&](std::uint16_t i)
            {
                const glm::vec3 p = MeshBuilder::Place(mesh.vertices[i], kShape);
                return std::make_tuple(std::round(p.x * 1e4f), std::round(p.y * 1e4f), std::round(p.z * 1e4f));
            };
            for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
            {
                const std::uint16_t i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
                const glm::vec3 a = MeshBuilder::Place(mesh.vertices[i[0]], kShape);
                const glm::vec3 b = MeshBuilder::Place(mesh.vertices[i[1]], kShape);
                const glm::vec3 c = MeshBuilder::Place(mesh.vertices[i[2]], kShape);
                const glm::vec3 normal = glm::cross(b - a, c - a);
                ASSERT_GT(glm::length(normal), 1e-6f) << "triangle " << t / 3 << " has no area";
                EXPECT_GT(glm::dot(normal, (a + b + c) / 3.0f), 0.0f) << "triangle " << t / 3 << " faces inwards";
                for (int e = 0; e < 3; ++e)
                {
                    ++edges[{key(i[e]), key(i[(e + 1) % 3])}];
                }
            }
            for (const auto& [edge, uses] : edges)
            {
                EXPECT_EQ(uses, 1) << "an edge is used twice the same way";
                const auto reverse = edges.find({edge.second, edge.first});
                EXPECT_TRUE(reverse != edges.end()) << "an edge on the border of a hole";
            }
        }
    }
}

/// How far inside the unit circle the capsule's widest ring falls between its vertices, as a fraction of the
/// radius (the deepest middle of an equator edge).
float EquatorSag(int level)
{
    const MeshData mesh = MeshBuilder::Build(MeshKind::Capsule, level);
    float nearest = 1.0f;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
    {
        for (int e = 0; e < 3; ++e)
        {
            const MeshVertex& a = mesh.vertices[mesh.indices[t + static_cast<std::size_t>(e)]];
            const MeshVertex& b = mesh.vertices[mesh.indices[t + static_cast<std::size_t>((e + 1) % 3)]];
            const bool isEquator = std::abs(a.position.y) < 1e-5f && std::abs(b.position.y) < 1e-5f;
            if (isEquator && a.capSign == b.capSign && a.position != b.position)
            {
                const glm::vec3 middle = (a.position + b.position) * 0.5f;
                nearest = std::min(nearest, glm::length(glm::vec2(middle.x, middle.z)));
            }
        }
    }
    return 1.0f - nearest;
}

TEST(MeshDetail, PickedLevelKeepsTheOutlineWithinTolerance)
{
    // From a speck to a close-up, the level picked for a radius on screen keeps the outline within tolerance
    // of the circle, and the next coarser level would not have.
    for (float radius = 0.25f; radius < 400.0f; radius *= 1.3f)
    {
        const int level = MeshDetail::LevelForRadius(radius);
        SCOPED_TRACE("radius " + std::to_string(radius) + " px, level " + std::to_string(level));
        if (level < MeshDetail::kRoundLevels - 1)
        {
            EXPECT_LE(EquatorSag(level) * radius, MeshDetail::kSilhouetteTolerancePixels + 1e-3f);
        }
        if (level > 0)
        {
            EXPECT_GT(EquatorSag(level - 1) * radius, MeshDetail::kSilhouetteTolerancePixels);
        }
    }
    EXPECT_GT(EquatorSag(0), EquatorSag(MeshDetail::kRoundLevels - 1)) << "levels get finer";
}

TEST(MeshDetail, RadiusOnScreenMatchesTheProjection)
{
    constexpr float kTargetHeight = 720.0f;
    const glm::mat4 view = Renderer::LookAtView({0.0f, 1.0f, -10.0f}, {0.0f, 1.0f, 0.0f});
    const glm::mat4 perspective = Renderer::Perspective(60.0f, 16.0f / 9.0f, 0.1f, 100.0f);
    const glm::mat4 orthographic = glm::ortho(-8.0f, 8.0f, -4.5f, 4.5f, 0.1f, 100.0f);
    const auto pixelY = [&](const glm::mat4& projection, const glm::vec3& world)
    {
        const glm::vec4 clip = projection * view * glm::vec4(world, 1.0f);
        return (clip.y / clip.w * 0.5f + 0.5f) * kTargetHeight;
    };
    for (const glm::mat4* projection : {&perspective, &orthographic})
    {
        for (const float distance : {2.0f, 10.0f, 40.0f})
        {
            // A limb of radius 0.1 lying along X at `distance` in front of the camera.
            const glm::vec3 centre(0.0f, 1.0f, distance - 10.0f);
            MeshInstance limb;
            limb.model = glm::translate(glm::mat4(1.0f), centre) *
                         glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f));
            limb.shape = {0.1f, 0.3f, 0.0f, 1.0f};
            const float expected =
                pixelY(*projection, centre + glm::vec3(0.0f, 0.1f, 0.0f)) - pixelY(*projection, centre);
            const float measured = MeshDetail::PixelRadius(MeshKind::Capsule, limb, *projection * view, kTargetHeight);
            EXPECT_NEAR(measured, expected, expected * 0.01f) << "at " << distance << " m";
        }
    }
    // The same limb pointing at the camera is as big on screen as its nearer end.
    MeshInstance pointing;
    pointing.model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.0f, -8.0f)) *
                     glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
    pointing.shape = {0.1f, 0.5f, 0.0f, 1.0f};
    const glm::vec3 nearEnd(0.0f, 1.0f, -8.5f);
    const float nearRadius = pixelY(perspective, nearEnd + glm::vec3(0.0f, 0.1f, 0.0f)) - pixelY(perspective, nearEnd);
    EXPECT_NEAR(MeshDetail::PixelRadius(MeshKind::Capsule, pointing, perspective * view, kTargetHeight), nearRadius,
                nearRadius * 0.01f);

    MeshInstance behind;
    behind.model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.0f, -12.0f));
    EXPECT_EQ(MeshDetail::LevelFor(MeshKind::Sphere, behind, perspective * view, kTargetHeight),
              MeshDetail::kRoundLevels - 1)
        << "a mesh around or behind the camera gets the finest level";
    EXPECT_EQ(MeshDetail::LevelFor(MeshKind::Box, behind, perspective * view, kTargetHeight), 0);
}

} // namespace
} // namespace engine
