#include "engine/render/GlShaderSources.h"

#include <string_view>

namespace engine
{

// Instances carry their model matrix, colour and shape (radius scale, capsule half length, shading mode).
// The capsule mesh stores unit directions and a hemisphere sign, so limbs of any length and radius come
// out of one mesh with round, undistorted ends. Per-instance values reach the fragment shader flat and only
// what a variant reads is passed on: on a software rasteriser every interpolated value costs set-up work
// on every triangle. TEXTURED and RIM are defined to 0 or 1 when a program is built.
const char* const GlShaderSources::kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aCapSign;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColour;
layout(location = 9) in vec4 iShape;
uniform mat4 uViewProjection;
uniform vec4 uDepthRow;
out vec3 vNormal;
out float vDepth;
flat out vec4 vColour;
flat out int vShading;
#if TEXTURED
out vec2 vUv;
#endif
#if RIM
uniform vec3 uCameraPosition;
out vec3 vToEye;
flat out float vRim;
#endif
void main()
{
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec3 local = aPosition * iShape.x + vec3(0.0, aCapSign * iShape.y, 0.0);
    vec4 world = model * vec4(local, 1.0);
    vNormal = mat3(model) * aNormal;
    vDepth = dot(uDepthRow, world);
    vColour = iColour;
    vShading = int(iShape.z + 0.5);
#if TEXTURED
    vUv = aUv;
#endif
#if RIM
    vToEye = uCameraPosition - world.xyz;
    vRim = iShape.w;
#endif
    gl_Position = uViewProjection * world;
}
)";

// Half-Lambert squared keeps the side away from the sun readable instead of black; the rim term (built in
// only for the high quality level, weighted per instance so flat ground seen edge-on does not wash out) lifts
// fighters' silhouettes against the floor. Fog follows the distance to the eye, rebuilt from the depth along
// the view axis and the slope of the fragment's view ray (uFogRay maps the window position to it; zero for
// orthographic views).
const char* const GlShaderSources::kMeshFragment = R"(#version 300 es
precision highp float;
uniform vec2 uFogRange;
uniform vec4 uFogRay;
float FogAmount(float depth)
{
    float distanceToEye = depth * length(vec3(gl_FragCoord.xy * uFogRay.xy + uFogRay.zw, 1.0));
    return clamp((distanceToEye - uFogRange.x) * uFogRange.y, 0.0, 1.0);
}
in vec3 vNormal;
in float vDepth;
flat in vec4 vColour;
flat in int vShading;
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if RIM
in vec3 vToEye;
flat in float vRim;
uniform float uRimStrength;
#endif
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uFogColour;
out vec4 fragColour;
void main()
{
    vec4 base = vColour;
#if TEXTURED
    base *= texture(uTexture, vUv);
#endif
    vec3 colour = base.rgb;
    if (vShading == 0)
    {
        vec3 n = normalize(vNormal);
        n = gl_FrontFacing ? n : -n;
        float wrap = dot(n, uToLight) * 0.5 + 0.5;
        colour = base.rgb * (uAmbient + uLightColour * (wrap * wrap));
#if RIM
        float facing = max(dot(n, normalize(vToEye)), 0.0);
        colour += uLightColour * (pow(1.0 - facing, 3.0) * uRimStrength * vRim);
#endif
    }
    fragColour = vec4(mix(colour, uFogColour, FogAmount(vDepth)), base.a);
}
)";

// A soft dark disc, alpha falling off from the centre of the quad and fading out with the fog. Pairs with
// the mesh vertex shader built with TEXTURED 1 (for the quad's coordinates) and RIM 0.
const char* const GlShaderSources::kShadowFragment = R"(#version 300 es
precision highp float;
uniform vec2 uFogRange;
uniform vec4 uFogRay;
float FogAmount(float depth)
{
    float distanceToEye = depth * length(vec3(gl_FragCoord.xy * uFogRay.xy + uFogRay.zw, 1.0));
    return clamp((distanceToEye - uFogRange.x) * uFogRange.y, 0.0, 1.0);
}
in float vDepth;
in vec2 vUv;
flat in vec4 vColour;
out vec4 fragColour;
void main()
{
    float d = length(vUv * 2.0 - 1.0);
    fragColour = vec4(vColour.rgb, vColour.a * (1.0 - smoothstep(0.25, 1.0, d)) * (1.0 - FogAmount(vDepth)));
}
)";

// Limbs and their dark outlines are drawn as flat shapes turned to the camera instead of tessellated capsules
// (a software rasteriser pays for every vertex and triangle; a handful per limb replace about a hundred).
// Seen from the eye each end sphere is a cone of directions; the shape is each end's circle on its cone,
// square to the view ray, with the rims meeting on the two lines that touch both circles (a nearer end looks
// bigger, so its arc covers more than half a turn, up to all of it when the limb points at the camera).
// That covers the pixels the round capsule would. An outline's shape sits half its radius behind the ends,
// grown to keep its size on screen, so the limb's own surface wins the depth test and limbs meeting at a
// joint hide each other's rim as a hull does. With LIMB 1 the shape covers the limb and its outline (when it
// has one) and the fragment shader finds the capsule's surface along each pixel's ray; with LIMB 0 it is an
// outline on its own (a blended limb's, which stays opaque). The model is the limb's
// rigid frame (Y along the limb), as the stick figure builds it. LIMB and RIM are defined to 0 or 1.
const char* const GlShaderSources::kCapsuleShapeVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in float aCapSign;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColour;
layout(location = 9) in vec4 iShape;
uniform mat4 uViewProjection;
uniform vec4 uEye; ///< the eye's position and 1, or for orthographic views the way they look and 0
flat out vec4 vColour;
#if LIMB
out vec3 vWorld;
flat out vec4 vTop;    ///< the top end and the limb's radius
flat out vec4 vBottom; ///< the bottom end, and 1 when the limb has an outline
flat out vec4 vOutlineColour;
#if RIM
flat out float vRim;
#endif
#else
uniform vec4 uDepthRow;
out float vDepth;
#endif
const float kPi = 3.14159265;
float AngularRadius(float radius, float distanceToEye)
{
    return asin(min(radius / distanceToEye, 1.0));
}
void main()
{
#if LIMB
    // The limb record: iModel0 is its outline's colour and iModel2.x the outline's radius (0 for none). With
    // an outline the shape covers it, at the outline's depth.
    bool hasOutline = iModel2.x > iShape.x;
    float radius = hasOutline ? iModel2.x : iShape.x;
    float kPushBack = hasOutline ? 0.5 : 0.0;
#else
    const float kPushBack = 0.5;
    float radius = iShape.x;
#endif
    vec3 top = iModel3.xyz + iModel1.xyz * iShape.y;
    vec3 bottom = iModel3.xyz - iModel1.xyz * iShape.y;
    bool isTop = aCapSign > 0.0;
    vec3 centre = isTop ? top : bottom;
    vec3 view = uEye.xyz;
    float beta = 0.0;
    float coneScale = 1.0; // the circle's radius over the sphere's, where it is drawn
    float push = radius * kPushBack;
    if (uEye.w > 0.5)
    {
        float topDistance = max(length(top - uEye.xyz), 1e-4);
        float bottomDistance = max(length(bottom - uEye.xyz), 1e-4);
        vec3 topView = (top - uEye.xyz) / topDistance;
        vec3 bottomView = (bottom - uEye.xyz) / bottomDistance;
        // The lines touching both circles lean by beta towards the smaller one.
        float apart = atan(length(cross(topView, bottomView)), dot(topView, bottomView));
        float grown = AngularRadius(radius, topDistance) - AngularRadius(radius, bottomDistance);
        beta = asin(clamp(grown / max(apart, 1e-6), -1.0, 1.0));
        float distanceToEye = isTop ? topDistance : bottomDistance;
        view = isTop ? topView : bottomView;
        coneScale = (distanceToEye + push) / sqrt(max(distanceToEye * distanceToEye - radius * radius, 1e-8));
    }
    vec3 along = iModel1.xyz - dot(iModel1.xyz, view) * view;
    if (dot(along, along) < 1e-8)
    {
        // Seen end-on: any direction across the view ray will do.
        along = cross(view, abs(view.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0));
    }
    along = normalize(along);
    vec3 across = cross(view, along);
    // The rim runs from one touching line over the end's tip to the other.
    float angle = isTop ? -beta + aPosition.x * (kPi + 2.0 * beta) : beta + aPosition.x * (kPi - 2.0 * beta);
    vec2 onRim = vec2(cos(angle), aCapSign * sin(angle)) * aPosition.y;
    vec4 world = vec4(centre + view * push + (across * onRim.x + along * onRim.y) * (radius * coneScale), 1.0);
    vColour = iColour;
#if LIMB
    vWorld = world.xyz;
    vTop = vec4(top, iShape.x);
    vBottom = vec4(bottom, hasOutline ? 1.0 : 0.0);
    vOutlineColour = iModel0;
#if RIM
    vRim = iShape.w;
#endif
#else
    vDepth = dot(uDepthRow, world);
#endif
    gl_Position = uViewProjection * world;
}
)";

// Lit like kMeshFragment, with the normal and depth of the point where the pixel's ray meets the capsule. A
// ray that passes the capsule shows the outline when the limb has one (at the depth of the flat shape);
// otherwise it grazes the edge (the shape can overhang the round outline by a fraction of a pixel) and takes
// the point of closest approach.
const char* const GlShaderSources::kLimbFragment = R"(#version 300 es
precision highp float;
uniform mat4 uViewProjection;
uniform vec4 uEye;
uniform vec4 uDepthRow;
uniform vec2 uFogRange;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uFogColour;
in vec3 vWorld;
flat in vec4 vColour;
flat in vec4 vTop;
flat in vec4 vBottom;
flat in vec4 vOutlineColour;
#if RIM
flat in float vRim;
uniform float uRimStrength;
#endif
out vec4 fragColour;
void main()
{
    float radius = vTop.w;
    vec3 bottom = vBottom.xyz;
    vec3 along = vTop.xyz - bottom;
    bool isPerspective = uEye.w > 0.5;
    vec3 ray = isPerspective ? normalize(vWorld - uEye.xyz) : uEye.xyz;
    // Orthographic rays start far enough in front of the limb.
    vec3 eye = isPerspective ? uEye.xyz : vWorld - ray * (length(along) + 4.0 * radius + 1.0);
    vec3 fromBottom = eye - bottom;
    float alongSquared = dot(along, along);
    float rayAlong = dot(along, ray);
    float eyeAlong = dot(along, fromBottom);
    // The straight part first: a ray meeting it between the ends hits there; otherwise the nearer end's sphere.
    float across = alongSquared - rayAlong * rayAlong;
    vec3 sphere = rayAlong > 0.0 ? bottom : vTop.xyz;
    float travelled = -1.0;
    bool isHit = false;
    if (across > 1e-10 * alongSquared && alongSquared > 1e-12)
    {
        float b = alongSquared * dot(ray, fromBottom) - eyeAlong * rayAlong;
        float c = alongSquared * (dot(fromBottom, fromBottom) - radius * radius) - eyeAlong * eyeAlong;
        float h = b * b - across * c;
        float t = (-b - sqrt(max(h, 0.0))) / across;
        float y = eyeAlong + t * rayAlong;
        if (y > 0.0 && y < alongSquared)
        {
            travelled = t;
            isHit = h >= 0.0;
        }
        sphere = y <= 0.0 ? bottom : vTop.xyz;
    }
    if (travelled < 0.0)
    {
        vec3 fromCentre = eye - sphere;
        float b = dot(ray, fromCentre);
        float h = b * b - (dot(fromCentre, fromCentre) - radius * radius);
        travelled = -b - sqrt(max(h, 0.0));
        isHit = h >= 0.0;
    }
    if (!isHit && vBottom.w > 0.5)
    {
        float outlineDistance = isPerspective ? length(vWorld - uEye.xyz) : dot(uDepthRow, vec4(vWorld, 1.0));
        float outlineFog = clamp((outlineDistance - uFogRange.x) * uFogRange.y, 0.0, 1.0);
        fragColour = vec4(mix(vOutlineColour.rgb, uFogColour, outlineFog), vOutlineColour.a);
        gl_FragDepth = gl_FragCoord.z;
        return;
    }
    vec3 hit = eye + ray * travelled;
    vec3 nearest = bottom + along * clamp(dot(hit - bottom, along) / max(alongSquared, 1e-12), 0.0, 1.0);
    vec3 n = normalize(hit - nearest);
    float wrap = dot(n, uToLight) * 0.5 + 0.5;
    vec3 colour = vColour.rgb * (uAmbient + uLightColour * (wrap * wrap));
#if RIM
    float facing = max(dot(n, -ray), 0.0);
    colour += uLightColour * (pow(1.0 - facing, 3.0) * uRimStrength * vRim);
#endif
    float distanceToEye = isPerspective ? travelled : dot(uDepthRow, vec4(hit, 1.0));
    float fog = clamp((distanceToEye - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    fragColour = vec4(mix(colour, uFogColour, fog), vColour.a);
    vec4 clip = uViewProjection * vec4(hit, 1.0);
    gl_FragDepth = clamp(clip.z / clip.w * 0.5 + 0.5, 0.0, 1.0);
}
)";

const char* const GlShaderSources::kOutlineFragment = R"(#version 300 es
precision highp float;
uniform vec2 uFogRange;
uniform vec4 uFogRay;
uniform vec3 uFogColour;
float FogAmount(float depth)
{
    float distanceToEye = depth * length(vec3(gl_FragCoord.xy * uFogRay.xy + uFogRay.zw, 1.0));
    return clamp((distanceToEye - uFogRange.x) * uFogRange.y, 0.0, 1.0);
}
in float vDepth;
flat in vec4 vColour;
out vec4 fragColour;
void main()
{
    fragColour = vec4(mix(vColour.rgb, uFogColour, FogAmount(vDepth)), vColour.a);
}
)";

const char* const GlShaderSources::kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColour;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vOffset;
out vec4 vColour;
void main()
{
    vec3 world = iPositionSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * iPositionSize.w;
    vOffset = aCorner * 2.0;
    vColour = iColour;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const GlShaderSources::kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vOffset;
in vec4 vColour;
out vec4 fragColour;
void main()
{
    float falloff = 1.0 - smoothstep(0.4, 1.0, length(vOffset));
    fragColour = vec4(vColour.rgb, vColour.a * falloff);
}
)";

const char* const GlShaderSources::kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColour;
layout(location = 4) in vec4 aParams;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColour;
flat out vec4 vParams;
void main()
{
    vUv = aUv;
    vLocal = aLocal;
    vColour = aColour;
    vParams = aParams;
    gl_Position = vec4(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0, 0.0, 1.0);
}
)";

// Sprites sample uTexture and glyphs the text atlas on its own unit, so text never splits a batch.
// Radial fill: the angle of the fragment around the rect's centre, measured clockwise from 12 o'clock
// (screen Y points down), relative to the origin angle and in the fill direction.
const char* const GlShaderSources::kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec2 vLocal;
in vec4 vColour;
flat in vec4 vParams;
uniform sampler2D uTexture;
uniform sampler2D uGlyphs;
out vec4 fragColour;
void main()
{
    const float kTurn = 6.28318530718;
    vec4 colour = vColour;
    int mode = int(vParams.x + 0.5);
    if (mode == 1)
    {
        colour *= texture(uTexture, vUv);
    }
    else if (mode == 2)
    {
        colour.a *= texture(uGlyphs, vUv).r;
    }
    if (vParams.y < 1.0)
    {
        vec2 p = vLocal - 0.5;
        float angle = atan(p.x, -p.y);
        float swept = mod((angle - vParams.z) * vParams.w, kTurn);
        if (swept > vParams.y * kTurn)
        {
            discard;
        }
    }
    fragColour = colour;
}
)";

std::string GlShaderSources::WithDefines(const char* source, const std::string& defines)
{
    // Defines must follow the #version line, which has to stay first.
    const std::string_view text(source);
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos)
    {
        return std::string(text) + "\n" + defines;
    }
    return std::string(text.substr(0, lineEnd + 1)) + defines + std::string(text.substr(lineEnd + 1));
}

std::string GlShaderSources::MeshDefines(bool isTextured, bool hasRim)
{
    return std::string("#define TEXTURED ") + (isTextured ? "1" : "0") + "\n#define RIM " + (hasRim ? "1" : "0") + "\n";
}

std::string GlShaderSources::CapsuleShapeDefines(bool isLimb, bool hasRim)
{
    return std::string("#define LIMB ") + (isLimb ? "1" : "0") + "\n#define RIM " + (hasRim ? "1" : "0") + "\n";
}

std::vector<GlShaderSources::Program> GlShaderSources::AllPrograms()
{
    std::vector<Program> programs;
    for (const bool isTextured : {false, true})
    {
        for (const bool hasRim : {false, true})
        {
            const std::string defines = MeshDefines(isTextured, hasRim);
            programs.push_back({std::string("mesh") + (isTextured ? "-textured" : "") + (hasRim ? "-rim" : ""),
                                WithDefines(kMeshVertex, defines), WithDefines(kMeshFragment, defines)});
        }
    }
    const std::string shadowDefines = MeshDefines(true, false);
    programs.push_back(
        {"shadow", WithDefines(kMeshVertex, shadowDefines), WithDefines(kShadowFragment, shadowDefines)});
    for (const bool hasRim : {false, true})
    {
        const std::string defines = CapsuleShapeDefines(true, hasRim);
        programs.push_back({std::string("limb") + (hasRim ? "-rim" : ""), WithDefines(kCapsuleShapeVertex, defines),
                            WithDefines(kLimbFragment, defines)});
    }
    const std::string outlineDefines = CapsuleShapeDefines(false, false);
    programs.push_back(
        {"outline", WithDefines(kCapsuleShapeVertex, outlineDefines), WithDefines(kOutlineFragment, outlineDefines)});
    programs.push_back({"particle", kParticleVertex, kParticleFragment});
    programs.push_back({"ui", kUiVertex, kUiFragment});
    return programs;
}

} // namespace engine
