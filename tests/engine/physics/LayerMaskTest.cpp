/*
 * Checks that layer names, layer numbers and bit masks translate into each other, first with the
 * built-in names and then with lists loaded from a project file. The names live in a table shared
 * through Layers, so a test that relies on the built-in ones calls Layers::ResetDefaults first.
 * The last test passes JSON through the FieldCodec for LayerMask, which must accept a number, a
 * name or a list of names.
 */
#include "engine/physics/LayerMask.h"

#include "TempProjectFile.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <array>

namespace engine
{

TEST(LayerMask, BuiltInNamesWorkWithoutAProjectFile)
{
    Layers::ResetDefaults();
    const std::pair<const char*, int> names[] = {
        {"Default", 0}, {"TransparentFX", 1},      {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},       {"Player", 8},
        {"Enemy", 9},   {"DestroyableObject", 10}, {"Environment", 11},   {"Item", 12}, {"Trigger", 13},
    };
    for (const auto& [name, layer] : names)
    {
        EXPECT_EQ(LayerMask::NameToLayer(name), layer) << name;
        EXPECT_EQ(LayerMask::LayerToName(layer), name) << layer;
    }
    // A failed lookup has its own result in each direction: -1 for a name and an empty string for
    // a number. Layer 3 is in range but unnamed, while 32 and -1 lie outside the 0 to 31 range.
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by an empty name";
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
}

TEST(LayerMask, GetMaskSetsTheBitsOfTheNamedLayers)
{
    Layers::ResetDefaults();
    EXPECT_EQ(LayerMask::GetMask("Enemy", "DestroyableObject"), (1 << 9) | (1 << 10));
    EXPECT_EQ(LayerMask::GetMask("Default"), 1);
    // The capture has to exist before the lookup so that it sees the message naming the unknown
    // layer.
    LogCapture log;
    EXPECT_EQ(LayerMask::GetMask("Enemy", "Ghosts"), 1 << 9) << "an unknown name adds nothing";
    EXPECT_TRUE(log.Contains("Ghosts"));
    const LayerMask mask = LayerMask::GetMask("Environment");
    EXPECT_TRUE(mask.Contains(11));
    EXPECT_FALSE(mask.Contains(9));
    // A mask with every bit set still holds only layers 0 to 31, so asking for 32 must give false.
    EXPECT_FALSE(LayerMask(LayerMask::kAll).Contains(32));
    EXPECT_FALSE(LayerMask(LayerMask::kDefaultRaycastLayers).Contains(2));
    EXPECT_TRUE(LayerMask(LayerMask::kAll).Contains(31));
}

TEST(LayerMask, ReadsTheNamesTheProjectFileLoaded)
{
    // A name's place in the list is its layer number: "Hazard" is the third entry, hence layer 2
    // and mask 4.
    TempProjectFile file(R"({"layers": ["Default", "", "Hazard"]})");
    ASSERT_EQ(file.Load(), "");
    EXPECT_EQ(LayerMask::NameToLayer("Hazard"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1) << "the file's list replaces the built-in names";
    EXPECT_EQ(LayerMask::GetMask("Hazard"), 1 << 2);
    EXPECT_EQ(LayerMask::LayerToName(2), "Hazard");
}

TEST(LayerMask, ProjectFileOfTheGameKeepsTheBuiltInNames)
{
    ASSERT_TRUE(Layers::LoadProject(INK_CONTENT_DIR "/project.json", nullptr));
    // The names are copied out because ResetDefaults below overwrites the table that LayerToName
    // reads.
    std::array<std::string, 32> loaded;
    for (int i = 0; i < 32; ++i)
    {
        loaded[static_cast<std::size_t>(i)] = LayerMask::LayerToName(i);
    }
    Layers::ResetDefaults();
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ(loaded[static_cast<std::size_t>(i)], LayerMask::LayerToName(i)) << "layer " << i;
    }
}

TEST(LayerMask, ContentFilesGiveMasksAsNumbersNamesOrLists)
{
    Layers::ResetDefaults();
    struct Case
    {
        const char* json;
        bool isValid;
        int expected;
    };
    // Numbers are taken as finished masks, so 768 means layers 8 and 9. Inside a list only names
    // count, which is why [3] fails, and one unknown name fails the whole list.
    const Case cases[] = {
        {"768", true, 768},
        {"-1", true, -1},
        {R"("Enemy")", true, 1 << 9},
        {R"(["Enemy", "DestroyableObject"])", true, (1 << 9) | (1 << 10)},
        {"[]", true, 0},
        {R"(["Enemy", "Ghosts"])", false, 0},
        {R"("Ghosts")", false, 0},
        {"true", false, 0},
        {"[3]", false, 0},
    };
    for (const Case& c : cases)
    {
        LoadContext ctx;
        ctx.file = "fighter.json";
        ctx.field = "HitLayerMask";
        // Starts from a value no case expects, so a reader that returned true without writing the
        // mask would be caught, even for [] where the result must be 0.
        LayerMask mask = 12345;
        const bool ok = FieldCodec<LayerMask>::Read(Json::parse(c.json), mask, ctx);
        EXPECT_EQ(ok, c.isValid) << c.json;
        if (c.isValid)
        {
            EXPECT_EQ(mask.value, c.expected) << c.json;
        }
        else
        {
            EXPECT_NE(ctx.error.find("HitLayerMask"), std::string::npos) << c.json << ": " << ctx.error;
        }
    }
    SaveContext save;
    EXPECT_EQ(FieldCodec<LayerMask>::Write(LayerMask(1 << 9), save), Json(1 << 9));
}

} // namespace engine
