#pragma once
// The immediate-mode front end of drawing: between BeginFrame and EndFrame callers add meshes, stick figures,
// shadows, particles and UI elements; EndFrame hands the frame's draw list to the backend (GL, or the null
// backend of headless runs, where every draw is dropped but text measurement still works).
// Owned by the app next to its window; one per GL context.

#include "engine/render/FrameDrawList.h"
#include "engine/render/IRenderBackend.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TextAtlas.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine
{

class Renderer
{
public:
    /// Takes the backend and the fonts (read-only, so renderers may share them); `text` may be null (text
    /// draws are then skipped).
    explicit Renderer(std::unique_ptr<IRenderBackend> backend, std::shared_ptr<const TextAtlas> text = nullptr);
    /// A renderer over the null backend with the default fonts, baked once per process and shared (logs an
    /// error once when they cannot be read).
    [[nodiscard]] static std::unique_ptr<Renderer> CreateHeadless();

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    [[nodiscard]] bool IsHeadless() const { return backend->IsNull(); }
    /// Null when the fonts could not be loaded.
    [[nodiscard]] const TextAtlas* Text() const { return text.get(); }
    /// The draw list of the frame being built, or of the last one submitted.
    [[nodiscard]] const FrameDrawList& Frame() const { return frame; }

    /// Quality level 0..5: below 3 draws the scene at 0.75 scale with no blob shadows and half the particles;
    /// 3 and 4 draw at full scale with blob shadows; 5 adds 4x multisampling and a rim light.
    void SetQuality(int level);
    [[nodiscard]] int Quality() const { return quality; }

    [[nodiscard]] TextureId CreateTexture(int width, int height, const std::uint8_t* rgba);
    void DestroyTexture(TextureId texture);

    /// Starts a frame of `width` x `height` pixels (the drawable size); drops anything left from before.
    void BeginFrame(int width, int height, const glm::vec4& clearColour);
    void SetCamera(const glm::mat4& view, const glm::mat4& projection);
    /// `direction` is the way the light travels; fog is linear between fogStart and fogEnd metres.
    void SetLight(const glm::vec3& direction, const glm::vec3& colour, const glm::vec3& ambient,
                  const glm::vec3& fogColour, float fogStart, float fogEnd);

    void DrawMesh(MeshKind kind, const glm::mat4& model, const Material& material);
    /// Capsule limbs between joint pairs and a sphere head, each with a dark outline unless hasOutline is
    /// false. Bones naming joints that do not exist are skipped; a head index outside the joints draws no head.
    void DrawStickFigure(const std::vector<glm::vec3>& jointWorldPositions,
                         const std::vector<std::pair<int, int>>& bones, int headJoint, const glm::vec4& colour,
                         float limbRadius, float headRadius, bool hasOutline = true);
    /// A soft dark disc of `radius` metres lying just above `position` (the ground point); alpha 0..1.
    void DrawBlobShadow(const glm::vec3& position, float radius, float alpha);
    void DrawParticles(const std::vector<Particle>& particles, ParticleBlend blend);

    /// UI pass, in screen pixels from the top-left; drawn over the scene in call order.
    void DrawUIQuad(const UIRect& rect, const glm::vec4& colour, TextureId texture = kNoTexture,
                    const UIRect& uv = {0.0f, 0.0f, 1.0f, 1.0f});
    /// The part of the rect swept by `fill` (0..1) of a turn, starting at `originDegrees` clockwise from
    /// 12 o'clock, sweeping clockwise or counter-clockwise.
    void DrawUIRadial(const UIRect& rect, const glm::vec4& colour, float fill, float originDegrees, bool isClockwise,
                      TextureId texture = kNoTexture);
    /// Text laid out in `box` (wrapped at its width unless options.wrap is false or the width is 0).
    void DrawUIText(std::string_view utf8, const UIRect& box, float pixelSize, const glm::vec4& colour,
                    const TextOptions& options = {});
    /// Covers the whole screen, over the UI, with `colour` at `alpha` (0 draws nothing).
    void DrawFader(float alpha, const glm::vec3& colour);
    /// Submits the frame to the backend (does not swap the window).
    void EndFrame();

    [[nodiscard]] static glm::mat4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
    /// View matrix of a camera at `position` with `rotation`, looking down its local +Z with +X on the right.
    [[nodiscard]] static glm::mat4 CameraView(const glm::vec3& position, const glm::quat& rotation);
    /// CameraView of a camera at `eye` turned to face `target`.
    [[nodiscard]] static glm::mat4 LookAtView(const glm::vec3& eye, const glm::vec3& target,
                                              const glm::vec3& up = {0.0f, 1.0f, 0.0f});

private:
    void AppendUIQuad(const UIRect& rect, const UIRect& uv, const glm::vec4& colour, const glm::vec4& params,
                      TextureId texture);
    /// An outline width of 0 or less draws no outline.
    void AddCapsule(const glm::vec3& a, const glm::vec3& b, float radius, const glm::vec4& colour,
                    const glm::vec4& outlineColour, float outlineWidth);

    std::unique_ptr<IRenderBackend> backend;
    std::shared_ptr<const TextAtlas> text;
    FrameDrawList frame;
    std::vector<GlyphQuad> glyphScratch;
    int quality = 3;
    float faderAlpha = 0.0f;
    glm::vec3 faderColour{0.0f};
};

} // namespace engine
