// The content folder an installed game uses: ../share/inkfist beside the executable's folder when it holds
// a build.json, the built-in folder otherwise (a build tree, or a half-installed copy without content).

#include "engine/platform/ContentLocation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace engine
{
namespace
{
namespace fs = std::filesystem;

TEST(ContentLocation, PrefersTheInstalledShareFolderAndFallsBackToTheBuiltIn)
{
    const fs::path root = fs::temp_directory_path() / ("inkfist-content-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    fs::create_directories(root / "share" / "inkfist");
    const std::string bin = (root / "bin").string() + "/";

    // A share folder without build.json is not content.
    EXPECT_EQ(ContentLocation::Resolve(bin, "/built/in"), "/built/in");
    std::ofstream(root / "share" / "inkfist" / "build.json") << R"({"scenes": ["Splash"]})";
    EXPECT_EQ(fs::path(ContentLocation::Resolve(bin, "/built/in")), root / "share" / "inkfist");
    EXPECT_EQ(ContentLocation::Resolve("", "/built/in"), "/built/in");
    fs::remove_all(root);
}

} // namespace
} // namespace engine
