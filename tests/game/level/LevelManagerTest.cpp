// The level's settings on the root of each level group of the shipped scenes: handed to the level
// controller when the loader shows the group, the survival spawner brought up by Play, and the
// cut-scene rig put away when play begins.

#include "support/SceneTestKit.h"

#include "engine/core/Math.h"
#include "game/level/GameStateManager.h"
#include "game/level/LevelLoader.h"
#include "game/level/LevelManager.h"

#include <string>
#include <vector>

namespace
{
using game::testing_support::LevelConstructionTest;
using PPM = game::PlayerPrefsManager;

// Runs the real story scenes and compares what a level group declares with what the running level
// uses. A helper stores the chosen level in the profile and then loads the scene, in that order,
// because the loader builds from the profile. From there the tests reach a level through the
// loader's list, where level n is entry n-1, and look at its settings beside the controller's
// single instance. The survival and cut-scene tests also press on-screen buttons by path, as the
// changes they wait for come with Play.
constexpr const char* kPlay = "LevelScreens/ObjectiveScreen/Card/PlayButton";
constexpr const char* kSkip = "LevelScreens/ObjectiveScreen/Card/SkipButton";

struct LevelManagerTest : LevelConstructionTest
{
    /// Opens a story level of the shipped scene as the level selection would and runs its first frames.
    void OpenStoryLevel(int map, int level)
    {
        RestartEngine();
        ChooseStoryLevel(map, level);
        LoadScene(map == 1 ? "StoryOne_Levels" : "StoryTwo_Levels");
        engine->StepFrames(2);
    }

    [[nodiscard]] game::LevelLoader* Loader() const { return Get<game::LevelLoader>("LevelLoader"); }

    /// The first story level of a scene whose settings match, or 0.
    int FindLevel(int map, bool (*matches)(const game::LevelManager&))
    {
        // Any level would do here: the scene is opened just to reach the loader's list, which
        // holds the hidden groups as well as the shown one.
        OpenStoryLevel(map, 1);
        // Story one's list ends with the survival group, so its search stops after 10 entries.
        // Story two's list is used in full.
        const int stories = map == 1 ? 10 : static_cast<int>(Loader()->levels.size());
        for (int i = 0; i < stories; ++i)
        {
            const auto* manager = Loader()->levels[static_cast<std::size_t>(i)]->GetComponent<game::LevelManager>();
            if (manager != nullptr && matches(*manager))
            {
                // Returns a level number, not an entry, which leaves 0 free to mean that nothing
                // matched.
                return i + 1;
            }
        }
        return 0;
    }
};

TEST_F(LevelManagerTest, HandsItsSettingsToTheController)
{
    for (int map : {1, 2})
    {
        // Opened once to learn how many levels there are. The loop then loads the scene again for
        // each level, so the loader is fetched anew each time and no pointer from an earlier load
        // is used.
        OpenStoryLevel(map, 1);
        ASSERT_NE(Loader(), nullptr);
        const auto levelCount = static_cast<int>(map == 1 ? 10 : Loader()->levels.size());
        for (int level = 1; level <= levelCount; ++level)
        {
            SCOPED_TRACE(::testing::Message() << "story " << map << ", level " << level);
            OpenStoryLevel(map, level);
            ASSERT_NE(Loader(), nullptr);
            engine::GameObject* group = Loader()->levels[static_cast<std::size_t>(level - 1)];
            ASSERT_NE(group, nullptr);
            ASSERT_TRUE(group->activeInHierarchy());
            const auto* manager = group->GetComponent<game::LevelManager>();
            ASSERT_NE(manager, nullptr);
            const game::GameStateManager* controller = game::GameStateManager::instance.get();
            ASSERT_NE(controller, nullptr);

            // Compares addresses: the controller must hold this very manager, not one with equal
            // settings.
            EXPECT_EQ(controller->currentActiveLevel.get(), manager);
            EXPECT_EQ(controller->useTimeLimit, manager->useTime);
            EXPECT_EQ(controller->haveCutScene, manager->haveCutScene);
            EXPECT_EQ(controller->useMinimap, manager->useMinimap);
            EXPECT_EQ(controller->playerSpawnPosition.get(), manager->playerInsPos.get());
            ASSERT_TRUE(manager->playerInsPos);
            if (!manager->haveCutScene)
            {
                // Without a cut-scene the fighter is created at once, on the level's spawn point.
                ASSERT_TRUE(controller->player);
                const engine::Vector3 spawn = manager->playerInsPos->transform().position();
                // Two frames have already run since the fighter appeared, so it may have moved a
                // little from the spawn point.
                EXPECT_LT(glm::length(controller->player->transform().position() - spawn), 0.2f);
            }
        }
    }
}

TEST_F(LevelManagerTest, SurvivalSpawnerComesUpWithPlay)
{
    RestartEngine();
    // Mode 1 is survival. No story level is chosen, as the group shown does not depend on one.
    PPM::SetGameMode(1);
    LoadScene("StoryOne_Levels");
    // Three seconds without a click show that the spawner does not come up by itself.
    engine->StepSeconds(3.0f);
    engine::GameObject* group = Loader()->levels[game::LevelLoader::SurvivalLevelEntry];
    ASSERT_TRUE(group->activeInHierarchy());
    const auto* manager = group->GetComponent<game::LevelManager>();
    ASSERT_TRUE(manager->survuvalGameObjcet);
    EXPECT_FALSE(manager->survuvalGameObjcet->activeSelf()) << "no spawning before Play";

    Click(kPlay);
    engine->Step();
    EXPECT_TRUE(manager->survuvalGameObjcet->activeSelf());
}

TEST_F(LevelManagerTest, CutSceneRigMakesWayForTheGameplayCameraAtPlay)
{
    // Searches by settings instead of naming a level, so the test keeps working when levels are
    // rearranged. Cut-scenes that must be watched are left out because the test presses the skip
    // button.
    const int level = FindLevel(1, [](const game::LevelManager& m) { return m.haveCutScene && !m.mustWatch; });
    ASSERT_NE(level, 0) << "story one has a skippable cut-scene";
    OpenStoryLevel(1, level);
    // FindLevel opened level 1 and the line above loaded the scene again, so the manager is looked
    // up in the scene that is running now.
    const auto* manager = Loader()->levels[static_cast<std::size_t>(level - 1)]->GetComponent<game::LevelManager>();
    ASSERT_FALSE(manager->cutSceneObjects.empty());
    engine::GameObject* rig = manager->cutSceneObjects.front();

    // Waits 0.2 s beyond the level's own skip time, so the skip button is pressed when a skip is
    // due.
    engine->StepSeconds(static_cast<float>(manager->cutSceneSkipTime) + 0.2f);
    Click(kSkip);
    engine->Step();
    EXPECT_TRUE(rig->activeInHierarchy()) << "the rig goes with Play, not with the skip";
    Click(kPlay);
    engine->Step();
    // The skip and Play are checked one after the other because only Play may put the rig away.
    EXPECT_FALSE(rig->activeInHierarchy());
    EXPECT_TRUE(game::GameStateManager::instance->player) << "the fighter comes with Play after a cut-scene";
}

} // namespace
