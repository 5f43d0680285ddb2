// Environment patches: hiding them all and showing one by index, as the scene's bindings do.

#include "support/SceneTestKit.h"

#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace
{
using game::testing_support::LevelConstructionTest;

// Drives the patch loader purely through named messages and reads back which patches are visible.
// The patches start as shown, hidden, shown, a mix in which an unwanted change to a neighbour is
// noticed. The visibility list follows the order of the scene's patch list, so a position in it is
// the index a message carries.
constexpr const char* kPatches = R"({"objects": [
  {"name": "Patches", "components": [{"type": "EnvPatchLoader", "patches": [
      {"ref": "/Patches/Rain"}, {"ref": "/Patches/Snow"}, {"ref": "/Patches/Night"}]}],
   "children": [{"name": "Rain"}, {"name": "Snow", "active": false}, {"name": "Night"}]}]})";

struct EnvPatchLoaderTest : LevelConstructionTest
{
    void SetUp() override
    {
        LevelConstructionTest::SetUp();
        LoadJson(kPatches);
        engine->Step();
    }
    void Call(const char* operation, const engine::MessageArg& arg = {})
    {
        Object("Patches")->SendMessage(operation, arg);
    }
    [[nodiscard]] std::vector<bool> ShownPatches() const
    {
        return {Shown("Patches/Rain"), Shown("Patches/Snow"), Shown("Patches/Night")};
    }
};

TEST_F(EnvPatchLoaderTest, HideAllPatchesHidesEveryPatch)
{
    Call("HideAllPatches");
    EXPECT_EQ(ShownPatches(), (std::vector<bool>{false, false, false}));
}

TEST_F(EnvPatchLoaderTest, LoadPatchShowsOneAndLeavesTheOthersAsTheyAre)
{
    Call("LoadPatch", engine::MessageArg(1));
    // Index 1 is Snow, the one patch hidden at the start. Rain and Night stay visible, so showing
    // a single patch takes a HideAllPatches first, as below.
    EXPECT_EQ(ShownPatches(), (std::vector<bool>{true, true, true}));

    Call("HideAllPatches");
    Call("LoadPatch", engine::MessageArg(2));
    EXPECT_EQ(ShownPatches(), (std::vector<bool>{false, false, true}));
}

TEST_F(EnvPatchLoaderTest, AnIndexWithoutAPatchChangesNothing)
{
    engine::LogCapture log;
    // The valid indices are 0 to 2; these two lie just outside either end.
    for (int index : {-1, 3})
    {
        Call("LoadPatch", engine::MessageArg(index));
    }
    EXPECT_EQ(ShownPatches(), (std::vector<bool>{true, false, true}));
    // One log line for each refused index.
    EXPECT_EQ(log.Count("no environment patch"), 2);
}

} // namespace
