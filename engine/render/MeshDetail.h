#pragma once
// How finely the round meshes (capsule, sphere, cylinder) are tessellated, picked per instance from the size it
// has on screen: a limb a few pixels wide gets a hexagonal cross-section, a head filling a quarter of the
// screen 32 segments. Every level keeps the silhouette within kSilhouetteTolerancePixels of the true circle,
// so the choice cannot be seen; it only saves the vertex and triangle work a software rasteriser pays for.

#include "engine/render/FrameDrawList.h"
#include "engine/render/RenderTypes.h"

#include <glm/glm.hpp>

namespace engine
{

class MeshDetail
{
public:
    /// How far (pixels) a tessellated outline may fall inside the circle it stands for.
    static constexpr float kSilhouetteTolerancePixels = 0.5f;
    /// Levels of the round meshes, coarsest first; box and plane have one.
    static constexpr int kRoundLevels = 6;

    struct Tessellation
    {
        int segments = 16;          ///< around the axis
        int ringsPerHemisphere = 4; ///< from a pole to the equator (capsule and sphere)
    };

    [[nodiscard]] static int LevelCount(MeshKind kind);
    /// The tessellation of a level of a round mesh (level clamped to 0..kRoundLevels-1).
    [[nodiscard]] static Tessellation LevelTessellation(int level);
    /// The coarsest level whose silhouette stays within tolerance for a circle of `radiusPixels`.
    [[nodiscard]] static int LevelForRadius(float radiusPixels);
    /// Radius in pixels of an instance's round cross-section seen through `viewProjection` on a target
    /// `targetHeight` pixels high (at a capsule's nearer end); 0 for meshes that are not round. An instance at or
    /// behind the camera plane counts as infinitely large.
    [[nodiscard]] static float PixelRadius(MeshKind kind, const MeshInstance& instance, const glm::mat4& viewProjection,
                                           float targetHeight);
    /// The level to draw an instance at (always 0 for single-level meshes).
    [[nodiscard]] static int LevelFor(MeshKind kind, const MeshInstance& instance, const glm::mat4& viewProjection,
                                      float targetHeight);
};

} // namespace engine
