#pragma once
// The engine's sound clips by name; the AudioSystem owns one. A clip is made on first use and then kept:
// the recording content/audio/NAME.wav when there is one (it replaces a recipe of the same name), else the
// recipe NAME of content/audio/sounds.json, synthesised once. Clips never move or go away while the store
// lives, so the pointers it hands out stay valid for the engine's lifetime. Main thread only.

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipSynth.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine
{

class AudioClipStore
{
public:
    static constexpr float kMinPitch = 0.1f; // slower would make clips tens of times longer
    static constexpr float kMaxPitch = 3.0f;

    /// `audioFolder` holds sounds.json and the WAV files; "" gives a store with only the clips added in code.
    explicit AudioClipStore(std::string audioFolder);
    AudioClipStore(const AudioClipStore&) = delete;
    AudioClipStore& operator=(const AudioClipStore&) = delete;

    /// The clip of that name, made on first use; nullptr when no file or recipe has that name. The first
    /// miss of each name logs one warning when `reportMissing` is set.
    [[nodiscard]] AudioClip* Get(std::string_view name, bool reportMissing = true);
    /// Adds a clip made in code under its own name; a clip of the same name is replaced in place, so
    /// pointers to it see the new sound.
    AudioClip* Add(AudioClip clip);
    /// The clip played at `pitch` (speed and pitch together, 1 = as made; clamped to kMinPitch..kMaxPitch),
    /// resampled once per clip and pitch step of 0.01 and kept.
    [[nodiscard]] const AudioClip& AtPitch(const AudioClip& clip, float pitch);
    /// The playback rate AtPitch really uses for `pitch`: clamped, in steps of 0.01, exactly 1 near 1.
    [[nodiscard]] static float EffectivePitch(float pitch);
    /// Names of the sounds the recipe file defines, sorted (empty when it cannot be read).
    [[nodiscard]] std::vector<std::string> RecipeNames();

private:
    const RecipeSet& Recipes();
    std::optional<AudioClip> Make(const std::string& name);

    std::string folder;
    std::optional<RecipeSet> recipes; // read on first use
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
    std::set<std::string, std::less<>> reportedMissing;
    std::map<std::pair<std::uint32_t, long>, AudioClip> pitched; // by clip id and pitch in hundredths
};

} // namespace engine
