// The shipped scenes: each loads and runs without an error, the level scenes hold a level group and an
// environment per level, a cut-scene that must be watched offers Play when its path ends, the title card
// leads to the menus, and the stand-in menu starts the level it lists.

#include "support/SceneTestKit.h"

#include "engine/anim/SplinePathMover.h"
#include "engine/core/Log.h"
#include "game/level/GameStateManager.h"
#include "game/level/LevelLoader.h"
#include "game/level/LevelManager.h"
#include "game/profile/GameData.h"

#include <string>
#include <vector>

namespace
{
using game::testing_support::LevelConstructionTest;
using PPM = game::PlayerPrefsManager;

constexpr const char* kPlay = "LevelScreens/ObjectiveScreen/Card/PlayButton";
constexpr const char* kSkip = "LevelScreens/ObjectiveScreen/Card/SkipButton";

/// Collects warning and error lines while it lives.
class ProblemLog
{
public:
    ProblemLog()
    {
        // The callback captures this, so the object has to stay at one address and outlive its
        // registration. That is why the destructor takes the sink off and copying is deleted: a
        // copy would hold the same id and remove it a second time.
        id = engine::Log::AddSink(
            [this](engine::LogLevel level, std::string_view, std::string_view message)
            {
                // Warning is the lowest level kept; every level that orders above it is collected
                // too.
                if (level >= engine::LogLevel::Warning)
                {
                    lines.emplace_back(message);
                }
            });
    }
    ~ProblemLog() { engine::Log::RemoveSink(id); }
    ProblemLog(const ProblemLog&) = delete;
    ProblemLog& operator=(const ProblemLog&) = delete;
    std::vector<std::string> lines;

private:
    int id = 0;
};

using LevelScenesTest = LevelConstructionTest;

TEST_F(LevelScenesTest, EveryShippedSceneLoadsAndRunsWithoutAProblem)
{
    // A profile as the level selection leaves it, so each level scene builds a story level of its own.
    PPM::SetCurrentLevelOfStoryOne(2);
    PPM::SetCurrentLevelOfStoryTwo(2);
    const std::vector<std::string> scenes = engine->assets().BuildScenes();
    // An exact count, so a scene added to or dropped from the build fails here until the number is
    // changed.
    ASSERT_EQ(scenes.size(), 4u);
    for (const std::string& scene : scenes)
    {
        SCOPED_TRACE(scene);
        // The map is stored before the engine restarts, so it is already in place when the scene
        // loads. Scenes other than StoryTwo_Levels run with map 1.
        PPM::SetSMap(scene == "StoryTwo_Levels" ? 2 : 1);
        RestartEngine();
        // Made after the restart and before the load, so it hears the scene's own loading and
        // first second but not the start of the engine.
        ProblemLog problems;
        LoadScene(scene);
        // Stays in the scene: the title card moves on after a moment, later than this.
        engine->StepSeconds(1.0f);
        EXPECT_EQ(engine->ActiveScene().name(), scene);
        // Comparing with an empty list rather than asking empty() makes a failure print the
        // collected messages.
        EXPECT_EQ(problems.lines, std::vector<std::string>{});
    }
}

TEST_F(LevelScenesTest, LevelScenesHoldALevelAndAnEnvironmentPerLevel)
{
    const auto data = game::GameData::Get();
    ASSERT_NE(data, nullptr);
    struct Case
    {
        const char* scene;
        int map;
        std::size_t storyLevels;
        bool hasSurvival;
    };
    // Only the first story has a survival entry, which is one level more than its story levels.
    const Case cases[] = {{"StoryOne_Levels", 1, game::GameData::StoryOneLevelCount, true},
                          {"StoryTwo_Levels", 2, data->levelObjectives_StoryTwo.size(), false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene);
        RestartEngine();
        // The choice of level comes before the load, since the scene is loaded for the level
        // chosen at that time.
        ChooseStoryLevel(c.map, 1);
        LoadScene(c.scene);
        const auto* loader = Get<game::LevelLoader>("LevelLoader");
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(loader->levels.size(), c.storyLevels + (c.hasSurvival ? 1 : 0));
        // The survival entry has no environment of its own: with 10 story levels there would be 11
        // groups but 10 environments.
        ASSERT_EQ(loader->environment.size(), c.storyLevels);
        for (const engine::Prefab& environment : loader->environment)
        {
            // Asks only whether a template of that name exists; the environment is not built here.
            EXPECT_TRUE(engine->assets().HasTemplate(environment.templateName)) << environment.templateName;
        }
        for (std::size_t i = 0; i < loader->levels.size(); ++i)
        {
            // Stops the test on an empty entry, because the next line goes through it.
            ASSERT_TRUE(loader->levels[i]) << "entry " << i;
            const auto* manager = loader->levels[i]->GetComponent<game::LevelManager>();
            ASSERT_NE(manager, nullptr) << loader->levels[i]->name;
            EXPECT_TRUE(manager->playerInsPos) << loader->levels[i]->name << " has no spawn point";
            // Checks both ways: the survival entry must have its spawner object, and each other
            // entry must have none, whichever story it is in.
            EXPECT_EQ(static_cast<bool>(manager->survuvalGameObjcet),
                      c.hasSurvival && i == game::LevelLoader::SurvivalLevelEntry)
                << loader->levels[i]->name;
        }
    }
}

TEST_F(LevelScenesTest, CutSceneThatMustBeWatchedOffersPlayWhenItsPathEnds)
{
    for (int map : {1, 2})
    {
        SCOPED_TRACE(::testing::Message() << "story " << map);
        RestartEngine();
        ChooseStoryLevel(map, 1);
        LoadScene(map == 1 ? "StoryOne_Levels" : "StoryTwo_Levels");
        // Counts levels from 1, so 0 can mean that none has been found yet and also ends the
        // search at the first match.
        int level = 0;
        const auto& groups = Get<game::LevelLoader>("LevelLoader")->levels;
        for (std::size_t i = 0; i < groups.size() && level == 0; ++i)
        {
            const auto* m = groups[i]->GetComponent<game::LevelManager>();
            // A match at index 2 gives level 3; a group without a cut-scene, or with one that may
            // be skipped, leaves 0 and the loop goes on.
            level = m->haveCutScene && m->mustWatch ? static_cast<int>(i) + 1 : 0;
        }
        ASSERT_NE(level, 0) << "the story has a cut-scene that must be watched";

        // The first load served only to find the level. The story is loaded again with that level
        // chosen, and the groups of the earlier scene are not used after this.
        RestartEngine();
        ChooseStoryLevel(map, level);
        LoadScene(map == 1 ? "StoryOne_Levels" : "StoryTwo_Levels");
        engine->Step();
        const auto* manager = Get<game::LevelLoader>("LevelLoader")
                                  ->levels[static_cast<std::size_t>(level - 1)]
                                  ->GetComponent<game::LevelManager>();
        const auto* mover = manager->storyCamera->GetComponent<engine::SplinePathMover>();
        ASSERT_NE(mover, nullptr);
        // The cut-scene's length in seconds, path length over speed: 12 units at 4 units per
        // second take 3 seconds.
        const float runTime = mover->length() / mover->speed;

        // Looks 0.3 s before the end and then, after 0.5 s more, 0.2 s past it, so Play has to
        // appear within that short span.
        engine->StepSeconds(runTime - 0.3f);
        EXPECT_FALSE(Shown(kPlay)) << "Play before the cut-scene ended";
        EXPECT_FALSE(Shown(kSkip)) << "a cut-scene that must be watched offers no skip";
        engine->StepSeconds(0.5f);
        EXPECT_TRUE(Shown(kPlay));
        Click(kPlay);
        engine->Step();
        EXPECT_TRUE(game::GameStateManager::isGameRunning);
    }
}

TEST_F(LevelScenesTest, StartUpLeadsToTheMenusOnceConsentIsKnown)
{
    // Both flags are stored before the load, so no first-run or consent question holds up the
    // start.
    PPM::SetFirstRun(PPM::FlagSet);
    PPM::SetIsGDPRSet(PPM::FlagSet);
    // The first scene of the build list is the one the game starts in.
    LoadScene(engine->assets().BuildScenes().front());
    // The loading panel waits three seconds, then the load takes a few frames.
    engine->StepSeconds(3.5f);
    EXPECT_EQ(engine->ActiveScene().name(), "Menus");
}

struct MenuLevelChoiceTest : LevelConstructionTest
{
    // The stored values are written before the engine restarts, so the menu is built from them.
    // Ends one frame after Play has been clicked on the main menu.
    void OpenLevelSelection(int unlockedOne, int unlockedTwo)
    {
        PPM::SetLevelsOfStory_One(unlockedOne);
        PPM::SetLevelsOfStory_Two(unlockedTwo);
        PPM::SetIsPlayerNameSet(PPM::FlagSet); // as the first run leaves it: no name dialog in the way
        PPM::SetTutorials(PPM::FlagSet);       // a player who has been through the first-run guide
        RestartEngine();
        LoadScene("Menus");
        engine->Step();
        Click("MenuCanvas/MainMenu/PlayButton");
        engine->Step();
    }
    void WaitForScene(const std::string& name)
    {
        // Gives up after 200 frames instead of hanging. It reports nothing itself, so callers
        // check the scene's name afterwards.
        for (int i = 0; i < 200 && engine->ActiveScene().name() != name; ++i)
        {
            engine->Step();
        }
        // One more frame, so the new scene has run before the caller looks at it.
        engine->Step();
    }
};

TEST_F(MenuLevelChoiceTest, StartsAStoryLevelFromItsButton)
{
    // Starts from survival, so the mode 0 expected below must come from the story button.
    PPM::SetGameMode(1);
    OpenLevelSelection(4, 4);
    Click("MenuCanvas/LevelSelection/ModeSelection/StoryButton");
    // The story button leads to Story One; this one crosses over to Story Two.
    Click("MenuCanvas/LevelSelection/StoryOne/OtherStoryButton");
    Click("MenuCanvas/LevelSelection/StoryTwo/Levels/Level 3");
    WaitForScene("StoryTwo_Levels");
    EXPECT_EQ(PPM::GetGameMode(), 0);
    EXPECT_EQ(PPM::GetMap(), 2);
    EXPECT_EQ(PPM::GetCurrentLevelOfStoryTwo(), 3);
    EXPECT_EQ(engine->ActiveScene().name(), "StoryTwo_Levels");
    EXPECT_TRUE(Shown("LevelLoader/Level 03"));
}

TEST_F(MenuLevelChoiceTest, StartsSurvivalWithoutTouchingTheCurrentLevel)
{
    // Story Two, level 2 is stored first, so the test can see that starting survival loads a Story
    // One scene and still leaves that level alone.
    ChooseStoryLevel(2, 2);
    OpenLevelSelection(1, 2);
    Click("MenuCanvas/LevelSelection/ModeSelection/SurvivalButton");
    WaitForScene("StoryOne_Levels");
    EXPECT_EQ(PPM::GetGameMode(), 1);
    EXPECT_EQ(PPM::GetCurrentLevelOfStoryTwo(), 2);
    EXPECT_EQ(engine->ActiveScene().name(), "StoryOne_Levels");
    EXPECT_TRUE(Shown("LevelLoader/Survival"));
}

} // namespace
