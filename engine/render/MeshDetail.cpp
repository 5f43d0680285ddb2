#include "engine/render/MeshDetail.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

namespace engine
{
namespace
{
// Segments double roughly every two levels; rings follow at a quarter of the segments, so the profile of a
// hemisphere is as fine as its cross-section.
constexpr std::array<MeshDetail::Tessellation, MeshDetail::kRoundLevels> kLevels = {{
    {6, 2},
    {8, 2},
    {12, 3},
    {16, 4},
    {24, 6},
    {32, 8},
}};

bool IsRound(MeshKind kind)
{
    return kind == MeshKind::Capsule || kind == MeshKind::Sphere || kind == MeshKind::Cylinder;
}

/// How far inside the circle the middle of a polygon edge lies, as a fraction of the radius.
float SagFraction(int segments)
{
    return 1.0f - std::cos(glm::pi<float>() / static_cast<float>(segments));
}
} // namespace

int MeshDetail::LevelCount(MeshKind kind)
{
    return IsRound(kind) ? kRoundLevels : 1;
}

MeshDetail::Tessellation MeshDetail::LevelTessellation(int level)
{
    return kLevels[static_cast<std::size_t>(std::clamp(level, 0, kRoundLevels - 1))];
}

int MeshDetail::LevelForRadius(float radiusPixels)
{
    for (int level = 0; level < kRoundLevels - 1; ++level)
    {
        if (radiusPixels * SagFraction(kLevels[static_cast<std::size_t>(level)].segments) <= kSilhouetteTolerancePixels)
        {
            return level;
        }
    }
    return kRoundLevels - 1;
}

float MeshDetail::PixelRadius(MeshKind kind, const MeshInstance& instance, const glm::mat4& viewProjection,
                              float targetHeight)
{
    if (!IsRound(kind))
    {
        return 0.0f;
    }
    const glm::mat4& model = instance.model;
    const float across = std::max(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[2])));
    // The capsule and sphere meshes are unit directions scaled by shape.x; the cylinder's rim sits at 0.5.
    float radius = instance.shape.x * across;
    if (kind == MeshKind::Sphere)
    {
        radius = instance.shape.x * std::max(across, glm::length(glm::vec3(model[1])));
    }
    else if (kind == MeshKind::Cylinder)
    {
        radius *= 0.5f;
    }
    const glm::vec4 centre = model[3];
    const glm::vec4 clipW(viewProjection[0][3], viewProjection[1][3], viewProjection[2][3], viewProjection[3][3]);
    float w = glm::dot(clipW, centre);
    if (kind == MeshKind::Capsule)
    {
        // The end nearer the camera looks biggest; a limb pointing at the camera is mostly that end.
        w -= std::abs(glm::dot(clipW, model[1] * instance.shape.y));
    }
    // The height of one world unit in clip space is the length of the projection's Y row (the view is rigid).
    const float unitHeight = glm::length(glm::vec3(viewProjection[0][1], viewProjection[1][1], viewProjection[2][1]));
    constexpr float kNearestW = 1e-4f;
    if (w <= kNearestW)
    {
        return std::numeric_limits<float>::infinity();
    }
    return radius * unitHeight * targetHeight * 0.5f / w;
}

int MeshDetail::LevelFor(MeshKind kind, const MeshInstance& instance, const glm::mat4& viewProjection,
                         float targetHeight)
{
    if (!IsRound(kind))
    {
        return 0;
    }
    return LevelForRadius(PixelRadius(kind, instance, viewProjection, targetHeight));
}

} // namespace engine
