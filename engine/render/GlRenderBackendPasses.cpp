#include "engine/render/GlRenderBackend.h"

#include "engine/render/GlCheck.h"

#include "engine/render/MeshDetail.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <GLES3/gl3.h>
#include <glm/gtc/type_ptr.hpp>

namespace engine
{
namespace
{
constexpr GLuint kInstanceFirstLocation = 4;
// Pulls blob shadows towards the camera in depth so they never fight with the floor they lie on.
constexpr float kShadowPolygonOffset = -2.0f;

/// Points the UI shader's attributes at the vertex buffer bound to GL_ARRAY_BUFFER.
void PointUiAttributes()
{
    const auto attribute = [](GLuint location, GLint size, std::size_t offset)
    {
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

/// Opaque before blended, then by mesh, level and texture, so each run of equal keys is one instanced draw.
std::uint64_t SortKey(const MeshDraw& draw, int level)
{
    return (static_cast<std::uint64_t>(IsTransparent(draw)) << 63) |
           (static_cast<std::uint64_t>(draw.kind) << 52) | (static_cast<std::uint64_t>(level) << 44) |
           static_cast<std::uint64_t>(draw.texture);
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

void GlRenderBackend::DrawScene(const FrameDrawList& frame)
{
    const float scale = std::clamp(frame.effects.renderScale, 0.25f, 1.0f);
    // A multisampled target resolves with a same-size blit, so it is only used at full scale.
    const int samples = scale >= 1.0f ? std::min(frame.effects.msaaSamples, maxSamples) : 0;
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(frame.width) * scale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(frame.height) * scale)));
    bool isOffscreen = (scale < 1.0f || samples > 1) && !hasSceneTargetFailed;
    if (isOffscreen && !EnsureSceneTarget(sceneWidth, sceneHeight, samples > 1 ? samples : 0))
    {
        hasSceneTargetFailed = true;
        isOffscreen = false;
    }
    if (isOffscreen)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget.framebuffer);
        glViewport(0, 0, sceneWidth, sceneHeight);
    }
    else
    {
        glViewport(0, 0, frame.width, frame.height);
    }
    glDepthMask(GL_TRUE);
    glClearColor(frame.clearColour.x, frame.clearColour.y, frame.clearColour.z, frame.clearColour.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Meshes are wound counter-clockwise in a right-handed frame; a view that mirrors (our cameras look
    // down their local +Z with +X to the right) turns that clockwise on screen.
    const glm::mat3 view3(frame.view);
    glFrontFace(glm::determinant(view3) < 0.0f ? GL_CW : GL_CCW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    const glm::mat4 viewProjection = frame.projection * frame.view;
    const glm::mat4 cameraWorld = glm::inverse(frame.view);
    const glm::vec3 cameraPosition(cameraWorld[3]);

    // One instance buffer for the frame: sorted meshes, then outlines by level, then blob shadows.
    const float targetHeight = static_cast<float>(isOffscreen ? sceneHeight : frame.height);
    drawOrder.resize(frame.meshes.size());
    for (std::size_t i = 0; i < frame.meshes.size(); ++i)
    {
        const MeshDraw& draw = frame.meshes[i];
        const int level = MeshDetail::LevelFor(draw.kind, draw.instance, viewProjection, targetHeight);
        drawOrder[i] = {SortKey(draw, level), static_cast<int>(i), level};
    }
    const auto byKey = [](const SortedDraw& a, const SortedDraw& b)
    { return a.key != b.key ? a.key < b.key : a.index < b.index; };
    std::sort(drawOrder.begin(), drawOrder.end(), byKey);
    outlineOrder.resize(frame.outlines.size());
    for (std::size_t i = 0; i < frame.outlines.size(); ++i)
    {
        const int level = MeshDetail::LevelFor(MeshKind::Capsule, frame.outlines[i], viewProjection, targetHeight);
        outlineOrder[i] = {static_cast<std::uint64_t>(level), static_cast<int>(i), level};
    }
    std::sort(outlineOrder.begin(), outlineOrder.end(), byKey);
    instanceScratch.clear();
    for (const SortedDraw& d : drawOrder)
    {
        instanceScratch.push_back(frame.meshes[static_cast<std::size_t>(d.index)].instance);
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

    meshProgram->Use();
    glUniformMatrix4fv(meshUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const glm::vec3 lightDirection =
        glm::length(frame.light.direction) > 0.0f ? glm::normalize(frame.light.direction) : glm::vec3(0, -1, 0);
    glUniform3fv(meshUniforms.lightDirection, 1, glm::value_ptr(lightDirection));
    glUniform3fv(meshUniforms.lightColour, 1, glm::value_ptr(frame.light.colour));
    glUniform3fv(meshUniforms.ambient, 1, glm::value_ptr(frame.light.ambient));
    glUniform3fv(meshUniforms.fogColour, 1, glm::value_ptr(frame.light.fogColour));
    glUniform2f(meshUniforms.fogRange, frame.light.fogStart, frame.light.fogEnd);
    glUniform3fv(meshUniforms.cameraPosition, 1, glm::value_ptr(cameraPosition));
    glUniform1f(meshUniforms.rimStrength, frame.effects.rimStrength);
    glUniform1i(meshUniforms.texture, 0);
    glActiveTexture(GL_TEXTURE0);

    const int meshCount = static_cast<int>(frame.meshes.size());
    auto drawMeshRuns = [&](bool isTransparentPass)
    {
        int runStart = 0;
        while (runStart < meshCount)
        {
            const SortedDraw& head = drawOrder[static_cast<std::size_t>(runStart)];
            int runEnd = runStart + 1;
            while (runEnd < meshCount && drawOrder[static_cast<std::size_t>(runEnd)].key == head.key)
            {
                ++runEnd;
            }
            const MeshDraw& first = frame.meshes[static_cast<std::size_t>(head.index)];
            if (IsTransparent(first) == isTransparentPass)
            {
                glUniform1i(meshUniforms.isTextured, first.texture != kNoTexture ? 1 : 0);
                glBindTexture(GL_TEXTURE_2D, TextureHandle(first.texture));
                DrawMeshInstances(first.kind, head.level, runStart, runEnd - runStart);
            }
            runStart = runEnd;
        }
    };
    drawMeshRuns(false);

    glUniform1i(meshUniforms.isTextured, 0);
    if (!outlineOrder.empty())
    {
        glCullFace(GL_FRONT);
        const int outlineCount = static_cast<int>(outlineOrder.size());
        int runStart = 0;
        while (runStart < outlineCount)
        {
            const int level = outlineOrder[static_cast<std::size_t>(runStart)].level;
            int runEnd = runStart + 1;
            while (runEnd < outlineCount && outlineOrder[static_cast<std::size_t>(runEnd)].level == level)
            {
                ++runEnd;
            }
            DrawMeshInstances(MeshKind::Capsule, level, meshCount + runStart, runEnd - runStart);
            runStart = runEnd;
        }
        glCullFace(GL_BACK);
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!frame.shadows.empty())
    {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(kShadowPolygonOffset, kShadowPolygonOffset);
        DrawMeshInstances(MeshKind::Plane, 0, meshCount + static_cast<int>(frame.outlines.size()),
                          static_cast<int>(frame.shadows.size()));
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    drawMeshRuns(true);
    DrawParticles(frame);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    CheckGlDebug("scene pass");

    if (isOffscreen)
    {
        GLuint source = sceneTarget.framebuffer;
        if (sceneTarget.samples > 1)
        {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneTarget.resolveFramebuffer);
            glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            source = sceneTarget.resolveFramebuffer;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(defaultFramebuffer));
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(defaultFramebuffer));
        glViewport(0, 0, frame.width, frame.height);
        CheckGlDebug("scene resolve");
    }
}

void GlRenderBackend::DrawMeshInstances(MeshKind kind, int level, int firstInstance, int count)
{
    const std::vector<GpuMesh>& levels = meshes[static_cast<std::size_t>(kind)];
    if (count <= 0 || levels.empty())
    {
        return;
    }
    const GpuMesh& mesh = levels[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(levels.size()) - 1))];
    glBindVertexArray(mesh.vao);
    // GLES 3.0 has no base instance, so the instance attributes are re-pointed at the run's first record.
    glBindBuffer(GL_ARRAY_BUFFER, instanceStream.Current());
    const std::size_t base = static_cast<std::size_t>(firstInstance) * sizeof(MeshInstance);
    for (GLuint i = 0; i < 6; ++i)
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
