#include "engine/render/GlRenderBackend.h"

#include "engine/render/GlCheck.h"
#include "engine/render/MeshDetail.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <GLES3/gl3.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine
{
namespace
{
constexpr GLuint kInstanceFirstLocation = 4;
constexpr GLuint kInstanceVec4Count = 6;
// Pulls blob shadows towards the camera in depth so they never fight with the floor they lie on.
constexpr float kShadowPolygonOffset = -2.0f;
// Sort keys: bit 63 blended, 60..62 rank (DrawRank), 56..59 detail level, 24..55 texture, 0..23 depth. Draws
// whose keys agree above the depth bits are one instanced run.
constexpr int kDepthBits = 24;
constexpr std::uint64_t kDepthMask = (std::uint64_t{1} << kDepthBits) - 1;
constexpr int kRankShift = 60;
// Limbs drawn as camera-facing shapes rank after boxes and before the other meshes, so the floor, drawn
// last, is rejected by depth behind every fighter.
constexpr std::uint64_t kLimbRank = 1;

/// A lit, untextured capsule in a rigid frame (a stick figure's limb or head) is drawn by the limb program.
bool IsLimb(const MeshDraw& draw)
{
    if (draw.kind != MeshKind::Capsule || draw.texture != kNoTexture ||
        draw.instance.shape.z != static_cast<float>(MeshShading::Lit))
    {
        return false;
    }
    constexpr float kTolerance = 1e-3f;
    const glm::mat3 frame(draw.instance.model);
    for (int i = 0; i < 3; ++i)
    {
        const int next = (i + 1) % 3;
        if (std::abs(glm::dot(frame[i], frame[i]) - 1.0f) > kTolerance ||
            std::abs(glm::dot(frame[i], frame[next])) > kTolerance)
        {
            return false;
        }
    }
    return true;
}

/// Where a draw's runs go in the opaque order: boxes, limbs, then the other kinds with the ground plane last.
std::uint64_t DrawRank(const MeshDraw& draw)
{
    if (IsLimb(draw))
    {
        return kLimbRank;
    }
    return draw.kind == MeshKind::Box ? 0 : static_cast<std::uint64_t>(draw.kind) + 1;
}

/// Points the UI shader's attributes at the vertex buffer bound to GL_ARRAY_BUFFER.
void PointUiAttributes()
{
    const auto attribute = [](GLuint location, GLint size, std::size_t offset) {
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(UIVertex, position));
    attribute(1, 2, offsetof(UIVertex, uv));
    attribute(2, 2, offsetof(UIVertex, local));
    attribute(3, 4, offsetof(UIVertex, colour));
    attribute(4, 4, offsetof(UIVertex, params));
}

bool IsTransparent(const MeshDraw& draw)
{
    return draw.instance.colour.w < 0.999f;
}

/// Depth of an instance's origin as a fixed-point fraction of the clip range, 0 nearest.
std::uint64_t QuantisedDepth(const MeshInstance& instance, const glm::mat4& viewProjection)
{
    const glm::vec4 clip = viewProjection * instance.model[3];
    const float ndc = clip.w > 1e-4f ? std::clamp(clip.z / clip.w, -1.0f, 1.0f) : -1.0f;
    return static_cast<std::uint64_t>((ndc * 0.5f + 0.5f) * static_cast<float>(kDepthMask));
}

/// Opaque before blended; then by mesh, level and texture so each run is one instanced draw. Within a run
/// opaque instances go front to back (hidden fragments fail the depth test before they are shaded);
/// blended ones keep the order they were drawn in.
std::uint64_t SortKey(const MeshDraw& draw, int level, const glm::mat4& viewProjection)
{
    const bool isTransparent = IsTransparent(draw);
    return (static_cast<std::uint64_t>(isTransparent) << 63) | (DrawRank(draw) << kRankShift) |
           (static_cast<std::uint64_t>(level) << 56) | (static_cast<std::uint64_t>(draw.texture) << kDepthBits) |
           (isTransparent ? 0 : QuantisedDepth(draw.instance, viewProjection));
}

/// The outline an opaque limb is drawn with in one pass: its own, in the same frame and shape. Blended limbs
/// keep theirs in the outline pass, which stays opaque.
int OutlineDrawnWith(const MeshDraw& draw, const FrameDrawList& frame)
{
    if (draw.outline < 0 || static_cast<std::size_t>(draw.outline) >= frame.outlines.size() || IsTransparent(draw) ||
        !IsLimb(draw))
    {
        return -1;
    }
    const MeshInstance& outline = frame.outlines[static_cast<std::size_t>(draw.outline)];
    const bool isSameCapsule = outline.model == draw.instance.model && outline.shape.y == draw.instance.shape.y &&
                               outline.shape.x > draw.instance.shape.x;
    return isSameCapsule ? draw.outline : -1;
}

/// The detail level of a capsule drawn as a camera-facing shape (kCapsuleShapeVertex). Each end's rim has
/// half the level's segments; the nearer end of a limb pointing at the camera looks bigger and its rim spans
/// up to a whole turn, so such a limb takes a finer level to keep its outline as round.
int ShapeLevel(const MeshInstance& capsule, const glm::vec4& eye, const glm::mat4& viewProjection, float targetHeight)
{
    const float radiusPixels = MeshDetail::PixelRadius(MeshKind::Capsule, capsule, viewProjection, targetHeight);
    float span = 1.0f; // the larger end's rim, in half turns
    if (eye.w > 0.5f)
    {
        const glm::vec3 axis = glm::vec3(capsule.model[1]) * capsule.shape.y;
        const glm::vec3 toTop = glm::vec3(capsule.model[3]) + axis - glm::vec3(eye);
        const glm::vec3 toBottom = toTop - 2.0f * axis;
        const float top = glm::length(toTop);
        const float bottom = glm::length(toBottom);
        const float radius = capsule.shape.x;
        if (top <= radius || bottom <= radius)
        {
            return MeshDetail::kRoundLevels - 1;
        }
        const float grown = std::abs(std::asin(radius / top) - std::asin(radius / bottom));
        const float apart = std::atan2(glm::length(glm::cross(toTop, toBottom)), glm::dot(toTop, toBottom));
        span += 2.0f * std::asin(std::min(grown / std::max(apart, 1e-6f), 1.0f)) / glm::pi<float>();
    }
    // A rim's sag grows with the square of the angle each segment spans.
    return MeshDetail::LevelForRadius(radiusPixels * span * span);
}

bool SameRun(std::uint64_t a, std::uint64_t b)
{
    return (a >> kDepthBits) == (b >> kDepthBits);
}
} // namespace

void GlRenderBackend::Submit(const FrameDrawList& frame)
{
    if (frame.width <= 0 || frame.height <= 0)
    {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(defaultFramebuffer));
    DrawScene(frame);
    DrawUi(frame);
    glBindVertexArray(0);
    CheckGl("frame");
}

GlRenderBackend::SceneView GlRenderBackend::BeginScene(const FrameDrawList& frame)
{
    SceneView view;
    const float scale = std::clamp(frame.effects.renderScale, 0.25f, 1.0f);
    // A multisampled target resolves with a same-size blit, so it is only used at full scale.
    const int samples = scale >= 1.0f ? std::min(frame.effects.msaaSamples, maxSamples) : 0;
    view.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(frame.width) * scale)));
    view.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(frame.height) * scale)));
    // Full-scale single-sampled frames draw straight into the window; a GPU would pay a full-screen copy for
    // the offscreen target (on software GL the two cost about the same).
    const bool wantsTarget = (scale < 1.0f || samples > 1) && !hasSceneTargetFailed;
    view.isOffscreen = wantsTarget && EnsureSceneTarget(view.width, view.height, samples > 1 ? samples : 0);
    if (view.isOffscreen)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget.framebuffer);
        view.isMultisampled = sceneTarget.samples > 1;
    }
    else
    {
        // Stop retrying an offscreen target the driver refused; the scene is drawn at full scale instead.
        hasSceneTargetFailed = hasSceneTargetFailed || wantsTarget;
        view.width = frame.width;
        view.height = frame.height;
    }
    glViewport(0, 0, view.width, view.height);
    glDepthMask(GL_TRUE);
    glClearColor(frame.clearColour.x, frame.clearColour.y, frame.clearColour.z, frame.clearColour.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    view.viewProjection = frame.projection * frame.view;
    view.cameraPosition = glm::vec3(glm::inverse(frame.view)[3]);
    // GL views look down -Z, so the depth in front of the camera is minus the view-space z.
    view.depthRow = -glm::vec4(frame.view[0][2], frame.view[1][2], frame.view[2][2], frame.view[3][2]);
    const bool isPerspective =
        frame.projection[3][3] == 0.0f && frame.projection[0][0] != 0.0f && frame.projection[1][1] != 0.0f;
    view.eye = isPerspective ? glm::vec4(view.cameraPosition, 1.0f)
                             : glm::vec4(glm::normalize(glm::vec3(view.depthRow)), 0.0f);
    if (isPerspective)
    {
        // The view ray through a window position has slope ndc / projection scale on each axis.
        const float slopeX = 1.0f / frame.projection[0][0];
        const float slopeY = 1.0f / frame.projection[1][1];
        view.fogRay = {2.0f * slopeX / static_cast<float>(view.width), 2.0f * slopeY / static_cast<float>(view.height),
                       -slopeX, -slopeY};
    }
    return view;
}

void GlRenderBackend::DrawScene(const FrameDrawList& frame)
{
    const SceneView view = BeginScene(frame);
    // Meshes are wound counter-clockwise in a right-handed frame; a view that mirrors (our cameras look
    // down their local +Z with +X to the right) turns that clockwise on screen.
    glFrontFace(glm::determinant(glm::mat3(frame.view)) < 0.0f ? GL_CW : GL_CCW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);

    UploadInstances(frame, view);
    DrawMeshRuns(frame, view, false);
    FlushForSoftwareRasteriser();
    DrawOutlines(frame, view);
    FlushForSoftwareRasteriser();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawShadows(frame, view);
    DrawMeshRuns(frame, view, true);
    DrawParticles(frame);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    CheckGlDebug("scene pass");
    PresentScene(frame, view);
}

void GlRenderBackend::FlushForSoftwareRasteriser() const
{
    // A software rasteriser bins triangles on this thread and shades them on its worker threads only when
    // the work is flushed; handing over the opaque meshes and the outlines as soon as they are binned lets
    // the workers shade them while the rest of the frame is being binned (the arena bench runs ~3 ms faster
    // per frame). A tiling GPU would instead store and reload its tiles, so it never flushes mid-frame.
    if (isSoftwareRasteriser)
    {
        glFlush();
    }
}

void GlRenderBackend::UploadInstances(const FrameDrawList& frame, const SceneView& view)
{
    // One instance stream for the frame: sorted meshes, then the outlines left by level, then blob shadows.
    const float targetHeight = static_cast<float>(view.height);
    drawOrder.resize(frame.meshes.size());
    isOutlineWithLimb.assign(frame.outlines.size(), 0);
    for (std::size_t i = 0; i < frame.meshes.size(); ++i)
    {
        const MeshDraw& draw = frame.meshes[i];
        // Multisampling smooths the edge between a limb and its outline only when they are separate shapes.
        const int outline = view.isMultisampled ? -1 : OutlineDrawnWith(draw, frame);
        if (outline >= 0)
        {
            isOutlineWithLimb[static_cast<std::size_t>(outline)] = 1;
        }
        // A limb drawn with its outline covers the outline's radius.
        const MeshInstance& extent = outline >= 0 ? frame.outlines[static_cast<std::size_t>(outline)] : draw.instance;
        const int level = IsLimb(draw) ? ShapeLevel(extent, view.eye, view.viewProjection, targetHeight)
                                       : MeshDetail::LevelFor(draw.kind, extent, view.viewProjection, targetHeight);
        drawOrder[i] = {SortKey(draw, level, view.viewProjection), static_cast<int>(i), level, outline};
    }
    outlineOrder.clear();
    for (std::size_t i = 0; i < frame.outlines.size(); ++i)
    {
        if (isOutlineWithLimb[i] != 0)
        {
            continue;
        }
        const MeshInstance& outline = frame.outlines[i];
        const int level = ShapeLevel(outline, view.eye, view.viewProjection, targetHeight);
        const std::uint64_t key =
            (static_cast<std::uint64_t>(level) << 56) | QuantisedDepth(outline, view.viewProjection);
        outlineOrder.push_back({key, static_cast<int>(i), level});
    }
    const auto byKey = [](const SortedDraw& a, const SortedDraw& b)
    { return a.key != b.key ? a.key < b.key : a.index < b.index; };
    std::sort(drawOrder.begin(), drawOrder.end(), byKey);
    std::sort(outlineOrder.begin(), outlineOrder.end(), byKey);

    instanceScratch.clear();
    for (const SortedDraw& d : drawOrder)
    {
        const MeshDraw& draw = frame.meshes[static_cast<std::size_t>(d.index)];
        if (((d.key >> kRankShift) & 7) != kLimbRank)
        {
            instanceScratch.push_back(draw.instance);
            continue;
        }
        // The limb shader reads only the frame's Y axis and origin, so the other two columns carry the
        // outline drawn with it: its colour, and its radius (0 for none).
        MeshInstance& record = instanceScratch.emplace_back(draw.instance);
        const MeshInstance* outline = d.outline >= 0 ? &frame.outlines[static_cast<std::size_t>(d.outline)] : nullptr;
        record.model[0] = outline != nullptr ? outline->colour : glm::vec4(0.0f);
        record.model[2] = glm::vec4(outline != nullptr ? outline->shape.x : 0.0f, 0.0f, 0.0f, 0.0f);
    }
    for (const SortedDraw& d : outlineOrder)
    {
        instanceScratch.push_back(frame.outlines[static_cast<std::size_t>(d.index)]);
    }
    instanceScratch.insert(instanceScratch.end(), frame.shadows.begin(), frame.shadows.end());
    if (!instanceScratch.empty())
    {
        instanceStream.Upload(GL_ARRAY_BUFFER, instanceScratch.size() * sizeof(MeshInstance), instanceScratch.data());
    }
}

void GlRenderBackend::UseMeshProgram(const MeshProgram& mesh, const FrameDrawList& frame, const SceneView& view) const
{
    mesh.program->Use();
    const MeshUniforms& u = mesh.uniforms;
    const glm::vec3 toLight =
        glm::length(frame.light.direction) > 0.0f ? -glm::normalize(frame.light.direction) : glm::vec3(0, 1, 0);
    const float fogSpan = std::max(frame.light.fogEnd - frame.light.fogStart, 0.001f);
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform4fv(u.depthRow, 1, glm::value_ptr(view.depthRow));
    glUniform4fv(u.fogRay, 1, glm::value_ptr(view.fogRay));
    glUniform3fv(u.toLight, 1, glm::value_ptr(toLight));
    glUniform3fv(u.lightColour, 1, glm::value_ptr(frame.light.colour));
    glUniform3fv(u.ambient, 1, glm::value_ptr(frame.light.ambient));
    glUniform3fv(u.fogColour, 1, glm::value_ptr(frame.light.fogColour));
    glUniform2f(u.fogRange, frame.light.fogStart, 1.0f / fogSpan);
    glUniform3fv(u.cameraPosition, 1, glm::value_ptr(view.cameraPosition));
    glUniform4fv(u.eye, 1, glm::value_ptr(view.eye));
    glUniform1f(u.rimStrength, frame.effects.rimStrength);
    glUniform1i(u.texture, 0);
}

void GlRenderBackend::DrawMeshRuns(const FrameDrawList& frame, const SceneView& view, bool isTransparentPass)
{
    const std::size_t rim = frame.effects.rimStrength > 0.0f ? 1 : 0;
    const MeshProgram* bound = nullptr;
    const std::size_t count = drawOrder.size();
    std::size_t runStart = 0;
    while (runStart < count)
    {
        const SortedDraw& head = drawOrder[runStart];
        std::size_t runEnd = runStart + 1;
        while (runEnd < count && SameRun(drawOrder[runEnd].key, head.key))
        {
            ++runEnd;
        }
        const MeshDraw& first = frame.meshes[static_cast<std::size_t>(head.index)];
        if (IsTransparent(first) == isTransparentPass)
        {
            const bool isLimb = ((head.key >> kRankShift) & 7) == kLimbRank;
            const MeshProgram& program =
                isLimb ? limbPrograms[rim] : meshPrograms[first.texture != kNoTexture ? 1 : 0][rim];
            if (bound != &program)
            {
                UseMeshProgram(program, frame, view);
                bound = &program;
            }
            glBindTexture(GL_TEXTURE_2D, TextureHandle(first.texture));
            const int firstInstance = static_cast<int>(runStart);
            const int runLength = static_cast<int>(runEnd - runStart);
            if (isLimb)
            {
                // A flat shape facing the camera has no back to cull, and its fans wind both ways.
                glDisable(GL_CULL_FACE);
                DrawInstances(Silhouette(head.level), firstInstance, runLength);
                glEnable(GL_CULL_FACE);
            }
            else
            {
                DrawMeshInstances(first.kind, head.level, firstInstance, runLength);
            }
        }
        runStart = runEnd;
    }
}

void GlRenderBackend::DrawOutlines(const FrameDrawList& frame, const SceneView& view)
{
    if (outlineOrder.empty())
    {
        return;
    }
    // Each outline is a flat shape turned to the camera behind its limb: only its rim outside the limb shows.
    UseMeshProgram(outlineProgram, frame, view);
    glDisable(GL_CULL_FACE);
    const int meshCount = static_cast<int>(frame.meshes.size());
    const std::size_t count = outlineOrder.size();
    std::size_t runStart = 0;
    while (runStart < count)
    {
        const int level = outlineOrder[runStart].level;
        std::size_t runEnd = runStart + 1;
        while (runEnd < count && outlineOrder[runEnd].level == level)
        {
            ++runEnd;
        }
        DrawInstances(Silhouette(level), meshCount + static_cast<int>(runStart), static_cast<int>(runEnd - runStart));
        runStart = runEnd;
    }
    glEnable(GL_CULL_FACE);
}

void GlRenderBackend::DrawShadows(const FrameDrawList& frame, const SceneView& view)
{
    if (frame.shadows.empty())
    {
        return;
    }
    UseMeshProgram(shadowProgram, frame, view);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kShadowPolygonOffset, kShadowPolygonOffset);
    DrawMeshInstances(MeshKind::Plane, 0, static_cast<int>(frame.meshes.size() + outlineOrder.size()),
                      static_cast<int>(frame.shadows.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderBackend::PresentScene(const FrameDrawList& frame, const SceneView& view)
{
    if (!view.isOffscreen)
    {
        return;
    }
    GLuint source = sceneTarget.framebuffer;
    if (sceneTarget.samples > 1)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneTarget.resolveFramebuffer);
        glBlitFramebuffer(0, 0, view.width, view.height, 0, 0, view.width, view.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        source = sceneTarget.resolveFramebuffer;
    }
    const bool isScaled = view.width != frame.width || view.height != frame.height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(defaultFramebuffer));
    glBlitFramebuffer(0, 0, view.width, view.height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                      isScaled ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(defaultFramebuffer));
    glViewport(0, 0, frame.width, frame.height);
    CheckGlDebug("scene resolve");
}

void GlRenderBackend::DrawMeshInstances(MeshKind kind, int level, int firstInstance, int count)
{
    const std::vector<GpuMesh>& levels = meshes[static_cast<std::size_t>(kind)];
    if (levels.empty())
    {
        return;
    }
    DrawInstances(levels[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(levels.size()) - 1))],
                  firstInstance, count);
}

const GlRenderBackend::GpuMesh& GlRenderBackend::Silhouette(int level) const
{
    return silhouettes[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(silhouettes.size()) - 1))];
}

void GlRenderBackend::DrawInstances(const GpuMesh& mesh, int firstInstance, int count)
{
    if (count <= 0)
    {
        return;
    }
    glBindVertexArray(mesh.vao);
    // GLES 3.0 has no base instance, so the instance attributes are re-pointed at the run's first record.
    glBindBuffer(GL_ARRAY_BUFFER, instanceStream.Current());
    const std::size_t base = static_cast<std::size_t>(firstInstance) * sizeof(MeshInstance);
    for (GLuint i = 0; i < kInstanceVec4Count; ++i)
    {
        glVertexAttribPointer(kInstanceFirstLocation + i, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<const void*>(base + i * 4 * sizeof(float)));
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, count);
    CheckGlDebug("mesh draw");
}

void GlRenderBackend::DrawParticles(const FrameDrawList& frame)
{
    if (frame.particles.empty())
    {
        return;
    }
    particleStream.Upload(GL_ARRAY_BUFFER, frame.particles.size() * sizeof(ParticleInstance), frame.particles.data());
    const glm::mat4 cameraWorld = glm::inverse(frame.view);
    const glm::mat4 viewProjection = frame.projection * frame.view;
    particleProgram->Use();
    glUniformMatrix4fv(particleViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(particleCameraRight, 1, glm::value_ptr(glm::normalize(glm::vec3(cameraWorld[0]))));
    glUniform3fv(particleCameraUp, 1, glm::value_ptr(glm::normalize(glm::vec3(cameraWorld[1]))));
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao);
    for (const ParticleBatch& batch : frame.particleBatches)
    {
        if (batch.count <= 0)
        {
            continue;
        }
        glBlendFunc(GL_SRC_ALPHA, batch.blend == ParticleBlend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        const std::size_t base = static_cast<std::size_t>(batch.first) * sizeof(ParticleInstance);
        glBindBuffer(GL_ARRAY_BUFFER, particleStream.Current());
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<const void*>(base));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(base + sizeof(glm::vec4)));
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, batch.count);
    }
    glEnable(GL_CULL_FACE);
    CheckGlDebug("particle pass");
}

void GlRenderBackend::DrawUi(const FrameDrawList& frame)
{
    if (frame.uiVertices.empty())
    {
        return;
    }
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    uiProgram->Use();
    glUniform2f(uiScreenSize, static_cast<float>(frame.width), static_cast<float>(frame.height));
    glUniform1i(uiTexture, 0);
    glUniform1i(uiGlyphs, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, atlasTexture != 0 ? atlasTexture : whiteTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    uiStream.Upload(GL_ARRAY_BUFFER, frame.uiVertices.size() * sizeof(UIVertex), frame.uiVertices.data());
    PointUiAttributes();
    for (const UIBatch& batch : frame.uiBatches)
    {
        glBindTexture(GL_TEXTURE_2D, TextureHandle(batch.texture));
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
    }
    glDisable(GL_BLEND);
    CheckGlDebug("ui pass");
}

} // namespace engine
