// Feeds arbitrary bytes to the sound recipe loader. Recipes that load are synthesised when they are short
// enough to keep the fuzzer quick; a file that does not load must say why in one line naming the file.

#include "FuzzCheck.h"

#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::Log::SetConsoleLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::string_view file = "fuzz.sounds.json";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::RecipeSet set = engine::ClipSynth::Parse(text, file);
    if (!set.Ok())
    {
        fuzzcheck::ExpectExplained(set.error, file);
        return 0;
    }
    for (const engine::SoundRecipe& recipe : set.sounds)
    {
        const float length = engine::ClipSynth::Length(recipe);
        if (!std::isfinite(length) || length < 0.0f)
        {
            fuzzcheck::Fault("a loaded recipe has no sensible length");
        }
        if (length <= 0.05f)
        {
            const engine::AudioClip clip = engine::ClipSynth::Synthesise(recipe, 1);
            (void)clip.Length();
        }
    }
    return 0;
}
