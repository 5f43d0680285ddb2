// Time to synthesise every shipped sound at load; the budget is 300 ms for the whole set.

#include "engine/audio/ClipSynth.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
const engine::RecipeSet& ShippedRecipes()
{
    static const engine::RecipeSet set =
        engine::ClipSynth::LoadFile(std::string(INK_CONTENT_DIR) + "/audio/sounds.json");
    return set;
}

void BM_SynthesiseAllShippedSounds(benchmark::State& state)
{
    const engine::RecipeSet& set = ShippedRecipes();
    if (!set.Ok())
    {
        state.SkipWithError(set.error.c_str());
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(engine::ClipSynth::SynthesiseAll(set));
    }
}
BENCHMARK(BM_SynthesiseAllShippedSounds)->Unit(benchmark::kMillisecond);

void BM_SynthesiseOne(benchmark::State& state, const char* name)
{
    const engine::SoundRecipe* recipe = ShippedRecipes().Find(name);
    if (recipe == nullptr)
    {
        state.SkipWithError("recipe missing");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(engine::ClipSynth::Synthesise(*recipe));
    }
}
BENCHMARK_CAPTURE(BM_SynthesiseOne, Music, "Music")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseOne, MenuMusic, "MenuMusic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseOne, Punch, "Punch")->Unit(benchmark::kMillisecond);

void BM_ParseShippedRecipes(benchmark::State& state)
{
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(engine::ClipSynth::LoadFile(std::string(INK_CONTENT_DIR) + "/audio/sounds.json"));
    }
}
BENCHMARK(BM_ParseShippedRecipes)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
