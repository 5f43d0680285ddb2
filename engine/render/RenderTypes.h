#pragma once
// Small value types shared by the renderer front end, its draw lists and the backends that draw them.

#include "engine/core/DrawTypes.h"

#include <glm/glm.hpp>

namespace engine
{

/// The procedural meshes, each centred on its local origin, Y up:
/// Box 1x1x1, Capsule radius 0.5 and height 2 (Y axis), Sphere radius 0.5, Cylinder radius 0.5 and height 2,
/// Plane 1x1 in XZ facing +Y.
enum class MeshKind
{
    Box,
    Capsule,
    Sphere,
    Cylinder,
    Plane,
};
inline constexpr int kMeshKindCount = 5;

struct Material
{
    glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f}; ///< linear RGBA; alpha below 1 draws blended after opaque meshes
    TextureId texture = kNoTexture;           ///< multiplied with the colour when set
    bool isUnlit = false;                     ///< ignores the light (fog still applies)
};

/// One camera-facing particle quad.
struct Particle
{
    glm::vec3 position{0.0f};
    float size = 0.1f; ///< edge length in world units
    glm::vec4 colour{1.0f};
};

enum class ParticleBlend
{
    Alpha,
    Additive,
};

/// The light of a frame: one directional light with ambient and linear distance fog.
struct LightSettings
{
    glm::vec3 direction{-0.4f, -1.0f, 0.3f}; ///< the way the light travels (from the light into the scene)
    glm::vec3 colour{1.0f, 0.97f, 0.9f};
    glm::vec3 ambient{0.35f, 0.38f, 0.45f};
    glm::vec3 fogColour{0.7f, 0.8f, 0.9f};
    float fogStart = 30.0f; ///< metres from the camera where fog begins
    float fogEnd = 80.0f;   ///< metres from the camera where fog is total
};

} // namespace engine
