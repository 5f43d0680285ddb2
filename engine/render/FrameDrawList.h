#pragma once
// Everything one frame draws, as plain data: the Renderer fills it between BeginFrame and EndFrame and hands
// it to its backend. Kept as data so headless tests can inspect what a frame would draw.

#include "engine/render/RenderTypes.h"

#include <vector>

#include <glm/glm.hpp>

namespace engine
{

/// How the mesh shader treats an instance (stored in MeshInstance::shape.z).
enum class MeshShading
{
    Lit = 0,
    Unlit = 1,
    BlobShadow = 2, ///< a soft dark disc, alpha falling off from the centre of the quad
    Outline = 3,    ///< the dark edge around a stick figure's limbs
};

/// Per-instance data of the mesh pass, laid out exactly as the GL instance buffer reads it.
struct MeshInstance
{
    glm::mat4 model{1.0f};
    glm::vec4 colour{1.0f};
    /// x: scale of the mesh's own vertices (the radius for capsules), y: half length of a capsule's straight
    /// part, z: MeshShading, w: weight of the rim light (1 on fighters, 0 on props and ground).
    glm::vec4 shape{1.0f, 0.0f, 0.0f, 0.0f};
};

struct MeshDraw
{
    MeshKind kind = MeshKind::Box;
    TextureId texture = kNoTexture;
    MeshInstance instance;
    int outline = -1; ///< index in the frame's outlines of this limb's dark edge, -1 for none
};

struct ParticleInstance
{
    glm::vec4 positionSize{0.0f}; ///< xyz world position, w edge length
    glm::vec4 colour{1.0f};
};

struct ParticleBatch
{
    ParticleBlend blend = ParticleBlend::Alpha;
    int first = 0;
    int count = 0;
};

/// UI vertex in screen pixels. params: x texture mode (0 none, 1 RGBA texture, 2 glyph coverage),
/// y radial fill 0..1 (1 = whole rect), z radial origin in radians clockwise from 12 o'clock,
/// w +1 clockwise / -1 counter-clockwise.
struct UIVertex
{
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec2 local{0.0f}; ///< 0..1 across the quad, for the radial fill
    glm::vec4 colour{1.0f};
    glm::vec4 params{0.0f, 1.0f, 0.0f, 1.0f};
};

/// A run of UI vertices drawn with one sprite texture bound (glyphs read the text atlas, bound throughout).
struct UIBatch
{
    TextureId texture = kNoTexture;
    int first = 0; ///< first vertex
    int count = 0; ///< vertex count (6 per quad)
};

/// Effects chosen by the quality level.
struct FrameEffects
{
    float renderScale = 1.0f; ///< the 3D scene is drawn at this fraction of the viewport and scaled up
    int msaaSamples = 0;      ///< multisampled 3D scene when above 1
    float rimStrength = 0.0f; ///< brightens lit surfaces seen edge-on
};

struct FrameDrawList
{
    int width = 0;
    int height = 0;
    glm::vec4 clearColour{0.0f, 0.0f, 0.0f, 1.0f};
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    LightSettings light;
    FrameEffects effects;

    std::vector<MeshDraw> meshes;
    /// A limb's dark edge: the capsule frame and shape of the limb, with the outline's radius.
    std::vector<MeshInstance> outlines;
    std::vector<MeshInstance> shadows; ///< plane-mesh instances shaded as blob shadows
    std::vector<ParticleInstance> particles;
    std::vector<ParticleBatch> particleBatches;
    std::vector<UIVertex> uiVertices;
    std::vector<UIBatch> uiBatches;

    void Clear()
    {
        meshes.clear();
        outlines.clear();
        shadows.clear();
        particles.clear();
        particleBatches.clear();
        uiVertices.clear();
        uiBatches.clear();
    }
};

} // namespace engine
