// Every program the GL backend builds, checked against GLSL ES 3.00 by the reference compiler. Mesa's
// software driver accepts things that phone drivers reject (implicit int-to-float conversions, missing
// precision qualifiers, desktop-only built-ins), so passing on llvmpipe proves little on its own.

#include "engine/render/GlShaderSources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace engine
{
namespace
{
namespace fs = std::filesystem;

struct Verdict
{
    bool isAccepted = false;
    std::string output;
};

/// Compiles and links one vertex/fragment pair with glslangValidator; the stage comes from the extension
/// and the language from each file's #version line.
Verdict Validate(const std::string& name, const std::string& vertex, const std::string& fragment)
{
    const fs::path folder = fs::temp_directory_path() / ("inkfist-shaders-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path vertexFile = folder / (name + ".vert");
    const fs::path fragmentFile = folder / (name + ".frag");
    const fs::path logFile = folder / (name + ".log");
    std::ofstream(vertexFile) << vertex;
    std::ofstream(fragmentFile) << fragment;
    const std::string command = "glslangValidator -l '" + vertexFile.string() + "' '" + fragmentFile.string() +
                                "' > '" + logFile.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream log;
    log << std::ifstream(logFile).rdbuf();
    fs::remove_all(folder);
    return {status == 0, log.str()};
}

bool HasValidator()
{
    return std::system("glslangValidator --version > /dev/null 2>&1") == 0;
}

TEST(ShaderValidation, EveryProgramIsValidGlslEs300)
{
    ASSERT_TRUE(HasValidator()) << "glslangValidator not found: scripts/install-deps.sh installs glslang-tools";
    const auto programs = GlShaderSources::AllPrograms();
    // Four lit-mesh variants, the blob shadow, two limb variants, limb outlines, particles and the UI pass.
    ASSERT_EQ(programs.size(), 10u);
    for (const GlShaderSources::Program& program : programs)
    {
        EXPECT_EQ(program.vertex.rfind("#version 300 es\n", 0), 0u) << program.name;
        EXPECT_EQ(program.fragment.rfind("#version 300 es\n", 0), 0u) << program.name;
        const Verdict verdict = Validate(program.name, program.vertex, program.fragment);
        EXPECT_TRUE(verdict.isAccepted) << program.name << ":\n" << verdict.output;
    }
}

// The check must be strict where llvmpipe is lenient, or it proves nothing.
TEST(ShaderValidation, RejectsWhatPhoneDriversReject)
{
    ASSERT_TRUE(HasValidator()) << "glslangValidator not found: scripts/install-deps.sh installs glslang-tools";
    const std::string vertex = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
    const struct
    {
        const char* what;
        const char* fragment;
    } cases[] = {
        {"no default float precision", "#version 300 es\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"},
        {"an int where a float is needed",
         "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { float a = 1; c = vec4(a); }\n"},
        {"a desktop-only built-in", "#version 300 es\nprecision mediump float;\nuniform sampler2D t;\nout vec4 c;\n"
                                    "void main() { c = texture2D(t, vec2(0.5)); }\n"},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(Validate("bad", vertex, c.fragment).isAccepted) << c.what;
    }
    const std::string good = "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    EXPECT_TRUE(Validate("good", vertex, good).isAccepted);
}

} // namespace
} // namespace engine
