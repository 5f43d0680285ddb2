// The survival spawner's draw: each of a group's three picks is an index that has both an enemy template
// and a spawn point, and the copy of that index's template appears at that index's point. Lists of unequal
// length or with a missing point never reach past what both have.

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ClassWideState.h"
#include "game/enemies/EnemyAI.h"
#include "game/fighters/HealthSystem.h"
#include "game/level/SurvivalMode.h"
#include "game/profile/PlayerPrefsManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr int kSurvivalGameMode = 1;
/// Groups drawn per case: enough picks that every allowed index turns up with the fixed seed.
constexpr int kGroups = 8;

struct IndexCase
{
    const char* name;
    std::vector<std::string> templates;
    /// One entry per spawn point; false leaves that entry empty.
    std::vector<bool> points;
    /// The indexes that may be drawn.
    std::set<int> drawable;
    friend void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }
};

class SurvivalSpawner : public ::testing::TestWithParam<IndexCase>
{
protected:
    engine::PrefsStore store;
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override
    {
        game::ResetClassWideState();
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        engine::PlayerPrefs::Use(&store);
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        game::PlayerPrefsManager::SetGameMode(kSurvivalGameMode);
    }

    void TearDown() override
    {
        engine.reset();
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
    }

    /// Spawn point i stands at x = 3 (i + 1), so a position names its index.
    static float PointX(int i) { return 3.0f * static_cast<float>(i + 1); }
};

TEST_P(SurvivalSpawner, DrawsOnlyIndexesThatHaveBothATemplateAndASpawnPoint)
{
    const IndexCase& c = GetParam();
    engine::GameObject* spawnerObject = engine->CreateGameObject("Spawner");
    auto* spawner = spawnerObject->AddComponent<game::SurvivalMode>();
    for (const std::string& name : c.templates)
    {
        spawner->enemies.push_back(engine::Prefab{name, {}});
    }
    for (std::size_t i = 0; i < c.points.size(); ++i)
    {
        engine::GameObject* point = engine->CreateGameObject("Point" + std::to_string(i));
        point->transform().SetPosition({PointX(static_cast<int>(i)), 0.0f, 0.0f});
        spawner->enemySpawnPoint.emplace_back(c.points[i] ? &point->transform() : nullptr);
    }

    engine->Step(); // the spawner's first frame starts its delay of 0

    std::set<const engine::GameObject*> seen;
    std::map<int, int> drawn;
    for (int group = 0; group < kGroups; ++group)
    {
        engine->Step();
        std::vector<game::EnemyAI*> fresh;
        for (game::EnemyAI* ai : engine::FindObjectsOfType<game::EnemyAI>())
        {
            if (seen.insert(ai->gameObject()).second)
            {
                fresh.push_back(ai);
            }
        }
        ASSERT_EQ(fresh.size(), 3u) << "group " << group;
        for (game::EnemyAI* ai : fresh)
        {
            // Looked at in the frame it was made, before it has moved.
            const float x = ai->transform()->position().x;
            const int index = static_cast<int>(x / 3.0f + 0.5f) - 1;
            ASSERT_NEAR(x, PointX(index), 1e-3f);
            EXPECT_TRUE(c.drawable.contains(index)) << "drew index " << index;
            ASSERT_LT(static_cast<std::size_t>(index), c.templates.size());
            EXPECT_EQ(ai->gameObject()->name, c.templates[static_cast<std::size_t>(index)])
                << "the template and the point of one index go together";
            ++drawn[index];
        }
        engine->Step(); // their first frame: now they count among the living
        for (game::EnemyAI* ai : fresh)
        {
            auto* health = ai->GetComponent<game::HealthSystem>();
            health->SubstractHealth(health->CurrentHp);
        }
    }
    for (int index : c.drawable)
    {
        EXPECT_GT(drawn[index], 0) << "index " << index << " is drawn too";
    }
}

INSTANTIATE_TEST_SUITE_P(
    SurvivalMode, SurvivalSpawner,
    ::testing::Values(
        IndexCase{"MoreTemplatesThanPoints", {"EnemyPuncher", "EnemyKicker", "EnemyHeavy"}, {true, true}, {0, 1}},
        IndexCase{"MorePointsThanTemplates", {"EnemyPuncher", "EnemyKicker"}, {true, true, true, true}, {0, 1}},
        IndexCase{"AMissingPointIsSkipped", {"EnemyPuncher", "EnemyKicker", "EnemyHeavy"}, {true, false, true}, {0, 2}},
        IndexCase{"EqualLists", {"EnemyPuncher", "EnemyKicker", "EnemyHeavy"}, {true, true, true}, {0, 1, 2}}),
    [](const ::testing::TestParamInfo<IndexCase>& p) { return p.param.name; });

TEST(SurvivalModeNothingToSpawn, SpawnerWithoutPointsSpawnsNothingAndKeepsRunning)
{
    game::ResetClassWideState();
    engine::PrefsStore store;
    std::string error;
    ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
    engine::PlayerPrefs::Use(&store);
    {
        engine::Engine e({.contentRoot = INK_CONTENT_DIR, .seed = 1});
        game::PlayerPrefsManager::SetGameMode(kSurvivalGameMode);
        auto* spawner = e.CreateGameObject("Spawner")->AddComponent<game::SurvivalMode>();
        spawner->enemies.push_back(engine::Prefab{"EnemyPuncher", {}});
        e.StepFrames(10);
        EXPECT_TRUE(engine::FindObjectsOfType<game::EnemyAI>().empty());
    }
    engine::PlayerPrefs::Use(nullptr);
    game::ResetClassWideState();
}

} // namespace
