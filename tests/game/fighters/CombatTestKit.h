#pragma once
// The combat suites' arena: a floor, the level's input component and one fighter (tests/fixtures/fighters/
// CombatArena.json, with attack records of its own so tuning the shipped characters never moves these
// tests), plus training targets placed per test. The fighter stands at x = 0 turned to face Left (+x). Tests drive
// it through the input component and the virtual clock, and attack it through its damage interface as an
// enemy would.

#include "FightersTestKit.h"
#include "tests/fixtures/fighters/CombatTarget.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyActions.h"
#include "game/enemies/EnemyManager.h"
#include "game/fighters/HealthSystem.h"
#include "game/fighters/InputManager.h"
#include "game/fighters/PlayerCombat.h"
#include "game/fighters/UnitState.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace fighterstest
{

struct CombatFixture : FightersFixture
{
    engine::GameObject* fighter = nullptr;
    game::PlayerCombat* combat = nullptr;
    game::InputManager* input = nullptr;
    engine::Animator* model = nullptr;

    void SetUp() override
    {
        FightersFixture::SetUp();
        std::ifstream file(std::string(INK_FIXTURE_DIR) + "/fighters/CombatArena.json");
        ASSERT_TRUE(file.good()) << "the combat arena fixture is missing";
        std::string error;
        ASSERT_TRUE(engine->LoadSceneJson(engine::Json::parse(file), "CombatArena.json", &error)) << error;
        input = engine::FindObjectOfType<game::InputManager>();
        ASSERT_NE(input, nullptr);
        UseFighter(engine::FindGameObject("Fighter"));
    }

    /// Makes this object, standing at the origin, the fighter the test drives.
    void UseFighter(engine::GameObject* go)
    {
        fighter = go;
        ASSERT_NE(fighter, nullptr);
        combat = fighter->GetComponent<game::PlayerCombat>();
        model = fighter->GetComponentInChildren<engine::Animator>();
        ASSERT_TRUE(combat != nullptr && model != nullptr) << fighter->name << " lacks a piece";
        // Turn toward +x with a flick of the stick once everything has started: combat takes the facing from
        // the first event, movement (and through it the model's pushes) from the next one.
        engine->Step();
        Stick({-1.0f, 0.0f});
        Stick({0.0f, 0.0f});
        // Settle on the floor, and move the clock past the first hit threshold of the level.
        Wait(0.5f);
        ASSERT_EQ(State(), game::UNITSTATE::IDLE) << fighter->name << " should stand idle on the floor";
    }

    /// Runs frames for this many seconds of game time (the time scale stays 1).
    void Wait(float seconds) { engine->StepSeconds(seconds); }

    void Press(const std::string& action) { input->OnTouchScreenInputEvent(action, game::BUTTONSTATE::PRESS); }
    void Release(const std::string& action) { input->OnTouchScreenInputEvent(action, game::BUTTONSTATE::RELEASE); }
    void Stick(engine::Vector2 dir) { input->OnTouchScreenJoystickEvent(dir); }

    [[nodiscard]] game::UNITSTATE State() const { return fighter->GetComponent<game::UnitState>()->currentState; }
    [[nodiscard]] std::string Pose() const { return std::string(model->CurrentStateName()); }
    [[nodiscard]] int Hp() const { return fighter->GetComponent<game::HealthSystem>()->CurrentHp; }
    [[nodiscard]] float X() const { return fighter->transform().position().x; }

    /// A training target on the "Enemy" layer at world x, standing (1.8 m tall) or lying (0.4 m) on the floor
    /// in the enemy state KNOCKDOWNGROUNDED.
    CombatTarget* AddTarget(float x, bool isDowned = false)
    {
        engine::GameObject* go = Create(isDowned ? "DownedTarget" : "Target");
        go->SetLayer(engine::LayerMask::NameToLayer("Enemy"));
        go->transform().SetPosition({x, 0.0f, 0.0f});
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->size = isDowned ? engine::Vector3{1.4f, 0.4f, 0.6f} : engine::Vector3{0.6f, 1.8f, 0.6f};
        box->center = {0.0f, box->size.y / 2.0f, 0.0f};
        auto* target = go->AddComponent<CombatTarget>();
        // The enemy's own state, which the ground attacks' search reads; it comes after the target, so
        // attackers find the target's damage interface first.
        go->AddComponent<game::EnemyActions>()->enemyState =
            isDowned ? game::UNITSTATE::KNOCKDOWNGROUNDED : game::UNITSTATE::IDLE;
        return target;
    }

    /// Registers a target as a spawned enemy, so the ground attacks' search sees it.
    static void Enlist(CombatTarget* target)
    {
        game::EnemyManager::enemyList.emplace_back(target->gameObject());
        game::EnemyManager::getActiveEnemies();
    }

    /// An attacker standing at world x, and the record it hits with.
    game::DamageObject EnemyBlow(float x, int damage = 10)
    {
        engine::GameObject* enemy = Create("Enemy");
        enemy->transform().SetPosition({x, 0.0f, 0.0f});
        return game::DamageObject(damage, enemy);
    }
};

} // namespace fighterstest
