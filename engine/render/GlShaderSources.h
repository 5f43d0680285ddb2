#pragma once
// The GLSL ES 3.00 sources of the backend's three programs: lit meshes, billboard particles and the UI pass.

namespace engine
{

struct GlShaderSources
{
    static const char* const kMeshVertex;
    static const char* const kMeshFragment;
    static const char* const kParticleVertex;
    static const char* const kParticleFragment;
    static const char* const kUiVertex;
    static const char* const kUiFragment;
};

} // namespace engine
