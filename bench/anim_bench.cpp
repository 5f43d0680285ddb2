// Cost of the animation step of a busy brawl: 40 fighters on the shipped Fighter controller (idling, walking,
// running, and each attacking or being hit every second, staggered), advanced once per 60 Hz frame with their
// events delivered; the world joint positions the renderer reads from each of them per frame; and a step
// followed by the reads of a headless and of a drawn frame.
//   ./build/bench/anim_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// Report the medians.

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
using namespace engine;

constexpr int kFighters = 40;
constexpr float kFrameS = 1.0f / 60.0f;
constexpr int kFramesPerOrder = 60; // each fighter gets a new order once a second

const std::array<const char*, 8> kOrders = {"Punch1", "Kick1", "Hit1", "Punch2", "Kick2", "Hit2", "Punch3", "Defend"};

struct Brawl
{
    std::unique_ptr<Engine> engine;
    AnimationSystem* system = nullptr;
    std::vector<Animator*> fighters;
    int frame = 0;

    Brawl()
    {
        engine = std::make_unique<Engine>(EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        system = engine->GetSystem<AnimationSystem>();
        for (int i = 0; i < kFighters; ++i)
        {
            GameObject* unit = engine->CreateGameObject("Enemy");
            GameObject* model = engine->CreateGameObject("Model", &unit->transform());
            auto* animator = model->AddComponent<Animator>();
            animator->controller = "Fighter";
            animator->applyRootMotion = (i % 2) == 0;
            // A third stand, a third walk, a third run.
            animator->SetFloat("MovementSpeed", static_cast<float>(i % 3) * 3.0f);
            animator->SetBool("Run", i % 3 == 2);
            fighters.push_back(animator);
        }
    }

    void Frame()
    {
        // Orders arrive staggered over the second, as they do when fighters act on their own timers.
        for (int i = frame % kFramesPerOrder; i < kFighters; i += kFramesPerOrder)
        {
            fighters[static_cast<std::size_t>(i)]->SetTrigger(
                kOrders[static_cast<std::size_t>((frame / kFramesPerOrder + i) % static_cast<int>(kOrders.size()))]);
        }
        system->OnAnimate(kFrameS);
        ++frame;
    }
};

void BM_AnimateFortyFighters(benchmark::State& state)
{
    Brawl brawl;
    if (brawl.system == nullptr || !brawl.fighters.front()->HasController())
    {
        state.SkipWithError("the Fighter controller did not load");
        return;
    }
    for (int warm = 0; warm < 120; ++warm)
    {
        brawl.Frame();
    }
    for (auto _ : state)
    {
        brawl.Frame();
    }
    state.SetItemsProcessed(state.iterations() * kFighters);
}
BENCHMARK(BM_AnimateFortyFighters)->Unit(benchmark::kMicrosecond);

void BM_WorldJointsOfFortyFighters(benchmark::State& state)
{
    Brawl brawl;
    for (int warm = 0; warm < 30; ++warm)
    {
        brawl.Frame();
    }
    for (auto _ : state)
    {
        for (const Animator* fighter : brawl.fighters)
        {
            benchmark::DoNotOptimize(fighter->JointWorldPositions());
        }
    }
}
BENCHMARK(BM_WorldJointsOfFortyFighters)->Unit(benchmark::kMicrosecond);

// A whole frame: the step, then what reads the fighters' joints afterwards. Arg 0: a headless game, where only
// the hat on each head follows its joint (the head and its neck); arg 1: a drawn frame, where the hat is
// placed and then the renderer reads every joint.
void BM_StepAndReadFortyFighters(benchmark::State& state)
{
    const bool isDrawn = state.range(0) != 0;
    Brawl brawl;
    for (int warm = 0; warm < 120; ++warm)
    {
        brawl.Frame();
    }
    for (auto _ : state)
    {
        brawl.Frame();
        for (const Animator* fighter : brawl.fighters)
        {
            benchmark::DoNotOptimize(fighter->JointWorldPosition(Joint::Head));
            benchmark::DoNotOptimize(fighter->JointWorldPosition(Joint::Neck));
            if (isDrawn)
            {
                benchmark::DoNotOptimize(fighter->JointWorldPositions());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kFighters);
}
BENCHMARK(BM_StepAndReadFortyFighters)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
