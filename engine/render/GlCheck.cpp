/*
 * Drains pending GL errors and logs each by name with the caller's place. An error may stem from
 * any GL call since the last drain, so `where` marks where it was noticed, not where it arose.
 */
#include "engine/render/GlCheck.h"

#include "engine/core/Log.h"

#include <string>

#include <GLES3/gl3.h>

namespace engine
{
namespace
{
const char* ErrorName(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default:
        return "unknown GL error";
    }
}
} // namespace

bool CheckGl(const char* where)
{
    bool isClean = true;
    // A lost context can report errors forever; a handful per call is all that is useful.
    constexpr int kMaxErrorsPerCheck = 8;
    for (int i = 0; i < kMaxErrorsPerCheck; ++i)
    {
        // Each read clears the flag it returns, so the next pass sees the next error.
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
        {
            break;
        }
        isClean = false;
        Log::Error("render", std::string(ErrorName(error)) + " at " + where);
    }
    return isClean;
}

} // namespace engine
