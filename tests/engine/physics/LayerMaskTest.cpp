#include "engine/physics/LayerMask.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine
{
namespace
{
// Writes a project file into the test's temporary folder and resets the name table when done.
class ProjectFile
{
public:
    explicit ProjectFile(const std::string& text)
        : path((std::filesystem::temp_directory_path() /
                ("inkfist_layers_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".json"))
                   .string())
    {
        std::ofstream(path) << text;
    }
    ~ProjectFile()
    {
        std::filesystem::remove(path);
        LayerMask::ResetToDefaults();
    }
    ProjectFile(const ProjectFile&) = delete;
    ProjectFile& operator=(const ProjectFile&) = delete;

    std::string path;
};
} // namespace

TEST(LayerMask, BuiltInNamesWorkWithoutAProjectFile)
{
    LayerMask::ResetToDefaults();
    const std::pair<const char*, int> names[] = {
        {"Default", 0}, {"TransparentFX", 1},      {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},       {"Player", 8},
        {"Enemy", 9},   {"DestroyableObject", 10}, {"Environment", 11},   {"Item", 12}, {"Trigger", 13},
    };
    for (const auto& [name, layer] : names)
    {
        EXPECT_EQ(LayerMask::NameToLayer(name), layer) << name;
        EXPECT_EQ(LayerMask::LayerToName(layer), name) << layer;
    }
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by an empty name";
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
}

TEST(LayerMask, GetMaskSetsTheBitsOfTheNamedLayers)
{
    LayerMask::ResetToDefaults();
    EXPECT_EQ(LayerMask::GetMask("Player", "Enemy"), (1 << 8) | (1 << 9));
    EXPECT_EQ(LayerMask::GetMask("Default"), 1);
    LogCapture log;
    EXPECT_EQ(LayerMask::GetMask("Enemy", "Ghosts"), 1 << 9) << "an unknown name adds nothing";
    EXPECT_TRUE(log.Contains("Ghosts"));
    const LayerMask mask = LayerMask::GetMask("Environment");
    EXPECT_TRUE(mask.Contains(11));
    EXPECT_FALSE(mask.Contains(9));
    EXPECT_FALSE(LayerMask(LayerMask::kAll).Contains(32));
    EXPECT_FALSE(LayerMask(LayerMask::kDefaultRaycastLayers).Contains(2));
    EXPECT_TRUE(LayerMask(LayerMask::kAll).Contains(31));
}

TEST(LayerMask, ProjectFileOfTheGameLoads)
{
    ASSERT_TRUE(LayerMask::LoadProject(INK_CONTENT_DIR "/project.json"));
    EXPECT_EQ(LayerMask::NameToLayer("Trigger"), 13);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    LayerMask::ResetToDefaults();
}

TEST(LayerMask, LoadedNamesReplaceTheBuiltInOnes)
{
    ProjectFile file(R"({"layers": ["Default", "", "Hazard"]})");
    ASSERT_TRUE(LayerMask::LoadProject(file.path));
    EXPECT_EQ(LayerMask::NameToLayer("Hazard"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1);
    EXPECT_EQ(LayerMask::GetMask("Hazard"), 1 << 2);
}

TEST(LayerMask, BadProjectFilesKeepTheCurrentNames)
{
    struct Case
    {
        const char* what;
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"not JSON", "{layers:", "not a JSON object"},
        {"no layers field", R"({"tags": []})", "'layers'"},
        {"a number for a name", R"({"layers": ["Default", 7]})", "'layers[1]'"},
        {"a repeated name", R"({"layers": ["Default", "Default"]})", "'layers[1]'"},
        {"33 layers", R"({"layers": ["a","b","c","d","e","f","g","h","i","j","k","l","m","n","o","p","q","r",
                                     "s","t","u","v","w","x","y","z","A","B","C","D","E","F","G"]})",
         "'layers'"},
    };
    for (const Case& c : cases)
    {
        ProjectFile file(c.text);
        LogCapture log;
        EXPECT_FALSE(LayerMask::LoadProject(file.path)) << c.what;
        EXPECT_TRUE(log.Contains(file.path)) << c.what << ": the error names the file";
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
        EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 9) << c.what;
    }
    LogCapture log;
    EXPECT_FALSE(LayerMask::LoadProject("/nonexistent/project.json"));
    EXPECT_TRUE(log.Contains("/nonexistent/project.json"));
}

} // namespace engine
