/*
 * Serves clips by name from a cache filled on demand. A miss in Get goes to Make, which tries a
 * WAV file, then the recipe set; an alias sends Make back into Get for its target, so that clip is
 * cached under its own name too. Pitched versions sit in a second cache, keyed by clip id and
 * rounded pitch, so nearby pitches share one resampled buffer. Both caches are node-based maps and
 * nothing here erases from them, which keeps returned pointers and references valid.
 */
#include "engine/audio/AudioClipStore.h"

#include "engine/audio/ClipSynthCache.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace engine
{
namespace
{
constexpr float kPitchSteps = 100.0f; // pitches are cached in hundredths: finer steps are inaudible
constexpr float kUnchangedPitch = 0.005f;

/// Only plain names map to files: a name with a path separator or a leading dot never leaves the folder.
bool IsPlainName(std::string_view name)
{
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

/// Linear-interpolation resampling: playing `rate` times faster shortens the clip by the same factor.
AudioClip Resample(const AudioClip& clip, float rate)
{
    const int channels = clip.Channels();
    const std::vector<float>& in = clip.Samples();
    const std::size_t inFrames = clip.FrameCount();
    // Rounds up so a trailing part-frame still gets an output frame: 5 frames at rate 2 give 3,
    // read from positions 0, 2 and 4.
    const auto outFrames = static_cast<std::size_t>(std::ceil(static_cast<double>(inFrames) / rate));
    std::vector<float> out(outFrames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < outFrames; ++i)
    {
        const double position = static_cast<double>(i) * rate;
        // Needs at least one input frame, or inFrames - 1 would wrap; AtPitch returns empty clips
        // before reaching here. At rate 0.5, 5 frames give 10, and the last position, 4.5, has
        // both indices clamped to 4, holding the final frame.
        const auto i0 = std::min(static_cast<std::size_t>(position), inFrames - 1);
        const std::size_t i1 = std::min(i0 + 1, inFrames - 1);
        const auto fraction = static_cast<float>(position - static_cast<double>(i0));
        for (int c = 0; c < channels; ++c)
        {
            const float a = in[i0 * channels + c];
            const float b = in[i1 * channels + c];
            out[i * channels + c] = a + (b - a) * fraction;
        }
    }
    return AudioClip(clip.Name(), channels, std::move(out));
}
} // namespace

AudioClipStore::AudioClipStore(std::string audioFolder) : folder(std::move(audioFolder)) {}

const RecipeSet& AudioClipStore::Recipes()
{
    // Filled even when loading fails, so the file is read, and its error logged, only once.
    if (!recipes)
    {
        if (folder.empty())
        {
            recipes = RecipeSet{};
        }
        else
        {
            recipes = ClipSynth::LoadFile(folder + "/sounds.json");
            if (!recipes->Ok())
            {
                Log::Error("audio", "sound recipes not loaded: " + recipes->error);
            }
        }
    }
    return *recipes;
}

std::optional<AudioClip> AudioClipStore::Make(const std::string& name)
{
    if (!folder.empty() && IsPlainName(name))
    {
        const std::string wav = folder + "/" + name + ".wav";
        // With an error code the check doesn't throw; a path that can't be queried counts as
        // having no recording.
        std::error_code ec;
        if (std::filesystem::is_regular_file(wav, ec))
        {
            AudioClipLoad load = AudioClip::LoadWav(wav);
            if (load.clip)
            {
                return load.clip->WithName(name);
            }
            Log::Error("audio", load.error + " (trying the recipe instead)");
        }
    }
    const SoundRecipe* recipe = Recipes().Find(name);
    if (recipe == nullptr)
    {
        return std::nullopt;
    }
    if (!recipe->aliasOf.empty())
    {
        // An alias plays the other sound's clip: same samples, same id, so devices convert it once.
        AudioClip* target = Get(recipe->aliasOf, false);
        return target != nullptr ? std::optional<AudioClip>(target->WithName(name)) : std::nullopt;
    }
    return ClipSynthCache::Synthesise(*recipe);
}

AudioClip* AudioClipStore::Get(std::string_view name, bool reportMissing)
{
    if (auto it = clips.find(name); it != clips.end())
    {
        return it->second.get();
    }
    const std::string key(name);
    std::optional<AudioClip> made = Make(key);
    if (!made)
    {
        // The name is recorded only when reporting, so a quiet miss doesn't use up its one
        // warning.
        if (reportMissing && reportedMissing.insert(key).second)
        {
            Log::Warning("audio", "unknown sound clip \"" + key + "\": no " + key +
                                      ".wav and no recipe of that name in " +
                                      (folder.empty() ? std::string("(no content folder)") : folder + "/sounds.json"));
        }
        return nullptr;
    }
    // The slot is created only after Make succeeds, so a failed name leaves no null entry and is
    // tried again next time.
    auto& slot = clips[key];
    slot = std::make_unique<AudioClip>(std::move(*made));
    return slot.get();
}

AudioClip* AudioClipStore::Add(AudioClip clip)
{
    auto& slot = clips[clip.Name()];
    if (slot)
    {
        *slot = std::move(clip);
    }
    else
    {
        slot = std::make_unique<AudioClip>(std::move(clip));
    }
    return slot.get();
}

float AudioClipStore::EffectivePitch(float pitch)
{
    // Tested before the clamp, because NaN would pass through it.
    if (!std::isfinite(pitch))
    {
        return 1.0f;
    }
    pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    if (std::fabs(pitch - 1.0f) < kUnchangedPitch)
    {
        return 1.0f;
    }
    // For example, 1.237 becomes 124 hundredths and returns 1.24.
    return static_cast<float>(std::lround(pitch * kPitchSteps)) / kPitchSteps;
}

const AudioClip& AudioClipStore::AtPitch(const AudioClip& clip, float pitch)
{
    const float rate = EffectivePitch(pitch);
    if (rate == 1.0f || clip.FrameCount() == 0)
    {
        return clip;
    }
    // Rounding again recovers the whole step, since a float such as 1.24 times 100 may not be
    // exactly 124.
    const auto key = std::make_pair(clip.Id(), std::lround(rate * kPitchSteps));
    if (auto it = pitched.find(key); it != pitched.end())
    {
        return it->second;
    }
    return pitched.emplace(key, Resample(clip, rate)).first->second;
}

std::vector<std::string> AudioClipStore::RecipeNames()
{
    std::vector<std::string> names;
    // Aliases are included, but recordings without a recipe and clips added in code are not.
    for (const SoundRecipe& r : Recipes().sounds)
    {
        names.push_back(r.name);
    }
    return names;
}

} // namespace engine
