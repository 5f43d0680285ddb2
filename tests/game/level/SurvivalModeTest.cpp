// Survival: after Play and the spawner's delay of real time, enemies come in groups of three, the next group
// the frame after the last of the one before has died; every kill is counted on the HUD and pays 5 cash at
// once. Driven headless on the shipped level controller, level screens, enemies and survival spawner.

#include "game/level/SurvivalMode.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "game/ClassWideState.h"
#include "game/enemies/EnemyAI.h"
#include "game/fighters/HealthSystem.h"
#include "game/profile/PlayerPrefsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using PPM = game::PlayerPrefsManager;
constexpr int kSurvivalGameMode = 1;

/// The survival level as the level scene builds it: the level controller with its screens, a floor, and
/// the level group holding the player's spawn point and the shipped spawner, inactive until play.
constexpr const char* kSurvivalScene = R"({
  "objects": [
    {"template": "LevelController"},
    {"template": "LevelScreens"},
    {"name": "LevelInit", "active": false},
    {"name": "Floor", "layer": "Environment",
     "components": [{"type": "BoxCollider", "size": [80, 1, 20], "center": [0, -0.5, 0]}]},
    {"name": "Level", "active": false,
     "components": [{"type": "LevelManager", "useTime": false,
                     "playerInsPos": {"ref": "/Level/Spawn"},
                     "survuvalGameObjcet": {"ref": "/Level/Spawner"}}],
     "children": [
       {"name": "Spawn", "rotation": [0, -90, 0]},
       {"template": "SurvivalSpawner", "name": "Spawner", "active": false}
     ]}
  ]
})";

class SurvivalModeTest : public ::testing::Test
{
protected:
    engine::PrefsStore store;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::UiTestDriver> driver;

    void SetUp() override
    {
        game::ResetClassWideState();
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        engine::PlayerPrefs::Use(&store);
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        driver = std::make_unique<engine::UiTestDriver>(*engine);
        PPM::SetGameMode(kSurvivalGameMode);
        ASSERT_TRUE(engine->LoadSceneJson(engine::Json::parse(kSurvivalScene), "survival.json", &error)) << error;
        engine->Step();
    }

    void TearDown() override
    {
        driver.reset();
        engine.reset();
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
    }

    /// Shows the level group as the loader does and presses Play once it is offered.
    void PressPlay()
    {
        engine->ActiveScene().Find("Level")->SetActive(true);
        constexpr const char* play = "/LevelScreens/ObjectiveScreen/Card/PlayButton";
        for (int frame = 0; frame < 300 && driver->Find(play) == nullptr; ++frame)
        {
            engine->Step();
        }
        ASSERT_TRUE(driver->Click(play)) << "Play is offered";
    }

    [[nodiscard]] std::string KillReadOut() const
    {
        const engine::GameObject* go = engine->ActiveScene().Find("LevelScreens/GameplayScreen/EnemyCountPanel/Count");
        return go != nullptr ? go->GetComponent<engine::Text>()->text : "<no read-out>";
    }

    /// Enemies whose health is above 0.
    [[nodiscard]] static std::vector<game::EnemyAI*> Living()
    {
        std::vector<game::EnemyAI*> alive;
        for (game::EnemyAI* ai : engine::FindObjectsOfType<game::EnemyAI>())
        {
            if (ai->GetComponent<game::HealthSystem>()->CurrentHp > 0)
            {
                alive.push_back(ai);
            }
        }
        return alive;
    }

    /// What a finishing blow does: health to 0, and the unit's own death handling follows.
    static void Kill(game::EnemyAI* ai)
    {
        auto* health = ai->GetComponent<game::HealthSystem>();
        health->SubstractHealth(health->CurrentHp);
    }
};

TEST_F(SurvivalModeTest, GroupsOfThreeComeOneAfterAnotherAndEveryKillIsCountedAndPaid)
{
    PressPlay();
    EXPECT_EQ(KillReadOut(), "Enemy Die  0");
    const int startCash = PPM::GetCash();

    engine->StepSeconds(1.0f);
    EXPECT_TRUE(Living().empty()) << "the first group waits for the spawner's delay";
    engine->StepSeconds(3.0f);
    std::vector<game::EnemyAI*> group = Living();
    ASSERT_EQ(group.size(), 3u) << "one group of three";
    ASSERT_TRUE(game::SurvivalMode::instance);
    EXPECT_EQ(game::SurvivalMode::instance->countEnemy, 3);

    Kill(group[0]);
    EXPECT_EQ(KillReadOut(), "Enemy Die   1");
    EXPECT_EQ(PPM::GetCash(), startCash + 5) << "each kill pays at once";
    engine->StepSeconds(0.5f);
    EXPECT_EQ(Living().size(), 2u) << "no new group while one of it lives";

    Kill(group[1]);
    Kill(group[2]);
    EXPECT_EQ(KillReadOut(), "Enemy Die   3");
    EXPECT_EQ(PPM::GetCash(), startCash + 15);
    engine->Step();
    EXPECT_EQ(Living().size(), 3u) << "the next group comes the frame after the last one died";

    for (game::EnemyAI* ai : Living())
    {
        Kill(ai);
    }
    engine->Step();
    EXPECT_EQ(KillReadOut(), "Enemy Die   6");
    EXPECT_EQ(PPM::GetCash(), startCash + 30);
    EXPECT_EQ(Living().size(), 3u);
}

TEST_F(SurvivalModeTest, WithOneEnemyOfTheGroupStillStandingNothingSpawns)
{
    PressPlay();
    engine->StepSeconds(4.0f);
    std::vector<game::EnemyAI*> group = Living();
    ASSERT_EQ(group.size(), 3u);
    Kill(group[0]);
    Kill(group[1]);
    engine->StepSeconds(1.0f);
    EXPECT_EQ(game::SurvivalMode::instance->countEnemy, 1);
    ASSERT_EQ(Living().size(), 1u) << "the next group waits for the last one of this one";
    Kill(group[2]);
    engine->Step();
    EXPECT_EQ(Living().size(), 3u);
}

struct DelayCase
{
    float timeScale;
    friend void PrintTo(const DelayCase& c, std::ostream* os) { *os << "time scale " << c.timeScale; }
};

class SurvivalModeDelay : public SurvivalModeTest, public ::testing::WithParamInterface<DelayCase>
{
};

TEST_P(SurvivalModeDelay, FirstGroupWaitsTheDelayInRealTimeWhateverTheTimeScale)
{
    PressPlay();
    engine::Time::SetTimeScale(GetParam().timeScale);
    const float delay = game::SurvivalMode::instance ? game::SurvivalMode::instance->delay : 0.0f;
    ASSERT_GT(delay, 0.2f) << "the shipped spawner waits before its first group";
    engine->StepSeconds(delay - 0.1f);
    EXPECT_TRUE(Living().empty());
    engine->StepSeconds(0.2f);
    EXPECT_EQ(Living().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(SurvivalMode, SurvivalModeDelay, ::testing::Values(DelayCase{1.0f}, DelayCase{0.2f}));

} // namespace
