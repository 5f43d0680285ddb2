/*
 * Checks the game's balance tables, both as shipped and when the file is broken. Each test first
 * builds an engine over a content folder and then calls GameData::Get, which takes no argument and
 * loads from the running engine's content. Good content must give tables long enough for their
 * readers, with sensible prices and rewards that grow. Bad or missing content must give null and a
 * single log line, however often the data is asked for.
 */
#include "game/profile/GameData.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace game
{
namespace
{

// A lower bound for the shipped content: more levels may be added without touching this number.
constexpr std::size_t StoryTwoLevelCount = 10;

TEST(GameData, ShippedTablesHaveTheSizesTheReadersIndex)
{
    // The engine must exist before Get is called and stay alive for the whole test.
    engine::Engine engine({.contentRoot = INK_CONTENT_DIR, .seed = 1});
    const auto data = GameData::Get();
    ASSERT_NE(data, nullptr);
    // FindSizeProblem returns an empty optional when all its size checks pass.
    EXPECT_EQ(data->FindSizeProblem(), std::nullopt);

    // Story one: ten levels plus the survival entry in the objective and cash tables.
    EXPECT_GE(data->levelObjectives_StoryOne.size(), 11u);
    // Ten levels plus the survival entry make 11, so the last index a reader may use is 10.
    EXPECT_GE(data->levelCash_StoryOne.size(), 11u);
    for (const auto* table : {&data->levelExperience_StoryOne, &data->energyCostOfLevel_StoryOne})
    {
        EXPECT_GE(table->size(), 10u);
    }
    EXPECT_GE(data->levelHints_StoryOne.size(), 10u);

    EXPECT_GE(data->levelObjectives_StoryTwo.size(), StoryTwoLevelCount);
    for (const auto* table :
         {&data->levelCash_StoryTwo, &data->levelExperience_StoryTwo, &data->energyCostOfLevel_StoryTwo})
    {
        // The objectives table sets how many levels story two has, so a level added there needs a
        // cash, experience and energy entry as well.
        EXPECT_GE(table->size(), data->levelObjectives_StoryTwo.size());
    }
    EXPECT_GE(data->levelHints_StoryTwo.size(), StoryTwoLevelCount);

    for (const auto* texts : {&data->levelObjectives_StoryOne, &data->levelObjectives_StoryTwo,
                              &data->levelHints_StoryOne, &data->levelHints_StoryTwo})
    {
        for (const std::string& text : *texts)
        {
            EXPECT_FALSE(text.empty());
        }
    }

    // The first character and gun are owned from the start, so they cost nothing.
    ASSERT_GE(data->characterPrices.size(), 5u);
    EXPECT_EQ(data->characterPrices[0], 0);
    // The size is asserted before indexing, since reading past the end of a vector is undefined
    // and would hide the real failure.
    ASSERT_GE(data->gunPrice.size(), 4u);
    EXPECT_EQ(data->gunPrice[0], 0);
    // Starts at 1 because entry 0 is the free one; any other zero would give an item away.
    for (std::size_t i = 1; i < data->characterPrices.size(); ++i)
    {
        EXPECT_GT(data->characterPrices[i], 0) << "character " << i;
    }
    for (std::size_t i = 1; i < data->gunPrice.size(); ++i)
    {
        EXPECT_GT(data->gunPrice[i], 0) << "gun " << i;
    }
}

TEST(GameData, LevelRewardsAndCostsRiseWithTheLevel)
{
    engine::Engine engine({.contentRoot = INK_CONTENT_DIR, .seed = 1});
    const auto data = GameData::Get();
    ASSERT_NE(data, nullptr);
    struct Table
    {
        const char* name;
        // A reference into the loaded data, so `data` has to stay alive as long as the table list
        // is used.
        const std::vector<int>& values;
        std::size_t levels;
    };
    // Story two's level count is taken from its objectives, while story one has a constant that
    // leaves out the survival entry.
    const std::size_t storyTwo = data->levelObjectives_StoryTwo.size();
    const Table tables[] = {
        {"levelCash_StoryOne", data->levelCash_StoryOne, GameData::StoryOneLevelCount},
        {"levelExperience_StoryOne", data->levelExperience_StoryOne, GameData::StoryOneLevelCount},
        {"energyCostOfLevel_StoryOne", data->energyCostOfLevel_StoryOne, GameData::StoryOneLevelCount},
        {"levelCash_StoryTwo", data->levelCash_StoryTwo, storyTwo},
        {"levelExperience_StoryTwo", data->levelExperience_StoryTwo, storyTwo},
        {"energyCostOfLevel_StoryTwo", data->energyCostOfLevel_StoryTwo, storyTwo},
    };
    for (const Table& t : tables)
    {
        SCOPED_TRACE(t.name);
        ASSERT_GE(t.values.size(), t.levels);
        EXPECT_GT(t.values[0], 0);
        for (std::size_t i = 1; i < t.levels; ++i)
        {
            // Neighbours may be equal, so 100, 100, 150 passes here. The check after the loop then
            // rejects a table that never rises, such as 100, 100, 100.
            EXPECT_GE(t.values[i], t.values[i - 1]) << "level " << i + 1;
        }
        EXPECT_GT(t.values[t.levels - 1], t.values[0]);
    }
}

TEST(GameData, GetKeepsOneAssetPerEngine)
{
    engine::Engine engine({.contentRoot = INK_CONTENT_DIR, .seed = 1});
    const auto first = GameData::Get();
    ASSERT_NE(first, nullptr);
    // Both calls must give the same object, so callers share one set of tables rather than parsing
    // the file again.
    EXPECT_EQ(GameData::Get(), first);
}

/// The shipped file with one field replaced, so each bad case differs from good content in one place.
std::string ShippedWith(const std::string& field, const engine::Json& value)
{
    std::ifstream in(std::string(INK_CONTENT_DIR) + "/data/GameData.json");
    std::stringstream text;
    text << in.rdbuf();
    engine::Json doc = engine::Json::parse(text.str());
    // The temporary content folder holds no object templates for the shipped character list to name.
    doc["playerTemplates"] = engine::Json::array();
    // Assigning to a name the document lacks adds it, which is how the unknown-field case is made.
    // It comes after the templates are emptied, so a case could still replace those.
    doc[field] = value;
    return doc.dump(4);
}

TEST(GameData, BadFileFailsWithOneErrorNamingFileAndField)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string field; // expected in the message
    };
    // Each text breaks one rule. "lots" is the third cash entry, so the message must point at
    // index 2; ten objectives are one short of the 11 needed; two cash values cannot cover story
    // two's levels.
    const Case cases[] = {
        {"wrong element type", ShippedWith("levelCash_StoryOne", {100, 150, "lots"}), "levelCash_StoryOne[2]"},
        {"wrong field type", ShippedWith("gunPrice", "free"), "gunPrice"},
        {"unknown field", ShippedWith("levelCash_StoryThree", {1, 2}), "levelCash_StoryThree"},
        {"survival entry missing",
         ShippedWith("levelObjectives_StoryOne", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}),
         "levelObjectives_StoryOne"},
        {"story-two cash shorter than its levels", ShippedWith("levelCash_StoryTwo", {400, 450}), "levelCash_StoryTwo"},
        {"not JSON", "{\"levelCash_StoryOne\": [1, 2", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case gets its own folder and engine, because a failed load is remembered and would
        // otherwise answer for the next case too.
        testing_support::TempFolder content;
        content.Write("data/GameData.json", c.text);
        engine::Engine engine({.contentRoot = content.Path(), .seed = 1});

        // Capturing starts after the engine is built, so lines logged while it starts are not
        // counted.
        engine::LogCapture log;
        EXPECT_EQ(GameData::Get(), nullptr);
        EXPECT_EQ(GameData::Get(), nullptr) << "the failure is kept, not retried";
        // This has to be an ASSERT, as front() on an empty list is undefined.
        ASSERT_EQ(log.Lines().size(), 1u) << "one line for a bad file, however often it is asked for";
        const std::string& line = log.Lines().front();
        EXPECT_NE(line.find("data/GameData.json"), std::string::npos) << line;
        EXPECT_NE(line.find(c.field), std::string::npos) << line;
    }
}

TEST(GameData, MissingFileFailsWithOneErrorNamingIt)
{
    // The folder stays empty, so the load fails on opening the file and not on its contents.
    testing_support::TempFolder content;
    engine::Engine engine({.contentRoot = content.Path(), .seed = 1});
    engine::LogCapture log;
    EXPECT_EQ(GameData::Get(), nullptr);
    // The second call must return the remembered failure without logging again, which the count of
    // one line below confirms.
    EXPECT_EQ(GameData::Get(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines().front().find("data/GameData.json"), std::string::npos) << log.Lines().front();
}

} // namespace
} // namespace game
