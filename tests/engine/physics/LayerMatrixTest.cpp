/*
 * Checks the table that says which pairs of layers collide, both as a LayerMatrix value and as the
 * shared state kept in Layers. FromLayers takes a snapshot, Set edits that snapshot, and
 * StoreInLayers writes it back. The remaining tests load project files and compare snapshots taken
 * before and after. Since the Layers table outlives a single test, tests reset it before relying
 * on the built-in values.
 */
#include "engine/physics/LayerMatrix.h"

#include "TempProjectFile.h"
#include "engine/core/Layers.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{
constexpr int kUi = 5;
} // namespace

TEST(LayerMatrix, BuiltInTableLetsEverythingCollideButUi)
{
    Layers::ResetDefaults();
    const LayerMatrix matrix = LayerMatrix::FromLayers();
    for (int layer = 0; layer < LayerMatrix::kLayerCount; ++layer)
    {
        EXPECT_FALSE(matrix.Collides(kUi, layer)) << layer;
        EXPECT_FALSE(matrix.Collides(layer, kUi)) << layer;
    }
    EXPECT_TRUE(matrix.Collides(8, 9));
    EXPECT_TRUE(matrix.Collides(0, 0));
    // Bit n of a row stands for layer n, so layer 0 has every bit set except bit 5.
    EXPECT_EQ(matrix.Mask(0), ~(1u << kUi));
    EXPECT_EQ(matrix.Mask(kUi), 0u);
}

TEST(LayerMatrix, SetIsSymmetricAndIgnoresLayersOutOfRange)
{
    LayerMatrix matrix;
    // Each change is made with the layers in one order and read back in the other, so storing only
    // one half of the table would fail.
    matrix.Set(9, 11, false);
    EXPECT_FALSE(matrix.Collides(11, 9));
    matrix.Set(11, 9, true);
    EXPECT_TRUE(matrix.Collides(9, 11));
    const LayerMatrix before = matrix;
    matrix.Set(40, 1, false);
    matrix.Set(-1, 1, false);
    EXPECT_EQ(matrix, before);
    // Reading out of range is harmless too: such a layer collides with nothing and its row is 0.
    EXPECT_FALSE(matrix.Collides(32, 0));
    EXPECT_EQ(matrix.Mask(-3), 0u);
}

TEST(LayerMatrix, ProjectFileOfTheGameMatchesTheBuiltInTable)
{
    Layers::ResetDefaults();
    const LayerMatrix builtIn = LayerMatrix::FromLayers();
    std::string error;
    ASSERT_TRUE(Layers::LoadProject(INK_CONTENT_DIR "/project.json", &error)) << error;
    EXPECT_EQ(LayerMatrix::FromLayers(), builtIn) << "\"ignoreLayerCollisions\": [[\"UI\", \"*\"]]";
    Layers::ResetDefaults();
}

TEST(LayerMatrix, StoreInLayersWritesTheOneTable)
{
    Layers::ResetDefaults();
    LayerMatrix matrix = LayerMatrix::FromLayers();
    // One pair is turned off and one turned on, each the opposite of its built-in value, so both
    // directions of change must reach Layers. They are read back with the layers swapped.
    matrix.Set(8, 9, false);
    matrix.Set(kUi, 0, true);
    matrix.StoreInLayers();
    EXPECT_FALSE(Layers::Collides(9, 8));
    EXPECT_TRUE(Layers::Collides(0, kUi));
    EXPECT_EQ(LayerMatrix::FromLayers(), matrix);
    Layers::ResetDefaults();
}

TEST(LayerMatrix, IgnorePairsAcceptNamesNumbersAndWildcards)
{
    // The names become layers 1, 2 and 3. [3, 3] stops Wall from hitting itself, and the wildcard
    // clears the whole row of layer 20, which needs no name to be used by number.
    TempProjectFile file(R"({
        "layers": ["Default", "Hero", "Foe", "Wall"],
        "ignoreLayerCollisions": [["Hero", "Foe"], [3, 3], ["*", 20]]
    })");
    ASSERT_EQ(file.Load(), "");
    const LayerMatrix matrix = LayerMatrix::FromLayers();
    EXPECT_FALSE(matrix.Collides(1, 2));
    EXPECT_FALSE(matrix.Collides(2, 1));
    EXPECT_TRUE(matrix.Collides(1, 3));
    EXPECT_FALSE(matrix.Collides(3, 3));
    EXPECT_EQ(matrix.Mask(20), 0u);
    EXPECT_TRUE(matrix.Collides(0, 1));
    EXPECT_TRUE(matrix.Collides(kUi, 0)) << "a file's matrix starts from everything colliding";
}

TEST(LayerMatrix, BadProjectFilesFailWithTheEntryNamedAndChangeNothing)
{
    struct Case
    {
        const char* text;
        const char* named;
    };
    // Each message must name the faulty entry by its index, so a good first pair followed by a bad
    // one reports [1]. In the last case the pair is resolved against the file's own list, where
    // "Player" no longer exists.
    const Case cases[] = {
        {"{layers:", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"layers": ["Default", 7]})", "'layers[1]'"},
        {R"({"layers": ["Default", "Default"]})", "'layers[1]'"},
        {R"({"layers": "Default"})", "'layers'"},
        {R"({"ignoreLayerCollisions": {"UI": "*"}})", "'ignoreLayerCollisions'"},
        {R"({"ignoreLayerCollisions": [["UI"]]})", "'ignoreLayerCollisions[0]'"},
        {R"({"ignoreLayerCollisions": [["UI", "*"], ["Player", "Ghosts"]]})", "'ignoreLayerCollisions[1]'"},
        {R"({"ignoreLayerCollisions": [[0, 32]]})", "'ignoreLayerCollisions[0]'"},
        {R"({"layers": ["A", "B"], "ignoreLayerCollisions": [["Player", "Enemy"]]})", "'ignoreLayerCollisions[0]'"},
    };
    Layers::ResetDefaults();
    const LayerMatrix before = LayerMatrix::FromLayers();
    for (const Case& c : cases)
    {
        TempProjectFile file(c.text);
        const std::string error = file.Load();
        EXPECT_NE(error.find(file.path), std::string::npos) << c.text << ": " << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.text << ": " << error;
        // Names and matrix are both checked, because a file may hold a valid "layers" list and
        // still fail on its pairs. Applying the list early would lose "Enemy" as layer 9.
        EXPECT_EQ(LayerMatrix::FromLayers(), before) << c.text;
        EXPECT_EQ(Layers::NameToLayer("Enemy"), 9) << c.text;
    }
    std::string error;
    EXPECT_FALSE(Layers::LoadProject("/nonexistent/project.json", &error));
    EXPECT_NE(error.find("/nonexistent/project.json"), std::string::npos);
}

} // namespace engine
