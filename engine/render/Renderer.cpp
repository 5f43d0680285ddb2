/*
 * Records draw calls into one FrameDrawList and hands it to the backend when the frame ends.
 * BeginFrame empties the list, the Draw methods append instances, particles and UI vertices to it,
 * and EndFrame adds the fader and submits; only texture calls and the text atlas reach the backend
 * directly. The quality level shapes the result twice, through the frame's effects and through
 * what the shadow and particle methods choose to record. UI quads and particles are merged into
 * batches without changing their order. The static view helpers convert poses that look along +Z
 * into GL's -Z convention.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/NullRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine
{
namespace
{
constexpr float kLowRenderScale = 0.75f;
constexpr int kHighMsaaSamples = 4;
constexpr float kHighRimStrength = 0.35f;
// Blob shadows float this many metres over the ground point so the floor never shows through.
constexpr float kShadowLift = 0.02f;
// The dark edge around limbs and heads: a fraction of the radius plus a minimum in metres, so thin
// limbs still get a visible edge at fighting distance.
constexpr float kOutlineRadiusFraction = 0.3f;
constexpr float kOutlineMinimum = 0.012f;
constexpr float kOutlineDarkness = 0.18f;

float Shading(MeshShading shading)
{
    return static_cast<float>(static_cast<int>(shading));
}
} // namespace

Renderer::Renderer(std::unique_ptr<IRenderBackend> backend_, std::shared_ptr<const TextAtlas> text_)
    : backend(std::move(backend_)), text(std::move(text_))
{
    if (!backend)
    {
        backend = std::make_unique<NullRenderBackend>();
    }
    // The backend receives a plain pointer; ownership of the atlas stays with the shared pointer
    // held here.
    backend->SetTextAtlas(text.get());
    // Applies the starting level, so the frame's effects agree with it before anyone calls
    // SetQuality.
    SetQuality(quality);
}

std::unique_ptr<Renderer> Renderer::CreateHeadless()
{
    // Baking the atlas is the slow part of a renderer; every headless engine of a test run shares one.
    static const std::shared_ptr<const TextAtlas> sharedAtlas = []
    {
        std::string error;
        std::shared_ptr<const TextAtlas> atlas = TextAtlas::LoadDefault(&error);
        if (!atlas)
        {
            Log::Error("render", "fonts unavailable, text will not be measured or drawn: " + error);
        }
        return atlas;
    }();
    // The static is initialised once, so a failed load is remembered too: later headless renderers
    // also get a null atlas, and their DrawUIText returns at once.
    return std::make_unique<Renderer>(std::make_unique<NullRenderBackend>(), sharedAtlas);
}

// Starts from default effects each time, so nothing from the previous level lingers. Levels 0 to 2
// render at 0.75 scale, 3 and 4 keep the defaults, and 5 adds four-sample antialiasing and a rim;
// a level of 9 is treated as 5.
void Renderer::SetQuality(int level)
{
    quality = std::clamp(level, 0, 5);
    FrameEffects effects;
    if (quality < 3)
    {
        effects.renderScale = kLowRenderScale;
    }
    if (quality >= 5)
    {
        effects.msaaSamples = kHighMsaaSamples;
        effects.rimStrength = kHighRimStrength;
    }
    frame.effects = effects;
}

TextureId Renderer::CreateTexture(int width, int height, const std::uint8_t* rgba)
{
    return backend->CreateTexture(width, height, rgba);
}

void Renderer::DestroyTexture(TextureId texture)
{
    backend->DestroyTexture(texture);
}

void Renderer::BeginFrame(int width, int height, const glm::vec4& clearColour)
{
    frame.Clear();
    frame.width = width;
    frame.height = height;
    frame.clearColour = clearColour;
    // A fader requested before BeginFrame is dropped, so DrawFader belongs between BeginFrame and
    // EndFrame.
    faderAlpha = 0.0f;
}

void Renderer::SetCamera(const glm::mat4& view, const glm::mat4& projection)
{
    frame.view = view;
    frame.projection = projection;
}

void Renderer::SetLight(const glm::vec3& direction, const glm::vec3& colour, const glm::vec3& ambient,
                        const glm::vec3& fogColour, float fogStart, float fogEnd)
{
    // Filled by position, so the arguments must stay in the order in which LightSettings declares
    // its fields.
    frame.light = LightSettings{direction, colour, ambient, fogColour, fogStart, fogEnd};
}

void Renderer::DrawMesh(MeshKind kind, const glm::mat4& model, const Material& material)
{
    const glm::vec2 shape = MeshBuilder::DefaultShape(kind);
    const MeshShading shading = material.isUnlit ? MeshShading::Unlit : MeshShading::Lit;
    frame.meshes.push_back({kind, material.texture, {model, material.colour, {shape, Shading(shading), 0.0f}}});
}

// Builds a rotation and translation without scale; radius and half length travel as shape
// parameters, so the round ends keep their shape at any limb length. From (0,0,0) to (0,2,0) the
// centre is (0,1,0) and the half length 1.
void Renderer::AddCapsule(const glm::vec3& a, const glm::vec3& b, float radius, const glm::vec4& colour,
                          const glm::vec4& outlineColour, float outlineWidth)
{
    const glm::vec3 along = b - a;
    // Equal end points give length 0. The axis then falls back to straight up instead of dividing
    // by zero, and the half length of 0 leaves a ball, which is how heads are drawn.
    const float length = glm::length(along);
    // The capsule's local Y runs from a to b; any perpendicular pair completes the frame.
    const glm::vec3 y = length > 1e-5f ? along / length : glm::vec3(0.0f, 1.0f, 0.0f);
    // The reference must not be parallel to the limb, or the cross product would be zero and
    // normalising it would give NaN. An upright limb has y.y of 1, so X is used for it.
    const glm::vec3 reference = std::abs(y.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 x = glm::normalize(glm::cross(reference, y));
    const glm::vec3 z = glm::cross(x, y);
    const glm::mat4 model(glm::vec4(x, 0.0f), glm::vec4(y, 0.0f), glm::vec4(z, 0.0f), glm::vec4((a + b) * 0.5f, 1.0f));
    const float halfLength = length * 0.5f;
    frame.meshes.push_back(
        {MeshKind::Capsule, kNoTexture, {model, colour, {radius, halfLength, Shading(MeshShading::Lit), 1.0f}}});
    if (outlineWidth <= 0.0f)
    {
        return;
    }
    // Read before the push below, so the current size is the index the new outline is about to
    // get.
    frame.meshes.back().outline = static_cast<int>(frame.outlines.size());
    frame.outlines.push_back(
        {model, outlineColour, {radius + outlineWidth, halfLength, Shading(MeshShading::Outline), 0.0f}});
}

void Renderer::DrawStickFigure(const std::vector<glm::vec3>& jointWorldPositions,
                               const std::vector<std::pair<int, int>>& bones, int headJoint, const glm::vec4& colour,
                               float limbRadius, float headRadius, bool hasOutline)
{
    const int jointCount = static_cast<int>(jointWorldPositions.size());
    // Only the colour is darkened; alpha is kept, so the outline of a see-through figure is
    // equally see-through.
    const glm::vec4 outlineColour(glm::vec3(colour) * kOutlineDarkness, colour.w);
    // The minimum takes over below a radius of 0.04: a radius of 0.03 would give 0.009 and gets
    // 0.012, while 0.1 gives 0.03.
    auto outlineFor = [hasOutline](float radius)
    { return hasOutline ? std::max(kOutlineMinimum, radius * kOutlineRadiusFraction) : 0.0f; };
    for (const auto& [from, to] : bones)
    {
        // A bone with an index outside the joint list is left out and the rest of the figure is
        // still drawn.
        if (from < 0 || to < 0 || from >= jointCount || to >= jointCount)
        {
            continue;
        }
        AddCapsule(jointWorldPositions[static_cast<std::size_t>(from)],
                   jointWorldPositions[static_cast<std::size_t>(to)], limbRadius, colour, outlineColour,
                   outlineFor(limbRadius));
    }
    if (headJoint >= 0 && headJoint < jointCount)
    {
        const glm::vec3& head = jointWorldPositions[static_cast<std::size_t>(headJoint)];
        // The same point twice makes a sphere. The 0.6 is applied after the minimum, so a head's
        // edge can be thinner than kOutlineMinimum: a radius of 0.1 gives 0.018, and a tiny one
        // 0.0072.
        AddCapsule(head, head, headRadius, colour, outlineColour, outlineFor(headRadius) * 0.6f);
    }
}

void Renderer::DrawBlobShadow(const glm::vec3& position, float radius, float alpha)
{
    if (quality < 3 || alpha <= 0.0f || radius <= 0.0f)
    {
        return;
    }
    glm::mat4 model = glm::translate(glm::mat4(1.0f), position + glm::vec3(0.0f, kShadowLift, 0.0f));
    // The scale is the diameter, so a radius of 0.5 gives 1 along X and Z.
    model = glm::scale(model, glm::vec3(radius * 2.0f, 1.0f, radius * 2.0f));
    frame.shadows.push_back(
        {model, {0.0f, 0.0f, 0.0f, std::min(alpha, 1.0f)}, {1.0f, 0.0f, Shading(MeshShading::BlobShadow), 0.0f}});
}

void Renderer::DrawParticles(const std::vector<Particle>& particles, ParticleBlend blend)
{
    // Low quality keeps every other particle: the effect still reads, at half the fill.
    const std::size_t stride = quality < 3 ? 2 : 1;
    const int first = static_cast<int>(frame.particles.size());
    for (std::size_t i = 0; i < particles.size(); i += stride)
    {
        const Particle& p = particles[i];
        frame.particles.push_back({glm::vec4(p.position, p.size), p.colour});
    }
    // Counted from what was really appended, since the stride may skip some: five particles at
    // stride 2 add numbers 0, 2 and 4, which makes 3.
    const int count = static_cast<int>(frame.particles.size()) - first;
    if (count == 0)
    {
        return;
    }
    // Only the last batch can grow. Its particles end exactly where the new ones begin, so raising
    // the count covers them, and the order of different blends is preserved.
    if (!frame.particleBatches.empty() && frame.particleBatches.back().blend == blend)
    {
        frame.particleBatches.back().count += count;
        return;
    }
    frame.particleBatches.push_back({blend, first, count});
}

// Adds a rectangle as two triangles, six vertices in all, so batches can be described by a first
// vertex and a count. Each corner also carries its place in the quad from 0 to 1, independent of
// the texture coordinates.
void Renderer::AppendUIQuad(const UIRect& rect, const UIRect& uv, const glm::vec4& colour, const glm::vec4& params,
                            TextureId texture)
{
    const glm::vec2 p0(rect.x, rect.y);
    const glm::vec2 p1(rect.x + rect.width, rect.y + rect.height);
    const glm::vec2 t0(uv.x, uv.y);
    const glm::vec2 t1(uv.x + uv.width, uv.y + uv.height);
    const UIVertex corners[4] = {
        {p0, t0, {0.0f, 0.0f}, colour, params},
        {{p1.x, p0.y}, {t1.x, t0.y}, {1.0f, 0.0f}, colour, params},
        {p1, t1, {1.0f, 1.0f}, colour, params},
        {{p0.x, p1.y}, {t0.x, t1.y}, {0.0f, 1.0f}, colour, params},
    };
    const int first = static_cast<int>(frame.uiVertices.size());
    for (const int i : {0, 1, 2, 0, 2, 3})
    {
        frame.uiVertices.push_back(corners[i]);
    }
    // Untextured quads and glyphs (the atlas has a texture unit of its own) ignore the bound texture, so they
    // join whatever batch is open.
    if (!frame.uiBatches.empty())
    {
        UIBatch& last = frame.uiBatches.back();
        // A batch without a texture takes on the first one that joins it. A plain quad, one with
        // texture 7 and a glyph share one batch of 18 vertices; a quad with texture 9 then opens a
        // new batch at vertex 18. Only the last batch is considered, so quads keep their
        // back-to-front order.
        if (texture == kNoTexture || last.texture == texture || last.texture == kNoTexture)
        {
            if (texture != kNoTexture)
            {
                last.texture = texture;
            }
            last.count += 6;
            return;
        }
    }
    frame.uiBatches.push_back({texture, first, 6});
}

void Renderer::DrawUIQuad(const UIRect& rect, const glm::vec4& colour, TextureId texture, const UIRect& uv)
{
    // The first parameter tells the kinds of quad apart: 0 plain colour, 1 textured, 2 glyph.
    const float mode = texture != kNoTexture ? 1.0f : 0.0f;
    // The remaining parameters use the layout of DrawUIRadial: completely filled, origin angle 0,
    // clockwise.
    AppendUIQuad(rect, uv, colour, {mode, 1.0f, 0.0f, 1.0f}, texture);
}

void Renderer::DrawUIRadial(const UIRect& rect, const glm::vec4& colour, float fill, float originDegrees,
                            bool isClockwise, TextureId texture)
{
    // Overfull values draw the whole shape, and zero or less adds no vertices at all.
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (fill <= 0.0f)
    {
        return;
    }
    const float mode = texture != kNoTexture ? 1.0f : 0.0f;
    const glm::vec4 params(mode, fill, glm::radians(originDegrees), isClockwise ? 1.0f : -1.0f);
    AppendUIQuad(rect, {0.0f, 0.0f, 1.0f, 1.0f}, colour, params, texture);
}

void Renderer::DrawUIText(std::string_view utf8, const UIRect& box, float pixelSize, const glm::vec4& colour,
                          const TextOptions& options)
{
    if (!text || utf8.empty() || pixelSize <= 0.0f)
    {
        return;
    }
    // A width of 0 is passed when wrapping is off, so the box then serves only for alignment.
    const float wrapWidth = options.wrap ? box.width : 0.0f;
    const std::vector<TextLine> lines = text->WrapLines(utf8, pixelSize, wrapWidth, options.weight);
    const float lineHeight = text->LineHeight(pixelSize, options.weight);
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    float top = box.y;
    if (options.vertical == VerticalAlign::Middle)
    {
        // With a 60 pixel box and two lines of 20, the block starts 10 pixels down. Text taller
        // than its box gets a negative offset and spills equally over both edges; nothing is
        // clipped here.
        top += (box.height - blockHeight) * 0.5f;
    }
    else if (options.vertical == VerticalAlign::Bottom)
    {
        top += box.height - blockHeight;
    }
    const float ascent = text->Ascent(pixelSize, options.weight);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        float left = box.x;
        if (options.horizontal == HorizontalAlign::Center)
        {
            left += (box.width - lines[i].width) * 0.5f;
        }
        else if (options.horizontal == HorizontalAlign::Right)
        {
            left += box.width - lines[i].width;
        }
        // The buffer is shared by all lines to save allocations and must be emptied for each, or
        // the glyphs of earlier lines would be added again.
        glyphScratch.clear();
        // Glyphs are placed from the baseline, hence the ascent on top of the line's upper edge.
        const glm::vec2 baseline(left, top + lineHeight * static_cast<float>(i) + ascent);
        text->AppendGlyphQuads(lines[i].text, baseline, pixelSize, options.weight, glyphScratch);
        for (const GlyphQuad& g : glyphScratch)
        {
            AppendUIQuad({g.min.x, g.min.y, g.max.x - g.min.x, g.max.y - g.min.y},
                         {g.uvMin.x, g.uvMin.y, g.uvMax.x - g.uvMin.x, g.uvMax.y - g.uvMin.y}, colour,
                         {2.0f, 1.0f, 0.0f, 1.0f}, kNoTexture);
        }
    }
}

void Renderer::DrawFader(float alpha, const glm::vec3& colour)
{
    // Only remembered here; the quad is added in EndFrame, so it also covers UI drawn after this
    // call.
    faderAlpha = std::clamp(alpha, 0.0f, 1.0f);
    faderColour = colour;
}

void Renderer::EndFrame()
{
    if (faderAlpha > 0.0f)
    {
        // Goes in as the last UI quad, because later quads cover earlier ones.
        DrawUIQuad({0.0f, 0.0f, static_cast<float>(frame.width), static_cast<float>(frame.height)},
                   glm::vec4(faderColour, faderAlpha));
        faderAlpha = 0.0f;
    }
    backend->Submit(frame);
}

glm::mat4 Renderer::Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane)
{
    // A zero or negative aspect, as from a window without height, is replaced by a square one.
    return glm::perspective(glm::radians(fovDegrees), aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

// The camera's pose is inverted to bring the world into its space, and then Z is flipped. For an
// unrotated camera at the origin, a point at (0,0,5) ends up at (0,0,-5), in front of a GL camera.
glm::mat4 Renderer::CameraView(const glm::vec3& position, const glm::quat& rotation)
{
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    // GL looks down -Z; our cameras look down their local +Z, so the view flips Z after the inverse.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Renderer::LookAtView(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up)
{
    // The eye and target must differ, since a zero vector has no direction to normalise.
    const glm::vec3 forward = glm::normalize(target - eye);
    glm::vec3 right = glm::cross(up, forward);
    // Looking along the up vector leaves no sideways direction, so world Z stands in for up.
    // Looking straight down, (0,-1,0), right becomes (1,0,0) and the view's up (0,0,1).
    if (glm::length(right) < 1e-5f)
    {
        right = glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), forward);
    }
    right = glm::normalize(right);
    // Forward and right are perpendicular unit vectors, so their cross product already has length
    // 1.
    const glm::vec3 trueUp = glm::cross(forward, right);
    const glm::mat4 world(glm::vec4(right, 0.0f), glm::vec4(trueUp, 0.0f), glm::vec4(forward, 0.0f),
                          glm::vec4(eye, 1.0f));
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

} // namespace engine
