/*
 * Creates and owns the GL objects that frames are drawn with: shader programs, meshes, textures,
 * the text atlas and an offscreen scene target. Create runs Init, which builds the programs first,
 * then the vertex arrays and the white fallback texture, and gives up at the first failing stage.
 * Vertex arrays for instanced and UI data are only prepared here; their buffers are attached at
 * draw time. Callers hold TextureId values, which TextureHandle translates to GL names. The scene
 * target is rebuilt when its size or sample count changes. All of this, destruction included,
 * needs the GL context to be current.
 */
#include "engine/render/GlRenderBackend.h"

#include "engine/core/Log.h"
#include "engine/render/GlCheck.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshDetail.h"
#include "engine/render/TextAtlas.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include <GLES3/gl3.h>

namespace engine
{
namespace
{
// Locations 0 to 3 hold the mesh's own vertex attributes (see UploadMesh), so the instance data
// takes 4 to 9.
constexpr GLuint kInstanceFirstLocation = 4;
constexpr GLuint kInstanceVec4Count = 6; // model (4), colour, shape
// The structs are read by GL as raw floats, so padding or a new member would shift the attributes.
// MeshInstance is 16 + 4 + 4 = 24 floats, UIVertex 2 + 2 + 2 + 4 + 4 = 14.
static_assert(sizeof(MeshInstance) == kInstanceVec4Count * 4 * sizeof(float), "instance layout is six vec4");
static_assert(sizeof(UIVertex) == 14 * sizeof(float), "UI vertex layout is 14 floats");
static_assert(sizeof(ParticleInstance) == 8 * sizeof(float), "particle instance layout is two vec4");

// GL stores the attribute in the bound vertex array and ties it to the buffer now bound to
// GL_ARRAY_BUFFER, so both must be bound before the call. The offset is in bytes and travels as a
// pointer because the GL signature asks for one.
void FloatAttribute(GLuint location, GLint size, GLsizei stride, std::size_t offset)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

/// True for the GL renderer strings of drivers that rasterise on the CPU.
bool IsSoftwareRendererName(std::string_view name)
{
    // Matched as a case-sensitive substring, since renderer strings usually carry more than the
    // driver's name.
    for (const std::string_view software : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
    {
        if (name.find(software) != std::string_view::npos)
        {
            return true;
        }
    }
    return false;
}

/// An attribute read once per instance from a stream buffer; it is pointed at the frame's buffer when drawn.
void InstanceAttribute(GLuint location)
{
    glEnableVertexAttribArray(location);
    // A divisor of 1 steps the attribute once per instance instead of once per vertex. It belongs
    // to the vertex array, so it can be set before a buffer exists.
    glVertexAttribDivisor(location, 1);
}
} // namespace

// Returns null when any part of Init fails; the partly built backend is then destroyed on return,
// while the context is still needed.
std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(std::string* error)
{
    std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend());
    if (!backend->Init(error))
    {
        return nullptr;
    }
    return backend;
}

bool GlRenderBackend::BuildMeshProgram(MeshProgram& target, const char* name, const char* vertexSource,
                                       const char* fragmentSource, const std::string& defines, std::string* error)
{
    // Both stages get the same defines, so that the outputs of the vertex stage match the inputs
    // of the fragment stage in each variant.
    const std::string vertex = GlShaderSources::WithDefines(vertexSource, defines);
    const std::string fragment = GlShaderSources::WithDefines(fragmentSource, defines);
    target.program = GlShaderProgram::Create(name, vertex.c_str(), fragment.c_str(), error);
    if (!target.program)
    {
        return false;
    }
    FindMeshUniforms(target);
    return true;
}

void GlRenderBackend::FindMeshUniforms(MeshProgram& target)
{
    // A uniform the program does not use stays -1, and setting it is a no-op.
    const GlShaderProgram& p = *target.program;
    // Locations are looked up for each program because the linker may number the same uniform
    // differently in every variant.
    MeshUniforms& u = target.uniforms;
    u.viewProjection = p.Uniform("uViewProjection");
    u.depthRow = p.Uniform("uDepthRow");
    u.fogRay = p.Uniform("uFogRay");
    u.toLight = p.Uniform("uToLight");
    u.lightColour = p.Uniform("uLightColour");
    u.ambient = p.Uniform("uAmbient");
    u.fogColour = p.Uniform("uFogColour");
    u.fogRange = p.Uniform("uFogRange");
    u.cameraPosition = p.Uniform("uCameraPosition");
    u.eye = p.Uniform("uEye");
    u.rimStrength = p.Uniform("uRimStrength");
    u.texture = p.Uniform("uTexture");
}

bool GlRenderBackend::Init(std::string* error)
{
    // Drains errors left by earlier GL code, so that the check at the end of Init judges only the
    // set-up itself.
    CheckGl("before renderer start-up");
    for (const bool isTextured : {false, true})
    {
        for (const bool hasRim : {false, true})
        {
            // Four variants, indexed [textured][rim]: a textured draw without rim light uses
            // meshPrograms[1][0].
            MeshProgram& program = meshPrograms[isTextured ? 1 : 0][hasRim ? 1 : 0];
            if (!BuildMeshProgram(program, "mesh", GlShaderSources::kMeshVertex, GlShaderSources::kMeshFragment,
                                  GlShaderSources::MeshDefines(isTextured, hasRim), error))
            {
                return false;
            }
        }
    }
    for (const bool hasRim : {false, true})
    {
        if (!BuildMeshProgram(limbPrograms[hasRim ? 1 : 0], "limb", GlShaderSources::kCapsuleShapeVertex,
                              GlShaderSources::kLimbFragment, GlShaderSources::CapsuleShapeDefines(true, hasRim),
                              error))
        {
            return false;
        }
    }
    // Shadows reuse the mesh vertex stage in its textured, rimless variant; outlines share the
    // capsule vertex stage with the limbs.
    if (!BuildMeshProgram(shadowProgram, "shadow", GlShaderSources::kMeshVertex, GlShaderSources::kShadowFragment,
                          GlShaderSources::MeshDefines(true, false), error) ||
        !BuildMeshProgram(outlineProgram, "outline", GlShaderSources::kCapsuleShapeVertex,
                          GlShaderSources::kOutlineFragment, GlShaderSources::CapsuleShapeDefines(false, false), error))
    {
        return false;
    }
    particleProgram = GlShaderProgram::Create("particle", GlShaderSources::kParticleVertex,
                                              GlShaderSources::kParticleFragment, error);
    uiProgram = GlShaderProgram::Create("ui", GlShaderSources::kUiVertex, GlShaderSources::kUiFragment, error);
    if (!particleProgram || !uiProgram)
    {
        return false;
    }
    particleViewProjection = particleProgram->Uniform("uViewProjection");
    particleCameraRight = particleProgram->Uniform("uCameraRight");
    particleCameraUp = particleProgram->Uniform("uCameraUp");
    uiScreenSize = uiProgram->Uniform("uScreenSize");
    uiTexture = uiProgram->Uniform("uTexture");
    uiGlyphs = uiProgram->Uniform("uGlyphs");

    UploadMeshes();

    // Particles: one quad of corners, per-instance position/size and colour.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    // The six corners form two triangles around the origin with edge length 1, so scaling them by
    // a particle's size gives a quad with that edge length.
    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    glGenBuffers(1, &particleCornerBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, particleCornerBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    FloatAttribute(0, 2, 2 * sizeof(float), 0);
    // Locations 1 and 2 match the two vec4 of ParticleInstance, positionSize and colour.
    InstanceAttribute(1);
    InstanceAttribute(2);

    // The UI's attributes are pointed at the frame's vertex buffer when it is drawn.
    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    // One location for each of the five UIVertex members.
    for (GLuint location = 0; location < 5; ++location)
    {
        glEnableVertexAttribArray(location);
    }
    // Unbinds, so that later attribute or index buffer calls cannot alter the UI's vertex array.
    glBindVertexArray(0);

    // Untextured draws still sample something valid: a white texel leaves the colour as it is.
    const std::uint8_t white[] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minification filter expects mipmaps; with just one level the texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, from which a string_view must not be built.
    isSoftwareRasteriser = IsSoftwareRendererName(rendererName != nullptr ? rendererName : "");
    // The window's framebuffer is not number 0 on every platform. Whatever is bound now is what
    // EnsureSceneTarget goes back to, so Init must run with the window's framebuffer bound.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &defaultFramebuffer);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (!CheckGl("renderer start-up"))
    {
        if (error != nullptr)
        {
            *error = "GL errors while setting up the renderer";
        }
        return false;
    }
    return true;
}

// Records the whole vertex layout in one vertex array, which is still bound on return;
// UploadMeshes unbinds it after the last mesh.
GlRenderBackend::GpuMesh GlRenderBackend::UploadMesh(const MeshData& data)
{
    GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    FloatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
    FloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
    FloatAttribute(2, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));
    FloatAttribute(3, 1, sizeof(MeshVertex), offsetof(MeshVertex, capSign));
    glGenBuffers(1, &mesh.indexBuffer);
    // The index buffer binding is part of the vertex array's state, so it must happen while
    // mesh.vao is bound and must not be undone before that array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    // Indices are 16 bits wide, so a mesh can address at most 65536 vertices.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    mesh.indexCount = static_cast<int>(data.indices.size());
    // Enables locations 4 to 9 without a buffer: four for the matrix columns, one for colour, one
    // for shape. They must be pointed at instance data before the mesh is drawn.
    for (GLuint i = 0; i < kInstanceVec4Count; ++i)
    {
        InstanceAttribute(kInstanceFirstLocation + i);
    }
    return mesh;
}

void GlRenderBackend::UploadMeshes()
{
    for (int k = 0; k < kMeshKindCount; ++k)
    {
        const auto kind = static_cast<MeshKind>(k);
        for (int level = 0; level < MeshDetail::LevelCount(kind); ++level)
        {
            // Levels are appended in order, so meshes[kind][level] is the mesh built for that
            // level.
            meshes[static_cast<std::size_t>(k)].push_back(UploadMesh(MeshBuilder::Build(kind, level)));
        }
    }
    for (int level = 0; level < MeshDetail::kRoundLevels; ++level)
    {
        // Each silhouette takes the segment count of the round level with the same index, so
        // silhouettes is indexed by level too.
        silhouettes.push_back(UploadMesh(MeshBuilder::Silhouette(MeshDetail::LevelTessellation(level).segments)));
    }
    glBindVertexArray(0);
    CheckGlDebug("mesh upload");
}

// GL ignores the name 0 in delete calls, so the atlas needs no check for having been set.
GlRenderBackend::~GlRenderBackend()
{
    ReleaseSceneTarget();
    const auto release = [](GpuMesh& mesh)
    {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    };
    for (std::vector<GpuMesh>& levels : meshes)
    {
        std::for_each(levels.begin(), levels.end(), release);
    }
    std::for_each(silhouettes.begin(), silhouettes.end(), release);
    glDeleteBuffers(1, &particleCornerBuffer);
    glDeleteVertexArrays(1, &particleVao);
    glDeleteVertexArrays(1, &uiVao);
    for (const auto& [id, handle] : textures)
    {
        glDeleteTextures(1, &handle);
    }
    glDeleteTextures(1, &whiteTexture);
    glDeleteTextures(1, &atlasTexture);
}

TextureId GlRenderBackend::CreateTexture(int width, int height, const std::uint8_t* rgba)
{
    // Refused before any GL call, so bad input leaves neither a GL error nor a texture behind.
    if (width <= 0 || height <= 0 || rgba == nullptr)
    {
        Log::Error("render", "texture needs a positive size and pixels");
        return kNoTexture;
    }
    GLuint handle = 0;
    glGenTextures(1, &handle);
    glBindTexture(GL_TEXTURE_2D, handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Builds the smaller levels from level 0, so it has to follow the upload; the trilinear filter
    // below needs them all.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // On failure the GL texture is freed and no id is used up.
    if (!CheckGl("texture upload"))
    {
        glDeleteTextures(1, &handle);
        return kNoTexture;
    }
    // Ids come from a counter of their own and not from GL, which may hand out a deleted name
    // again.
    const TextureId id = nextTexture++;
    textures[id] = handle;
    return id;
}

// Unknown ids are ignored. A destroyed id that is still in use resolves to the white texture in
// TextureHandle.
void GlRenderBackend::DestroyTexture(TextureId texture)
{
    const auto it = textures.find(texture);
    if (it != textures.end())
    {
        glDeleteTextures(1, &it->second);
        textures.erase(it);
    }
}

// Replaces the current atlas texture; null just removes it. The pixels are uploaded once, so an
// atlas that changes later has to be set again.
void GlRenderBackend::SetTextAtlas(const TextAtlas* atlas)
{
    if (atlasTexture != 0)
    {
        glDeleteTextures(1, &atlasTexture);
        atlasTexture = 0;
    }
    if (atlas == nullptr)
    {
        return;
    }
    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    // Atlas rows are one byte per texel and tightly packed. With GL's default alignment of 4, a
    // width of 5 would be read as 8 bytes per row and skew the glyphs.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->AtlasWidth(), atlas->AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas->Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering at the border from blending in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    CheckGl("text atlas upload");
}

// An id that is not in the map gives the white texel, so the caller can bind the result without a
// check.
unsigned int GlRenderBackend::TextureHandle(TextureId texture) const
{
    const auto it = textures.find(texture);
    return it != textures.end() ? it->second : whiteTexture;
}

void GlRenderBackend::ReleaseSceneTarget()
{
    if (sceneTarget.framebuffer != 0)
    {
        glDeleteFramebuffers(1, &sceneTarget.framebuffer);
        const GLuint buffers[] = {sceneTarget.colour, sceneTarget.depth};
        glDeleteRenderbuffers(2, buffers);
    }
    // The resolve pair exists only for a multisampled target.
    if (sceneTarget.resolveFramebuffer != 0)
    {
        glDeleteFramebuffers(1, &sceneTarget.resolveFramebuffer);
        glDeleteRenderbuffers(1, &sceneTarget.resolveColour);
    }
    // Clears the names and the recorded size, so a second call deletes nothing and the next
    // EnsureSceneTarget cannot mistake the old target for a match.
    sceneTarget = SceneTarget{};
}

// Makes sceneTarget fit the given size and sample count and returns whether it can be used. A
// matching target is kept, so asking again with the same values costs no allocation. After a
// failure nothing is kept, and the next call tries again.
bool GlRenderBackend::EnsureSceneTarget(int width, int height, int samples)
{
    if (sceneTarget.framebuffer != 0 && sceneTarget.width == width && sceneTarget.height == height &&
        sceneTarget.samples == samples)
    {
        return true;
    }
    ReleaseSceneTarget();
    glGenFramebuffers(1, &sceneTarget.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget.framebuffer);
    glGenRenderbuffers(1, &sceneTarget.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneTarget.colour);
    // A sample count of 0 gives ordinary single-sample storage, so one path serves both cases.
    // Colour and depth must have the same count for the framebuffer to be complete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneTarget.colour);
    glGenRenderbuffers(1, &sceneTarget.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneTarget.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneTarget.depth);
    bool isComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // GL ES cannot scale while blitting from a multisampled framebuffer. The samples are first
    // resolved into this single-sample buffer of equal size, which can then be stretched.
    if (samples > 1)
    {
        glGenFramebuffers(1, &sceneTarget.resolveFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget.resolveFramebuffer);
        glGenRenderbuffers(1, &sceneTarget.resolveColour);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneTarget.resolveColour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneTarget.resolveColour);
        isComplete = isComplete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // Restores the window's framebuffer before the result is examined, so it is bound again on
    // failure as well.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(defaultFramebuffer));
    if (!isComplete || !CheckGl("scene target"))
    {
        Log::Error("render", "offscreen scene target is incomplete; drawing at full scale instead");
        ReleaseSceneTarget();
        return false;
    }
    // Recorded only after success, because these values are what the reuse test at the top
    // compares.
    sceneTarget.width = width;
    sceneTarget.height = height;
    sceneTarget.samples = samples;
    return true;
}

} // namespace engine
