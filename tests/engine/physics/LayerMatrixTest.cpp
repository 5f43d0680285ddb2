#include "engine/physics/LayerMatrix.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace engine
{

TEST(LayerMatrix, DefaultsLetEverythingCollideButUi)
{
    const LayerMatrix matrix = LayerMatrix::Defaults();
    for (int layer = 0; layer < LayerMatrix::kLayerCount; ++layer)
    {
        EXPECT_FALSE(matrix.Collides(5, layer)) << layer;
        EXPECT_FALSE(matrix.Collides(layer, 5)) << layer;
    }
    EXPECT_TRUE(matrix.Collides(8, 9));
    EXPECT_TRUE(matrix.Collides(0, 0));
    EXPECT_EQ(matrix.Mask(0), ~(1u << 5));
    EXPECT_EQ(matrix.Mask(5), 0u);
}

TEST(LayerMatrix, SetIsSymmetricAndIgnoresLayersOutOfRange)
{
    LayerMatrix matrix;
    matrix.Set(9, 11, false);
    EXPECT_FALSE(matrix.Collides(11, 9));
    matrix.Set(11, 9, true);
    EXPECT_TRUE(matrix.Collides(9, 11));
    const LayerMatrix before = matrix;
    matrix.Set(40, 1, false);
    matrix.Set(-1, 1, false);
    EXPECT_EQ(matrix, before);
    EXPECT_FALSE(matrix.Collides(32, 0));
    EXPECT_EQ(matrix.Mask(-3), 0u);
}

TEST(LayerMatrix, ProjectFileOfTheGameMatchesTheDefaults)
{
    const std::optional<LayerMatrix> loaded = LayerMatrix::LoadProject(INK_CONTENT_DIR "/project.json");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, LayerMatrix::Defaults());
}

TEST(LayerMatrix, IgnorePairsAcceptNamesNumbersAndWildcards)
{
    const nlohmann::json project = nlohmann::json::parse(R"({
        "layers": ["Default", "Hero", "Foe", "Wall"],
        "ignoreLayerCollisions": [["Hero", "Foe"], [3, 3], ["*", 20]]
    })");
    const std::optional<LayerMatrix> matrix = LayerMatrix::FromJson(project, "test.json");
    ASSERT_TRUE(matrix.has_value());
    EXPECT_FALSE(matrix->Collides(1, 2));
    EXPECT_FALSE(matrix->Collides(2, 1));
    EXPECT_TRUE(matrix->Collides(1, 3));
    EXPECT_FALSE(matrix->Collides(3, 3));
    EXPECT_EQ(matrix->Mask(20), 0u);
    EXPECT_TRUE(matrix->Collides(0, 1));
}

TEST(LayerMatrix, MalformedPairsFailWithTheEntryNamed)
{
    struct Case
    {
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {R"({"ignoreLayerCollisions": {"UI": "*"}})", "'ignoreLayerCollisions'"},
        {R"({"ignoreLayerCollisions": [["UI"]]})", "'ignoreLayerCollisions[0]'"},
        {R"({"ignoreLayerCollisions": [["UI", "*"], ["Player", "Ghosts"]]})", "'ignoreLayerCollisions[1]'"},
        {R"({"ignoreLayerCollisions": [[0, 32]]})", "'ignoreLayerCollisions[0]'"},
        {R"([1, 2])", "not a JSON object"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(LayerMatrix::FromJson(nlohmann::json::parse(c.text), "bad.json").has_value()) << c.text;
        EXPECT_TRUE(log.Contains("bad.json")) << c.text;
        EXPECT_TRUE(log.Contains(c.logged)) << c.text;
    }
    LogCapture log;
    EXPECT_FALSE(LayerMatrix::LoadProject("/nonexistent/project.json").has_value());
    EXPECT_TRUE(log.Contains("/nonexistent/project.json"));
}

} // namespace engine
