#pragma once
// Builds the game's sounds from small JSON recipes (content/audio/sounds.json) instead of shipping
// recorded files. A recipe is a list of layers mixed into one mono clip at 44100 Hz:
//   noise   white or pink noise, shaped by one-pole low-pass and high-pass filters (band-pass-ish)
//   tone    sine, square, saw or triangle with an exponential frequency sweep from `freq` to `freqEnd`
//   pattern a step sequence that replays a noise or tone `voice` on a beat grid (drums, bass lines,
//           arpeggios); needs the sound's `bpm` and `bars`
// Every layer has an ADSR envelope (`attack`, `decay`, `sustain` and `release` in seconds; `level` is
// the sustain level, default 1), `volume`, `start` offset in seconds and `jitter` (random pitch and
// cutoff spread as a fraction, drawn once per layer or once per pattern hit). The finished mix is scaled
// so its peak equals the sound's `volume` (default 0.9). Synthesis is seeded, so a recipe and a seed
// always give the same samples. A looping sound wraps its tails to the start so the loop is seamless.

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

enum class SynthLayerType
{
    Noise,
    Tone,
    Pattern,
};

enum class NoiseColor
{
    White,
    Pink,
};

enum class Waveform
{
    Sine,
    Square,
    Saw,
    Triangle,
};

/// Attack rises 0 -> 1, decay falls to `level`, sustain holds `level`, release falls to 0; in seconds.
struct SynthEnvelope
{
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 0.1f;
    float release = 0.05f;
    float level = 1.0f;

    [[nodiscard]] float Length() const { return attack + decay + sustain + release; }
    /// Gain at time t seconds after the envelope starts; 0 outside it.
    [[nodiscard]] float At(float t) const;
};

/// One hit of a pattern: `accent` 0 is a rest; `frequency` 0 keeps the voice's own pitch (Hz otherwise).
struct PatternStep
{
    float accent = 0.0f;
    float frequency = 0.0f;
};

// A field added to SynthLayer or SoundRecipe that changes the samples goes into ClipSynthCache::Key too.
struct SynthLayer
{
    SynthLayerType type = SynthLayerType::Tone;
    NoiseColor color = NoiseColor::White;
    Waveform wave = Waveform::Sine;
    float frequency = 440.0f;  // Hz at the start of the envelope
    float frequencyEnd = 0.0f; // Hz at its end; 0 = no sweep
    float lowpass = 0.0f;      // cutoff Hz, 0 = off
    float lowpassEnd = 0.0f;   // cutoff at the end of the envelope, 0 = no sweep
    float highpass = 0.0f;     // cutoff Hz, 0 = off
    float highpassEnd = 0.0f;
    float drive = 0.0f; // soft saturation amount, 0 = clean
    SynthEnvelope envelope;
    float volume = 1.0f;
    float start = 0.0f;  // seconds from the start of the sound
    float jitter = 0.0f; // fraction of random pitch spread, 0..1

    // Pattern layers only.
    std::vector<SynthLayer> voice; // exactly one noise or tone layer
    std::vector<PatternStep> steps;
    float stepsPerBeat = 4.0f;
    std::vector<int> transpose; // semitones per repeat of the pattern, cycled
};

struct SoundRecipe
{
    std::string name;
    std::string aliasOf; // non-empty: this name plays another recipe's sound
    float volume = 0.9f; // peak of the finished clip
    bool loop = false;
    float bpm = 0.0f;
    int bars = 0; // 4/4 bars; a sound with bars lasts exactly that long when it loops
    std::vector<SynthLayer> layers;
};

/// The recipes of one file, or the first error found (naming the file, the sound and the field).
struct RecipeSet
{
    std::vector<SoundRecipe> sounds;
    std::string error;

    [[nodiscard]] bool Ok() const { return error.empty(); }
    /// Recipe with that name, or nullptr.
    [[nodiscard]] const SoundRecipe* Find(std::string_view name) const;
};

class ClipSynth
{
public:
    /// Parses recipe JSON; `sourceName` (usually the file path) starts every error message.
    [[nodiscard]] static RecipeSet Parse(std::string_view json, std::string_view sourceName);
    [[nodiscard]] static RecipeSet LoadFile(const std::string& path);

    /// Length in seconds of the clip that Synthesise makes.
    [[nodiscard]] static float Length(const SoundRecipe& recipe);
    /// Renders one recipe (not an alias) into a mono clip named after it.
    [[nodiscard]] static AudioClip Synthesise(const SoundRecipe& recipe, std::uint32_t seed = 0);
    /// Renders every recipe of a parsed set; aliases share the clip of the sound they name.
    [[nodiscard]] static std::map<std::string, AudioClip> SynthesiseAll(const RecipeSet& set, std::uint32_t seed = 0);
};

} // namespace engine
