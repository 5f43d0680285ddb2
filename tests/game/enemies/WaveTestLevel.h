#pragma once
// A story level in miniature for the wave suites: a floor, the player's fighter at the origin, the level
// controller with a result screen, the hand hint, optionally the gameplay camera, and waves of passive
// enemies behind area boundaries. Boundary i stands at x = -5 - 10 i (the player walks toward -x); the
// enemies of wave i wait just before it. Scenes are built from content descriptions, so every field is
// set through its content name.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ClassWideState.h"
#include "game/enemies/AreaColliderTrigger.h"
#include "game/enemies/CameraFollow.h"
#include "game/enemies/EnemyWaveSystem.h"
#include "game/enemies/HandPointer.h"
#include "game/fighters/HealthSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wavetest
{

using engine::Json;

struct WaveLevel : ::testing::Test
{
    engine::PrefsStore store;
    std::unique_ptr<engine::Engine> engine;
    engine::Ref<engine::GameObject> player;
    engine::Ref<game::EnemyWaveSystem> waves;
    engine::Ref<engine::GameObject> resultScreen;

    void SetUp() override
    {
        game::ResetClassWideState();
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        engine::PlayerPrefs::Use(&store);
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
    }

    void TearDown() override
    {
        engine.reset();
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
    }

    static std::string EnemyName(int wave, int index)
    {
        return "W" + std::to_string(wave) + "E" + std::to_string(index);
    }
    static std::string AreaName(int wave) { return "Area" + std::to_string(wave); }
    static float AreaX(int wave) { return -5.0f - 10.0f * static_cast<float>(wave); }

    /// A passive enemy: it never notices the player, so the tests decide every death.
    static Json Enemy(const std::string& name, float x, float z)
    {
        return {{"template", "EnemyPuncher"},
                {"name", name},
                {"position", {x, 0.0, z}},
                {"components", {{{"type", "EnemyAI"}, {"sightDistance", 0.0}, {"randomizeValues", false}}}}};
    }

    /// Builds and wakes the level; waveSizes[i] enemies in wave i (0 for an empty wave). `extra` objects
    /// are added to the scene as they are.
    void Build(const std::vector<int>& waveSizes, bool withCamera = true, const Json& extra = Json::array())
    {
        Json objects = Json::array();
        objects.push_back({{"name", "Floor"},
                           {"layer", "Environment"},
                           {"position", {-20.0, -0.5, 0.0}},
                           {"components", {{{"type", "BoxCollider"}, {"size", {90.0, 1.0, 20.0}}}}}});
        objects.push_back({{"template", "Player0"}, {"name", "Player"}, {"position", {0.0, 0.0, 0.0}}});
        if (withCamera)
        {
            objects.push_back({{"template", "GameCamera"}});
        }
        objects.push_back({{"template", "HandHint"}});
        objects.push_back(
            {{"name", "Level"},
             {"components", {{{"type", "GameStateManager"}, {"levelCompletedScreen", {{"ref", "/Level/Done"}}}}}},
             {"children", {{{"name", "Done"}, {"active", false}}}}});
        Json waveList = Json::array();
        for (int w = 0; w < static_cast<int>(waveSizes.size()); ++w)
        {
            Json enemies = Json::array();
            for (int e = 0; e < waveSizes[static_cast<std::size_t>(w)]; ++e)
            {
                objects.push_back(Enemy(EnemyName(w, e), AreaX(w) + 2.0f, -2.0f + 2.0f * static_cast<float>(e)));
                enemies.push_back({{"ref", "/" + EnemyName(w, e)}});
            }
            objects.push_back({{"name", AreaName(w)},
                               {"active", false},
                               {"layer", "Environment"},
                               {"position", {AreaX(w), 3.0, 0.0}},
                               {"components", {{{"type", "BoxCollider"}, {"size", {1.0, 6.0, 20.0}}}}}});
            waveList.push_back({{"WaveName", "Wave " + std::to_string(w)},
                                {"AreaCollider", {{"ref", "/" + AreaName(w)}}},
                                {"EnemyList", enemies}});
        }
        for (const Json& o : extra)
        {
            objects.push_back(o);
        }
        objects.push_back(
            {{"name", "Waves"}, {"components", {{{"type", "EnemyWaveSystem"}, {"EnemyWaves", waveList}}}}});

        std::string error;
        ASSERT_TRUE(engine->LoadSceneJson({{"objects", objects}}, "WaveTestLevel", &error)) << error;
        engine::Scene& scene = engine->ActiveScene();
        player = scene.Find("Player");
        resultScreen = scene.Find("Level/Done");
        waves = scene.Find("Waves")->GetComponent<game::EnemyWaveSystem>();
        engine->Step();
    }

    [[nodiscard]] engine::GameObject* Object(const std::string& name) const { return engine->ActiveScene().Find(name); }

    /// Health to 0 through the enemy's own health component, as a finishing blow does.
    void Kill(const std::string& enemyName)
    {
        engine::GameObject* enemy = Object(enemyName);
        ASSERT_NE(enemy, nullptr) << enemyName;
        enemy->GetComponent<game::HealthSystem>()->SubstractHealth(10000);
        engine->Step();
    }

    void KillWave(int wave, int size)
    {
        for (int e = 0; e < size; ++e)
        {
            Kill(EnemyName(wave, e));
        }
    }

    /// Puts a body at (x, y, 0), inside a box there, and lets the physics notice.
    void MoveInto(engine::GameObject* body, float x, float y = 0.0f)
    {
        ASSERT_NE(body, nullptr);
        body->transform().SetPosition({x, y, 0.0f});
        engine->StepFrames(3);
    }

    [[nodiscard]] bool ResultShown() const { return resultScreen && resultScreen->activeSelf(); }
};

} // namespace wavetest
