// Time to synthesise every shipped sound at load; the budget is 300 ms for the whole set. Also the
// first-use cost of one effect through the clip store (rendered, and found again by a later engine) and
// of one pitched copy.

#include "engine/audio/AudioClipStore.h"
#include "engine/audio/ClipSynth.h"
#include "engine/audio/ClipSynthCache.h"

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
BENCHMARK_CAPTURE(BM_SynthesiseOne, Music_Level, "Music_Level")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseOne, Music_Menu, "Music_Menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseOne, PunchHit, "PunchHit")->Unit(benchmark::kMillisecond);

// The hitch of a sound's first use in a level: a fresh store reads the recipe file and renders one effect.
void BM_FirstUseOfAnEffect(benchmark::State& state)
{
    for (auto _ : state)
    {
        engine::ClipSynthCache::Clear(); // nothing rendered yet in this process
        engine::AudioClipStore store(std::string(INK_CONTENT_DIR) + "/audio");
        benchmark::DoNotOptimize(store.Get("PunchHit"));
    }
}
BENCHMARK(BM_FirstUseOfAnEffect)->Unit(benchmark::kMillisecond);

// The same in a later engine of the process (a new run, a test): the rendered clip is found again.
void BM_FirstUseOfAnEffectRenderedBefore(benchmark::State& state)
{
    engine::AudioClipStore earlier(std::string(INK_CONTENT_DIR) + "/audio");
    benchmark::DoNotOptimize(earlier.Get("PunchHit"));
    for (auto _ : state)
    {
        engine::AudioClipStore store(std::string(INK_CONTENT_DIR) + "/audio");
        benchmark::DoNotOptimize(store.Get("PunchHit"));
    }
}
BENCHMARK(BM_FirstUseOfAnEffectRenderedBefore)->Unit(benchmark::kMillisecond);

// A source with a pitch other than 1 resamples its clip once; this is that cost for the longest clip.
void BM_PitchedCopyOfLevelMusic(benchmark::State& state)
{
    const engine::SoundRecipe* recipe = ShippedRecipes().Find("Music_Level");
    if (recipe == nullptr)
    {
        state.SkipWithError("recipe missing");
        return;
    }
    const engine::AudioClip music = engine::ClipSynth::Synthesise(*recipe);
    for (auto _ : state)
    {
        engine::AudioClipStore fresh("");
        benchmark::DoNotOptimize(&fresh.AtPitch(music, 1.1f));
    }
}
BENCHMARK(BM_PitchedCopyOfLevelMusic)->Unit(benchmark::kMillisecond);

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
