#include "engine/core/Assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace engine
{
namespace
{

TEST(AssetsRead, ANumberNoDoubleHoldsFailsTheReadNamingTheFile)
{
    // It is valid JSON syntax, yet the parser refuses it with an error of another kind than a syntax error:
    // the read must still fail with a message, not throw past every caller.
    namespace fs = std::filesystem;
    const fs::path root = fs::path(testing::TempDir()) / ("assets_read_" + std::to_string(::getpid()));
    fs::create_directories(root / "data");
    std::ofstream(root / "build.json") << R"({"scenes": []})";
    std::ofstream(root / "project.json") << "{}";
    std::ofstream(root / "data" / "Tables.json") << R"({"reward": 1e999})";
    Assets assets;
    std::string error;
    ASSERT_TRUE(assets.Init(root.string(), &error)) << error;
    EXPECT_FALSE(assets.ReadJson("data/Tables.json", &error).has_value());
    EXPECT_NE(error.find((root / "data" / "Tables.json").string()), std::string::npos) << error;
    EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
    fs::remove_all(root);
}

} // namespace
} // namespace engine
