#pragma once
// Draws a FrameDrawList with OpenGL ES 3.0: instanced procedural meshes with a directional light and fog,
// stick-figure limbs and their dark outlines as camera-facing shapes (GlShaderSources::kCapsuleShapeVertex),
// blob shadows, billboard particles, then the UI pass at full resolution. The 3D scene goes through an
// offscreen target when the quality level scales it down or multisamples it; round meshes and limb shapes
// are tessellated by their size on screen (MeshDetail).
// Needs the GL context that was current at Create for its whole life (owned next to the GlWindow).

#include "engine/render/GlShaderProgram.h"
#include "engine/render/GlStreamBuffer.h"
#include "engine/render/IRenderBackend.h"
#include "engine/render/MeshBuilder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace engine
{

class GlRenderBackend final : public IRenderBackend
{
public:
    /// Builds shaders and meshes in the current context; null with `error` set when that fails.
    [[nodiscard]] static std::unique_ptr<GlRenderBackend> Create(std::string* error);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    [[nodiscard]] bool IsNull() const override { return false; }
    TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) override;
    void DestroyTexture(TextureId texture) override;
    void SetTextAtlas(const TextAtlas* atlas) override;
    void Submit(const FrameDrawList& frame) override;

private:
    struct GpuMesh
    {
        unsigned int vao = 0;
        unsigned int vertexBuffer = 0;
        unsigned int indexBuffer = 0;
        int indexCount = 0;
    };
    struct SceneTarget
    {
        unsigned int framebuffer = 0;
        unsigned int colour = 0;
        unsigned int depth = 0;
        /// Single-sample copy a multisampled target resolves into: the window's own format may differ
        /// from RGBA8, and a multisample blit must not convert formats.
        unsigned int resolveFramebuffer = 0;
        unsigned int resolveColour = 0;
        int width = 0;
        int height = 0;
        int samples = 0;
    };
    struct MeshUniforms
    {
        int viewProjection = -1;
        int depthRow = -1;
        int fogRay = -1;
        int toLight = -1;
        int lightColour = -1;
        int ambient = -1;
        int fogColour = -1;
        int fogRange = -1;
        int cameraPosition = -1;
        int eye = -1;
        int rimStrength = -1;
        int texture = -1;
    };
    struct MeshProgram
    {
        std::unique_ptr<GlShaderProgram> program;
        MeshUniforms uniforms;
    };
    /// What the scene pass of one frame is drawn into and seen through.
    struct SceneView
    {
        glm::mat4 viewProjection{1.0f};
        glm::vec4 depthRow{0.0f}; ///< dot with a world point gives its depth in front of the camera
        glm::vec4 fogRay{0.0f};   ///< window position to view-ray slope (see the mesh fragment shader)
        glm::vec3 cameraPosition{0.0f};
        glm::vec4 eye{0.0f}; ///< the eye and 1, or for orthographic views the way the camera looks and 0
        int width = 0;
        int height = 0;
        bool isOffscreen = false;
        bool isMultisampled = false;
    };
    /// A mesh draw's place in the frame's instance order (see SortKey).
    struct SortedDraw
    {
        std::uint64_t key = 0;
        int index = 0;
        int level = 0;
        int outline = -1; ///< the outline drawn with this limb, when it is one
    };

    GlRenderBackend() = default;
    bool Init(std::string* error);
    /// Builds `vertexSource` and `fragmentSource`, both with `defines`, and finds the mesh uniforms.
    static bool BuildMeshProgram(MeshProgram& target, const char* name, const char* vertexSource,
                                 const char* fragmentSource, const std::string& defines, std::string* error);
    static void FindMeshUniforms(MeshProgram& target);
    void UploadMeshes();
    [[nodiscard]] static GpuMesh UploadMesh(const MeshData& data);
    void ReleaseSceneTarget();
    bool EnsureSceneTarget(int width, int height, int samples);
    [[nodiscard]] unsigned int TextureHandle(TextureId texture) const;

    void DrawScene(const FrameDrawList& frame);
    /// Binds and clears what the scene is drawn into: the offscreen target when it can be made.
    SceneView BeginScene(const FrameDrawList& frame);
    /// Hands the work so far to the rasteriser's threads when it is a software one.
    void FlushForSoftwareRasteriser() const;
    /// Orders the frame's mesh, outline and shadow instances and uploads them as one instance stream.
    void UploadInstances(const FrameDrawList& frame, const SceneView& view);
    void UseMeshProgram(const MeshProgram& mesh, const FrameDrawList& frame, const SceneView& view) const;
    void DrawMeshRuns(const FrameDrawList& frame, const SceneView& view, bool isTransparentPass);
    void DrawOutlines(const FrameDrawList& frame, const SceneView& view);
    void DrawShadows(const FrameDrawList& frame, const SceneView& view);
    /// Copies the offscreen scene (resolved when multisampled) onto the window, scaled to fill it.
    void PresentScene(const FrameDrawList& frame, const SceneView& view);
    void DrawMeshInstances(MeshKind kind, int level, int firstInstance, int count);
    void DrawInstances(const GpuMesh& mesh, int firstInstance, int count);
    /// The camera-facing capsule shape at a MeshDetail level (clamped).
    [[nodiscard]] const GpuMesh& Silhouette(int level) const;
    void DrawParticles(const FrameDrawList& frame);
    void DrawUi(const FrameDrawList& frame);

    /// Lit mesh programs by [textured][rim light]; each leaves out what it does not draw.
    std::array<std::array<MeshProgram, 2>, 2> meshPrograms;
    MeshProgram shadowProgram;
    MeshProgram outlineProgram;
    std::array<MeshProgram, 2> limbPrograms; ///< by [rim light]
    std::unique_ptr<GlShaderProgram> particleProgram;
    std::unique_ptr<GlShaderProgram> uiProgram;
    int particleViewProjection = -1;
    int particleCameraRight = -1;
    int particleCameraUp = -1;
    int uiScreenSize = -1;
    int uiTexture = -1;
    int uiGlyphs = -1;

    std::array<std::vector<GpuMesh>, kMeshKindCount> meshes; ///< by kind, then MeshDetail level
    std::vector<GpuMesh> silhouettes;                        ///< limb outlines by MeshDetail level
    GlStreamBuffer instanceStream;
    unsigned int particleVao = 0;
    unsigned int particleCornerBuffer = 0;
    GlStreamBuffer particleStream;
    unsigned int uiVao = 0;
    GlStreamBuffer uiStream;
    unsigned int whiteTexture = 0;
    unsigned int atlasTexture = 0;

    std::unordered_map<TextureId, unsigned int> textures;
    TextureId nextTexture = 1;
    SceneTarget sceneTarget;
    int defaultFramebuffer = 0;
    int maxSamples = 0;
    bool hasSceneTargetFailed = false; ///< stop retrying an offscreen target the driver refuses
    bool isSoftwareRasteriser = false; ///< the GL driver rasterises on the CPU (Mesa llvmpipe and the like)

    std::vector<SortedDraw> drawOrder;
    std::vector<SortedDraw> outlineOrder; ///< outlines not drawn with their limb
    std::vector<char> isOutlineWithLimb;
    std::vector<MeshInstance> instanceScratch;
};

} // namespace engine
