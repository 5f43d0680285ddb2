/*
 * Turns a vertex and a fragment source into one linked GL program, or into null plus a message
 * naming the program, the failed stage and the driver's log. Create compiles both stages, links
 * them and hands the program to an object whose destructor deletes it. Each failure path first
 * deletes the GL objects made so far.
 */
#include "engine/render/GlShaderProgram.h"

#include <vector>

#include <GLES3/gl3.h>

namespace engine
{
namespace
{
std::string InfoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
    {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    else
    {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL counts the terminating zero in the length, so a three-letter log reports 4; with no log,
    // one zero byte still gives a valid empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (isProgram)
    {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    }
    else
    {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

// Returns 0, never a valid shader name, on failure; `log` is written only then.
GLuint Compile(GLenum stage, const char* source, std::string& log)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint isCompiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &isCompiled);
    if (isCompiled != GL_TRUE)
    {
        log = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

std::unique_ptr<GlShaderProgram> GlShaderProgram::Create(const char* name, const char* vertexSource,
                                                         const char* fragmentSource, std::string* error)
{
    std::string log;
    // Captures `log` by reference, so it reports the text stored just before the call.
    auto fail = [&](const char* what) -> std::unique_ptr<GlShaderProgram>
    {
        if (error != nullptr)
        {
            *error = std::string(name) + ": " + what + ": " + log;
        }
        return nullptr;
    };
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, log);
    if (vertex == 0)
    {
        return fail("vertex shader does not compile");
    }
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (fragment == 0)
    {
        glDeleteShader(vertex);
        return fail("fragment shader does not compile");
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go away with the program, whether or
    // not linking worked.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint isLinked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &isLinked);
    if (isLinked != GL_TRUE)
    {
        log = InfoLog(program, true);
        glDeleteProgram(program);
        return fail("program does not link");
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<GlShaderProgram>(new GlShaderProgram(program));
}

GlShaderProgram::~GlShaderProgram()
{
    glDeleteProgram(program);
}

// Must precede glUniform calls, which write to the program in use.
void GlShaderProgram::Use() const
{
    glUseProgram(program);
}

int GlShaderProgram::Uniform(const char* name) const
{
    return glGetUniformLocation(program, name);
}

} // namespace engine
