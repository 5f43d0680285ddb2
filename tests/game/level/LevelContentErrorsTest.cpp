// A mistake in a level's content stops the level scene from loading with one error that names the file and
// the field, whether it sits in a scene's level group or in an enemy kind that a level places.

#include "support/TempFolder.h"

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ClassWideState.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Json = nlohmann::json;
using game::testing_support::TempFolder;

// Each test copies the content tree into a temporary folder, damages one JSON file of the copy
// through a callback and asks a fresh engine to load a scene that uses it. The rows of the case
// table are the tests: the parameter is only an index into them, so a new row needs no other
// change. The lookup helpers return references into the parsed tree, which is why an edit made
// deep inside it is still there when the whole document is written back.
Json Read(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return Json::parse(in);
}

void Write(const std::filesystem::path& file, const Json& json)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // engine opens the file.
    std::ofstream(file) << json.dump(2);
}

/// The level group of `level` in a level scene's loader.
Json& LevelGroup(Json& scene, int level)
{
    for (Json& object : scene["objects"])
    {
        if (object.value("name", "") == "LevelLoader")
        {
            // Picks the group by position, not by name: level 7 is children[6].
            return object["children"][static_cast<std::size_t>(level - 1)];
        }
    }
    throw std::runtime_error("no LevelLoader");
}

// Looks at direct children only and returns the first with that name. Throwing on a miss makes a
// renamed object fail the test with its name, instead of the edit landing nowhere.
Json& Child(Json& object, const std::string& name)
{
    for (Json& child : object["children"])
    {
        if (child.value("name", "") == name)
        {
            return child;
        }
    }
    throw std::runtime_error("no child " + name);
}

struct BrokenContent
{
    const char* name;
    const char* file; ///< under content/
    std::function<void(Json&)> breakIt;
    std::vector<std::string> named; ///< what the error must mention
};

class LevelContentErrors : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        game::ResetClassWideState();
        engine::Screen::Reset();
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        // The store is handed over by address, so TearDown has to unset it before the fixture's
        // member is destroyed.
        engine::PlayerPrefs::Use(&store);
        std::filesystem::copy(INK_CONTENT_DIR, folder.Path("content"), std::filesystem::copy_options::recursive);
    }
    void TearDown() override
    {
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
    }

    TempFolder folder;
    engine::PrefsStore store;
};

const std::vector<BrokenContent>& Cases()
{
    // Built on the first call, so the table is ready whenever GoogleTest asks for its size.
    static const std::vector<BrokenContent> cases = {
        {"a wave places an enemy kind that does not exist",
         "scenes/StoryTwo_Levels.json",
         [](Json& scene) {
             Child(Child(Child(LevelGroup(scene, 7), "Waves"), "Wave0"), "Brawler0_0")["template"] = "EnemyLotusNobody";
         },
         {"StoryTwo_Levels.json", "Level 07/Waves/Wave0", "template", "EnemyLotusNobody"}},
        {"a level's clock is not a number",
         "scenes/StoryOne_Levels.json",
         [](Json& scene) { LevelGroup(scene, 9)["components"][0]["minutes"] = "six"; },
         {"StoryOne_Levels.json", "Level 09", "minutes"}},
        {"an area boundary points at a missing object",
         "scenes/StoryTwo_Levels.json",
         [](Json& scene)
         {
             // Index 3 is the fourth wave. Only its boundary reference changes, so the error must
             // quote the path that leads nowhere.
             Child(LevelGroup(scene, 10), "Waves")["components"][0]["EnemyWaves"][3]["AreaCollider"]["ref"] =
                 "/LevelLoader/Level 10/Boundaries/Boundary9";
         },
         {"StoryTwo_Levels.json", "Level 10/Waves", "EnemyWaves", "Boundary9"}},
        {"an enemy kind has a field no component knows",
         "templates/EnemyRunner.json",
         [](Json& kind) { kind["components"][3]["sprintSpeed"] = 9.0; },
         {"EnemyRunner.json", "sprintSpeed"}},
    };
    return cases;
}

TEST_P(LevelContentErrors, FailTheLoadNamingFileAndField)
{
    const BrokenContent& c = Cases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = std::filesystem::path(folder.Path("content")) / c.file;
    Json json = Read(file);
    c.breakIt(json);
    Write(file, json);

    // The EnemyRunner row has no story in its file name and therefore loads story one, which must
    // place that enemy for the broken template to be noticed.
    const bool isStoryTwo = std::string(c.file).find("StoryTwo") != std::string::npos;
    auto engine =
        std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = folder.Path("content"), .seed = 1});
    std::string error;
    EXPECT_FALSE(engine->LoadSceneNow(isStoryTwo ? "StoryTwo_Levels" : "StoryOne_Levels", &error));
    for (const std::string& part : c.named)
    {
        EXPECT_NE(error.find(part), std::string::npos) << "missing \"" << part << "\" in: " << error;
    }
    // A line break would mean more than one message.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// Range leaves out its upper bound: four rows give the parameters 0 to 3.
INSTANTIATE_TEST_SUITE_P(Mistakes, LevelContentErrors, ::testing::Range(0, static_cast<int>(Cases().size())));

} // namespace
