// The installed game: `cmake --install` lays out the binary, the content, a menu entry and an icon, and the
// installed binary plays from its own share/inkfist without --content, from any working folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

class Install : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prefix = fs::temp_directory_path() / ("inkfist-install-" + std::to_string(::getpid()));
        fs::remove_all(prefix);
        const std::string command = "cmake --install '" + std::string(INK_BUILD_DIR) + "' --prefix '" +
                                    prefix.string() + "' > '" + (prefix.string() + ".log") + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(prefix.string() + ".log");
    }
    void TearDown() override
    {
        fs::remove_all(prefix);
        fs::remove(prefix.string() + ".log");
    }

    /// Runs the installed game from the filesystem root, so nothing is found relative to the working folder.
    int RunInstalled(const std::string& args, std::string& errors) const
    {
        const fs::path errFile = prefix / "stderr.txt";
        const std::string command = "cd / && " + std::string(INK_BINARY_LAUNCHER) + " '" +
                                    (prefix / "bin" / "inkfist").string() + "' " + args + " --profile '" +
                                    (prefix / "profile.db").string() + "' > /dev/null 2> '" + errFile.string() + "'";
        const int status = std::system(command.c_str());
        errors = ReadFile(errFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path prefix;
};

TEST_F(Install, LaysOutBinaryContentMenuEntryAndIcon)
{
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin" / "inkfist"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "inkfist" / "build.json"));
    EXPECT_TRUE(fs::is_directory(prefix / "share" / "inkfist" / "scenes"));
    const std::string entry = ReadFile(prefix / "share" / "applications" / "inkfist.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=inkfist\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=inkfist\n"), std::string::npos);
    const std::string icon = ReadFile(prefix / "share" / "icons" / "hicolor" / "scalable" / "apps" / "inkfist.svg");
    EXPECT_NE(icon.find("<svg"), std::string::npos);
}

TEST_F(Install, InstalledGameRunsOnItsOwnContent)
{
    std::string errors;
    EXPECT_EQ(RunInstalled("--headless --frames 20", errors), 0) << errors;

    // Proof that the installed copy is the one read: with its scene list emptied the game refuses, naming
    // the installed file rather than the source tree's.
    const fs::path buildList = prefix / "share" / "inkfist" / "build.json";
    std::ofstream(buildList) << R"({"scenes": []})";
    EXPECT_NE(RunInstalled("--headless --frames 20", errors), 0);
    EXPECT_NE(errors.find((prefix / "share" / "inkfist").string()), std::string::npos) << errors;
}

} // namespace
