#pragma once
// The enemy suites' arena: the shipped content, a fresh in-memory profile, a long floor on the
// "Environment" layer and the player's fighter from its template at the origin. Enemies come from the
// shipped templates; a test adjusts one before its first frame (spawn set-up runs then). Tests drive
// everything through the virtual clock and the units' own operations.

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ClassWideState.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyManager.h"
#include "game/fighters/HealthSystem.h"
#include "game/fighters/PlayerCombat.h"
#include "game/fighters/UnitState.h"
#include "game/profile/PlayerPrefsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace enemytest
{

struct EnemyArena : ::testing::Test
{
    engine::PrefsStore store;
    std::unique_ptr<engine::Engine> engine;
    engine::GameObject* player = nullptr;

    void SetUp() override
    {
        game::ResetClassWideState();
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        engine::PlayerPrefs::Use(&store);
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});

        engine::GameObject* floor = engine->CreateGameObject("Floor");
        floor->SetLayer(engine::LayerMask::NameToLayer("Environment"));
        auto* box = floor->AddComponent<engine::BoxCollider>();
        box->size = {80.0f, 1.0f, 20.0f};
        box->center = {0.0f, -0.5f, 0.0f};

        player = engine::Instantiate(engine::Prefab{"Player0", {}}, engine::Vec3::zero, engine::Quat::identity);
        ASSERT_NE(player, nullptr) << "the player template should load";
        // Settle on the floor.
        engine->StepSeconds(0.3f);
    }

    void TearDown() override
    {
        engine.reset();
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
    }

    /// Profile values the level selection leaves before a level: 0 story / 1 survival, and the difficulty.
    static void SetMode(int gameMode, int difficulty)
    {
        game::PlayerPrefsManager::SetGameMode(gameMode);
        game::PlayerPrefsManager::SetGameDifficulty(difficulty);
    }

    /// An enemy from a template at (x, 0, z), set up by `configure` before its first frame, which then runs.
    game::EnemyAI* Spawn(const std::string& templateName, float x, float z = 0.0f,
                         const std::function<void(game::EnemyAI&)>& configure = {})
    {
        game::EnemyAI* ai = Place(templateName, x, z, configure);
        engine->Step();
        return ai;
    }

    /// As Spawn, without running a frame: enemies placed together spawn in the same frame.
    game::EnemyAI* Place(const std::string& templateName, float x, float z = 0.0f,
                         const std::function<void(game::EnemyAI&)>& configure = {})
    {
        engine::GameObject* go =
            engine::Instantiate(engine::Prefab{templateName, {}}, {x, 0.0f, z}, engine::Quat::identity);
        EXPECT_NE(go, nullptr) << templateName << " should load";
        if (go == nullptr)
        {
            return nullptr;
        }
        auto* ai = go->GetComponent<game::EnemyAI>();
        EXPECT_NE(ai, nullptr) << templateName << " should carry the enemy AI";
        if (ai != nullptr && configure)
        {
            configure(*ai);
        }
        return ai;
    }

    /// Set-up for a unit that only does what the test tells it: it never notices its target, and its
    /// values are not randomised.
    static void Passive(game::EnemyAI& ai)
    {
        ai.sightDistance = 0.0f;
        ai.randomizeValues = false;
    }

    /// A blow from an attacker standing at world x (created for it) with the given record values.
    game::DamageObject Blow(float attackerX, int damage, bool knockDown = false, bool isGroundAttack = false)
    {
        engine::GameObject* attacker = engine->CreateGameObject("Attacker");
        attacker->transform().SetPosition({attackerX, 0.0f, 0.0f});
        game::DamageObject d(damage, attacker);
        d.knockDown = knockDown;
        d.isGroundAttack = isGroundAttack;
        d.hitSFX = "PunchHit";
        return d;
    }

    /// Steps frames until `done` holds or `maxSeconds` of game time pass; true when it held.
    bool StepUntil(const std::function<bool()>& done, float maxSeconds)
    {
        const float start = engine::Time::time();
        while (!done())
        {
            if (engine::Time::time() - start > maxSeconds)
            {
                return false;
            }
            engine->Step();
        }
        return true;
    }

    [[nodiscard]] int PlayerHp() const { return player->GetComponent<game::HealthSystem>()->CurrentHp; }
    [[nodiscard]] game::UNITSTATE PlayerState() const { return player->GetComponent<game::UnitState>()->currentState; }
    [[nodiscard]] static int Hp(const game::EnemyAI* ai) { return ai->GetComponent<game::HealthSystem>()->CurrentHp; }
};

} // namespace enemytest
