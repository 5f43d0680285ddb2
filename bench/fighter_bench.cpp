// The player's fighter in a brawl: the first shipped character on a floor with 50 training targets around
// it (a dozen within reach of its attacks, all of them registered as enemies, so the downed-enemy search
// walks the whole list), steering and attacking all the time.
//
// BM_PhysicsStep: one physics step: the fighter's FixedUpdate hooks (movement, pending velocity) and the
//   simulation with its contact events.
// BM_Frame: one whole headless frame of exactly one physics step, with a punch or kick pressed every
//   12 frames and the stick flipping every 60, so combos, hit checks and the animator's events all run.
// BM_PlayerLogic: the player's own logic of a worst-case frame, alone and timed by hand: an attack
//   decision (the enemy search included), the hit box against the targets, and the movement and combat
//   hooks of a frame with a physics step; an untimed engine frame between iterations lets the scheduled
//   calls and routines it starts run their course. Target: under 20 microseconds.

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/ClassWideState.h"
#include "game/enemies/EnemyActions.h"
#include "game/enemies/EnemyManager.h"
#include "game/fighters/IDamagable.h"
#include "game/fighters/InputManager.h"
#include "game/fighters/PlayerCombat.h"
#include "game/fighters/PlayerMovement.h"
#include "game/fighters/UnitState.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{

constexpr int kTargets = 50;
constexpr float kStep = engine::Time::kFixedDeltaTime; // one frame = one physics step
constexpr int kWarmUpFrames = 120;

/// Takes every hit and only counts it, so a long run does not grow.
class BenchTarget : public engine::Behaviour, public game::IDamagable<game::DamageObject>
{
    INK_COMPONENT(BenchTarget)
public:
    long long hits = 0;
    void Hit(const game::DamageObject&) override { ++hits; }
};
INK_REGISTER_COMPONENT(BenchTarget)

struct Brawl
{
    std::unique_ptr<engine::Engine> engine;
    engine::GameObject* fighter = nullptr;
    game::PlayerCombat* combat = nullptr;
    game::PlayerMovement* movement = nullptr;
    game::InputManager* input = nullptr;
    int frame = 0;

    Brawl()
    {
        game::ResetClassWideState();
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        engine::GameObject* floor = engine->CreateGameObject("Floor");
        floor->SetLayer(engine::LayerMask::NameToLayer("Environment"));
        floor->transform().SetPosition({0.0f, -0.5f, 0.0f});
        floor->AddComponent<engine::BoxCollider>()->size = {60.0f, 1.0f, 20.0f};
        input = engine->CreateGameObject("Input")->AddComponent<game::InputManager>();

        fighter = engine->InstantiateTemplate("Player0");
        combat = fighter->GetComponent<game::PlayerCombat>();
        movement = fighter->GetComponent<game::PlayerMovement>();

        // Targets in a ring of rows around the fighter: the nearest ones stand within every attack's reach
        // on both sides, the rest further out and in depth.
        const int enemyLayer = engine::LayerMask::NameToLayer("Enemy");
        for (int i = 0; i < kTargets; ++i)
        {
            const float side = i % 2 == 0 ? 1.0f : -1.0f;
            const float x = side * (0.9f + 0.6f * static_cast<float>(i / 10));
            const float z = -1.6f + 0.8f * static_cast<float>((i / 2) % 5);
            engine::GameObject* go = engine->CreateGameObject("Target");
            go->SetLayer(enemyLayer);
            go->transform().SetPosition({x, 0.0f, z});
            auto* box = go->AddComponent<engine::BoxCollider>();
            box->size = {0.6f, 1.8f, 0.6f};
            box->center = {0.0f, 0.9f, 0.0f};
            go->AddComponent<BenchTarget>();
            go->AddComponent<game::EnemyActions>();
            game::EnemyManager::enemyList.emplace_back(go);
        }
        game::EnemyManager::getActiveEnemies();
        for (int i = 0; i < kWarmUpFrames; ++i)
        {
            Frame();
        }
    }

    ~Brawl()
    {
        engine.reset();
        game::ResetClassWideState();
    }

    /// One frame of play: presses alternate punches and kicks, the stick turns the fighter now and then.
    void Frame()
    {
        if (frame % 60 == 0)
        {
            input->OnTouchScreenJoystickEvent({(frame / 60) % 2 == 0 ? -1.0f : 1.0f, 0.0f});
            input->OnTouchScreenJoystickEvent({0.0f, 0.0f});
        }
        if (frame % 12 == 0)
        {
            input->OnTouchScreenInputEvent((frame / 12) % 4 == 3 ? "Kick" : "Punch", game::BUTTONSTATE::PRESS);
        }
        ++frame;
        engine->Frame(kStep);
    }
};

void BM_PhysicsStep(benchmark::State& state)
{
    Brawl brawl;
    auto* physics = brawl.engine->GetSystem<engine::PhysicsSystem>();
    for (auto _ : state)
    {
        brawl.movement->FixedUpdate();
        brawl.combat->FixedUpdate();
        physics->OnFixedStep(kStep);
    }
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Frame(benchmark::State& state)
{
    Brawl brawl;
    for (auto _ : state)
    {
        brawl.Frame();
    }
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlayerLogic(benchmark::State& state)
{
    Brawl brawl;
    game::PlayerCombat& combat = *brawl.combat;
    game::UnitState& unitState = *brawl.fighter->GetComponent<game::UnitState>();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        // A fresh press from IDLE walks the whole decision, then the attack's impact checks its box.
        combat.OnInputEvent("Punch", game::BUTTONSTATE::PRESS);
        combat.CheckForHit();
        brawl.movement->FixedUpdate();
        combat.FixedUpdate();
        combat.Update();
        combat.LateUpdate();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());

        // Untimed: back to standing idle with nothing pending, and a frame so that scheduled calls,
        // lunges and the clock move on as they do in play.
        combat.CancelInvoke();
        unitState.currentState = game::UNITSTATE::IDLE;
        brawl.engine->Frame(kStep);
    }
}
BENCHMARK(BM_PlayerLogic)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
