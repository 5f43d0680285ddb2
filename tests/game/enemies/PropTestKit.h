#pragma once
// A bare arena for the prop suites: the shipped content, an in-memory profile, a floor on the
// "Environment" layer and an audio player (so sounds by name reach one). Props and units come from the
// shipped templates or are put together in the test.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ClassWideState.h"
#include "game/fighters/DamageObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace proptest
{

struct PropArena : ::testing::Test
{
    engine::PrefsStore store;
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override
    {
        game::ResetClassWideState();
        std::string error;
        ASSERT_TRUE(store.Open(engine::PrefsStore::MemoryPath, &error)) << error;
        engine::PlayerPrefs::Use(&store);
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        AddFloor();
        ASSERT_NE(Spawn("AudioPlayer", 0.0f), nullptr);
    }

    void TearDown() override
    {
        engine.reset();
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
    }

    void AddFloor()
    {
        engine::GameObject* floor = engine->CreateGameObject("Floor");
        floor->SetLayer(engine::LayerMask::NameToLayer("Environment"));
        auto* box = floor->AddComponent<engine::BoxCollider>();
        box->size = {60.0f, 1.0f, 20.0f};
        box->center = {0.0f, -0.5f, 0.0f};
    }

    engine::GameObject* Spawn(const std::string& templateName, float x, float y = 0.0f)
    {
        return engine::Instantiate(engine::Prefab{templateName, {}}, {x, y, 0.0f}, engine::Quat::identity);
    }

    /// A blow from an attacker standing at world x (created for it).
    game::DamageObject Blow(float attackerX, float knockBackForce = 0.0f)
    {
        engine::GameObject* attacker = engine->CreateGameObject("Attacker");
        attacker->transform().SetPosition({attackerX, 0.0f, 0.0f});
        game::DamageObject d(5, attacker);
        d.knockBackForce = knockBackForce;
        return d;
    }

    template <class T> [[nodiscard]] int CountOf() const
    {
        return static_cast<int>(engine::FindObjectsOfType<T>().size());
    }
};

} // namespace proptest
