#pragma once
// One linked GLSL ES 3.00 program, owned; deleted with the object. Needs a current GL context for its
// whole life.

#include <memory>
#include <string>

namespace engine
{

class GlShaderProgram
{
public:
    /// Compiles and links; returns null and fills `error` with the compiler log on failure.
    [[nodiscard]] static std::unique_ptr<GlShaderProgram> Create(const char* name, const char* vertexSource,
                                                                 const char* fragmentSource, std::string* error);
    ~GlShaderProgram();
    GlShaderProgram(const GlShaderProgram&) = delete;
    GlShaderProgram& operator=(const GlShaderProgram&) = delete;

    void Use() const;
    /// -1 when the uniform does not exist or was optimised away.
    [[nodiscard]] int Uniform(const char* name) const;
    [[nodiscard]] unsigned int Handle() const { return program; }

private:
    explicit GlShaderProgram(unsigned int handle) : program(handle) {}
    unsigned int program = 0;
};

} // namespace engine
