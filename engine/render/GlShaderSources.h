#pragma once
// The GLSL ES 3.00 sources of the backend's programs: lit meshes (built in variants by defines), blob shadows,
// billboard particles and the UI pass.

#include <string>
#include <vector>

namespace engine
{

struct GlShaderSources
{
    /// The mesh sources need TEXTURED and RIM defined to 0 or 1 (see WithDefines), the same in both stages.
    static const char* const kMeshVertex;
    static const char* const kMeshFragment;
    /// Pairs with kMeshVertex built with TEXTURED 1 and RIM 0.
    static const char* const kShadowFragment;
    /// Limbs and their outlines: instances of MeshBuilder::Silhouette turned to the camera. Needs LIMB and RIM
    /// defined (CapsuleShapeDefines); kLimbFragment pairs with LIMB 1, kOutlineFragment with LIMB 0 and RIM 0.
    static const char* const kCapsuleShapeVertex;
    static const char* const kLimbFragment;
    static const char* const kOutlineFragment;
    static const char* const kParticleVertex;
    static const char* const kParticleFragment;
    static const char* const kUiVertex;
    static const char* const kUiFragment;

    /// `source` with `defines` (whole lines, e.g. "#define RIM 1\n") inserted after its #version line.
    [[nodiscard]] static std::string WithDefines(const char* source, const std::string& defines);
    /// The define lines of one mesh program variant.
    [[nodiscard]] static std::string MeshDefines(bool isTextured, bool hasRim);
    [[nodiscard]] static std::string CapsuleShapeDefines(bool isLimb, bool hasRim);

    /// One program exactly as the backend compiles it.
    struct Program
    {
        std::string name;
        std::string vertex;
        std::string fragment;
    };
    /// Every program and variant the GL backend builds, so the sources can be checked without a GL context.
    [[nodiscard]] static std::vector<Program> AllPrograms();
};

} // namespace engine
