// Every level the menus offer, of both stories and survival, opens from the menus, plays for ten seconds
// of game time while the player walks and fights, writes no warning or error line, and is left again
// through the pause screen.

#include "support/SceneTestKit.h"

#include "game/profile/GameData.h"

#include <string>
#include <vector>

namespace
{
using namespace game::testing_support;
using PPM = game::PlayerPrefsManager;

struct LevelCase
{
    int map = 1;   ///< story one or two
    int level = 0; ///< 0: survival
};

std::string NameOf(const LevelCase& c)
{
    return c.level == 0 ? std::string("Survival")
                        : std::string(c.map == 1 ? "StoryOne" : "StoryTwo") + "Level" + std::to_string(c.level);
}

std::vector<LevelCase> EveryLevel()
{
    std::vector<LevelCase> cases{{1, 0}};
    for (int map : {1, 2})
    {
        for (int level = 1; level <= game::GameData::StoryOneLevelCount; ++level)
        {
            cases.push_back({map, level});
        }
    }
    return cases;
}

class GameLoopEveryLevel : public GameLoopTest, public ::testing::WithParamInterface<LevelCase>
{
};

TEST_P(GameLoopEveryLevel, OpensFromTheMenusPlaysCleanlyAndLeavesThroughThePauseScreen)
{
    const LevelCase c = GetParam();
    ProblemLines problems;
    PPM::SetLevelsOfStory_One(game::GameData::StoryOneLevelCount);
    PPM::SetLevelsOfStory_Two(game::GameData::StoryOneLevelCount);
    OpenMenus();
    ChooseFromMenus(c.map, c.level);
    const std::string group =
        c.level == 0 ? std::string("LevelLoader/Survival")
                     : "LevelLoader/Level " + std::string(c.level < 10 ? "0" : "") + std::to_string(c.level);
    EXPECT_TRUE(Shown(group)) << "the chosen level is built";
    PressPlayWhenOffered();
    ASSERT_TRUE(game::GameStateManager::isGameRunning);
    ASSERT_NE(Fighter(), nullptr);

    // Ten seconds of play: walk ahead, throw a few punches and kicks, walk back.
    const float start = engine::Time::time();
    int round = 0;
    while (engine::Time::time() - start < 10.0f && Shown(kPauseButton))
    {
        PushStick(round % 4 == 3 ? -100.0f : 100.0f);
        engine->StepSeconds(1.0f);
        driver->Release(0);
        TapControl(round % 2 == 0 ? "Punch" : "Kick");
        engine->StepSeconds(0.5f);
        ++round;
    }
    EXPECT_GE(engine::Time::time() - start, 10.0f) << "the level ended early (" << SceneName() << ")";

    if (Shown(kPauseButton))
    {
        Click(kPauseButton);
        engine->Step();
        ASSERT_TRUE(Shown(kPauseScreen));
        Click(std::string(kPauseButtons) + "Levels");
    }
    else
    {
        // The fighter fell in the ten seconds: the failure screen offers the same way out.
        StepUntil([this] { return Shown(kFailScreen); }, 5.0f);
        ASSERT_TRUE(Shown(kFailScreen)) << "neither playing nor failed";
        Click(std::string(kFailButtons) + "Levels");
    }
    StepUntil([this] { return SceneName() == "Menus" && !engine->HasPendingSceneLoad(); }, 10.0f);
    engine->Step();
    EXPECT_EQ(SceneName(), "Menus");
    // The menus opened on the level selection and consumed the request.
    EXPECT_EQ(PPM::GetNext(), 0);
    EXPECT_TRUE(Shown("MenuCanvas/LevelSelection"));
    EXPECT_FALSE(Shown("MenuCanvas/MainMenu"));
    EXPECT_EQ(problems.lines, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Shipped, GameLoopEveryLevel, ::testing::ValuesIn(EveryLevel()),
                         [](const ::testing::TestParamInfo<LevelCase>& param) { return NameOf(param.param); });

} // namespace
