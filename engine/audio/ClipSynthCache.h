#pragma once
// Synthesised clips kept for the whole process, so an engine made again (a new run, a test, a benchmark
// iteration) plays the samples the first one rendered instead of rendering every recipe anew. A clip is
// found by everything that defines its sound: the recipe's contents (its name seeds the noise), the seed
// and the sample rate, so an edited recipe renders afresh. Held samples are bounded: past the budget the
// clips used longest ago are dropped (a clip still playing keeps its own share of the samples).
// Safe to use from several threads.

#include "engine/audio/ClipSynth.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine
{

class ClipSynthCache
{
public:
    static constexpr std::size_t kDefaultBudgetBytes = 64u * 1024u * 1024u;

    /// The clip ClipSynth::Synthesise(recipe, seed) makes: the same samples and, on a repeat, the same id.
    [[nodiscard]] static AudioClip Synthesise(const SoundRecipe& recipe, std::uint32_t seed = 0);

    /// Bytes of samples held at most; a smaller budget drops clips at once.
    static void SetBudgetBytes(std::size_t bytes);
    [[nodiscard]] static std::size_t HeldBytes();
    /// Clips held now.
    [[nodiscard]] static std::size_t Size();
    static void Clear();

    /// What the cache tells recipes apart by: every field that changes the rendered samples.
    [[nodiscard]] static std::string Key(const SoundRecipe& recipe, std::uint32_t seed);
};

} // namespace engine
