// Rendering sound recipes into clips. Parsing lives in ClipSynthParse.cpp.

#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine
{
namespace
{
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kMaxCutoffHz = 0.45f * kRate; // one-pole filters misbehave close to Nyquist
constexpr float kSamplePeriod = 1.0f / kRate;
constexpr float kBeatsPerBar = 4.0f;

/// Small counter-based generator: the same seed gives the same noise on every platform.
class SynthRandom
{
public:
    explicit SynthRandom(std::uint32_t seed) : state(seed) {}

    std::uint32_t Next()
    {
        state += 0x9E3779B9u;
        std::uint32_t z = state;
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        return z ^ (z >> 16);
    }

    /// Uniform in -1..1.
    float Signed() { return static_cast<float>(Next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }

private:
    std::uint32_t state;
};

std::uint32_t HashName(std::string_view name)
{
    std::uint32_t h = 2166136261u; // FNV-1a
    for (char c : name)
    {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h;
}

float OnePoleCoefficient(float cutoffHz)
{
    return 1.0f - std::exp(-kTwoPi * std::min(cutoffHz, kMaxCutoffHz) / kRate);
}

float WaveAt(Waveform wave, float phase)
{
    switch (wave)
    {
    case Waveform::Sine:
        return std::sin(kTwoPi * phase);
    case Waveform::Square:
        return phase < 0.5f ? 1.0f : -1.0f;
    case Waveform::Saw:
        return 2.0f * phase - 1.0f;
    case Waveform::Triangle:
        return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    }
    return 0.0f;
}

/// tanh-like saturation (a rational fit, exact at 0 and flat past +-3) at a fraction of tanh's cost.
float SoftClip(float x)
{
    if (x >= 3.0f)
    {
        return 1.0f;
    }
    if (x <= -3.0f)
    {
        return -1.0f;
    }
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

/// Per-sample multiplier that takes `from` to `to` over `frames` samples (exponential sweep).
float SweepRatio(float from, float to, std::size_t frames)
{
    if (to <= 0.0f || from <= 0.0f || frames == 0 || to == from)
    {
        return 1.0f;
    }
    return std::pow(to / from, 1.0f / static_cast<float>(frames));
}

float BarsLength(const SoundRecipe& recipe)
{
    return recipe.bars > 0 && recipe.bpm > 0.0f ? recipe.bars * kBeatsPerBar * 60.0f / recipe.bpm : 0.0f;
}

struct PatternHit
{
    float time;
    float accent;
    float pitchScale; // relative to the voice's own frequency
};

/// Every hit a pattern layer plays inside the sound's bars, in time order.
std::vector<PatternHit> PatternHits(const SynthLayer& layer, const SoundRecipe& recipe)
{
    std::vector<PatternHit> hits;
    const float barsLength = BarsLength(recipe);
    if (layer.steps.empty() || layer.voice.empty() || barsLength <= 0.0f)
    {
        return hits;
    }
    const float stepLength = 60.0f / recipe.bpm / layer.stepsPerBeat;
    const float voiceFrequency = layer.voice[0].frequency;
    for (std::size_t k = 0;; ++k)
    {
        const float time = layer.start + static_cast<float>(k) * stepLength;
        if (time >= barsLength - 1e-6f)
        {
            break;
        }
        const PatternStep& step = layer.steps[k % layer.steps.size()];
        if (step.accent <= 0.0f)
        {
            continue;
        }
        const std::size_t repeat = k / layer.steps.size();
        const int semitones = layer.transpose.empty() ? 0 : layer.transpose[repeat % layer.transpose.size()];
        float pitch = std::pow(2.0f, static_cast<float>(semitones) / 12.0f);
        if (step.frequency > 0.0f)
        {
            pitch *= step.frequency / voiceFrequency;
        }
        hits.push_back({time, step.accent, pitch});
    }
    return hits;
}

/// One sweeping one-pole filter stage; low-pass output, or high-pass as input minus low-pass.
struct OnePole
{
    float cutoff = 0.0f; // Hz, 0 = bypass
    float step = 1.0f;   // per-sample cutoff multiplier of a sweep
    float coefficient = 0.0f;
    float state = 0.0f;

    OnePole(float startHz, float endHz, float pitchScale, std::size_t frames)
        : cutoff(startHz * pitchScale), step(SweepRatio(startHz, endHz, frames)),
          coefficient(OnePoleCoefficient(cutoff))
    {
    }

    float LowPass(float x)
    {
        state += coefficient * (x - state);
        if (step != 1.0f)
        {
            cutoff *= step;
            coefficient = OnePoleCoefficient(cutoff);
        }
        return state;
    }
};

/// Renders one noise or tone layer sample by sample: source, filters, saturation, envelope.
class VoiceRenderer
{
public:
    VoiceRenderer(const SynthLayer& voiceLayer, float pitchScale, std::size_t frameCount)
        : layer(voiceLayer), frequency(voiceLayer.frequency * pitchScale),
          frequencyStep(SweepRatio(voiceLayer.frequency, voiceLayer.frequencyEnd, frameCount)),
          lowPass(voiceLayer.lowpass, voiceLayer.lowpassEnd, pitchScale, frameCount),
          highPass(voiceLayer.highpass, voiceLayer.highpassEnd, pitchScale, frameCount),
          driveNorm(voiceLayer.drive > 0.0f ? 1.0f / SoftClip(1.0f + voiceLayer.drive) : 1.0f)
    {
    }

    /// Sample `frame` of the voice, before its volume.
    float Next(std::size_t frame, SynthRandom& random)
    {
        float x = layer.type == SynthLayerType::Tone ? NextTone() : NextNoise(random);
        if (layer.lowpass > 0.0f)
        {
            x = lowPass.LowPass(x);
        }
        if (layer.highpass > 0.0f)
        {
            x -= highPass.LowPass(x);
        }
        if (layer.drive > 0.0f)
        {
            x = SoftClip(x * (1.0f + layer.drive)) * driveNorm;
        }
        return x * layer.envelope.At(static_cast<float>(frame) * kSamplePeriod);
    }

private:
    float NextTone()
    {
        const float x = WaveAt(layer.wave, phase);
        phase += frequency * kSamplePeriod;
        if (phase >= 1.0f)
        {
            phase -= 1.0f; // frequencies stay below the sample rate, so one wrap is enough
        }
        frequency *= frequencyStep;
        return x;
    }

    float NextNoise(SynthRandom& random)
    {
        const float white = random.Signed();
        if (layer.color == NoiseColor::White)
        {
            return white;
        }
        // Three leaky integrators at spread time constants approximate a -3 dB/octave slope.
        pink0 = 0.99765f * pink0 + white * 0.0990460f;
        pink1 = 0.96300f * pink1 + white * 0.2965164f;
        pink2 = 0.57000f * pink2 + white * 1.0526913f;
        return (pink0 + pink1 + pink2 + white * 0.1848f) * 0.25f;
    }

    const SynthLayer& layer;
    float frequency;
    float frequencyStep;
    OnePole lowPass;
    OnePole highPass;
    float driveNorm;
    float phase = 0.0f;
    float pink0 = 0.0f;
    float pink1 = 0.0f;
    float pink2 = 0.0f;
};

/// Adds one noise or tone layer into `out` starting at `startSeconds`. When `wrap` is set, samples past
/// the end continue at the start (seamless loops); otherwise they are dropped.
void RenderVoice(const SynthLayer& layer, float startSeconds, float pitchScale, float gain, SynthRandom& random,
                 std::vector<float>& out, bool wrap)
{
    if (out.empty())
    {
        return;
    }
    pitchScale *= 1.0f + layer.jitter * random.Signed();
    const auto frames = static_cast<std::size_t>(std::lround(layer.envelope.Length() * kRate));
    const auto startFrame = static_cast<std::size_t>(std::lround(startSeconds * kRate));
    const float amplitude = layer.volume * gain;
    VoiceRenderer voice(layer, pitchScale, frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        std::size_t index = startFrame + i;
        if (index >= out.size())
        {
            if (!wrap)
            {
                break;
            }
            index %= out.size();
        }
        out[index] += voice.Next(i, random) * amplitude;
    }
}

float EaseOut(float from, float to, float fraction)
{
    // Quadratic fall: drops fast then settles, which sounds closer to a struck or plucked body than a line.
    const float remaining = 1.0f - fraction;
    return to + (from - to) * remaining * remaining;
}
} // namespace

float SynthEnvelope::At(float t) const
{
    if (t < 0.0f)
    {
        return 0.0f;
    }
    if (t < attack)
    {
        return t / attack;
    }
    t -= attack;
    if (t < decay)
    {
        return EaseOut(1.0f, level, t / decay);
    }
    t -= decay;
    if (t < sustain)
    {
        return level;
    }
    t -= sustain;
    if (t < release)
    {
        return EaseOut(level, 0.0f, t / release);
    }
    return 0.0f;
}

float ClipSynth::Length(const SoundRecipe& recipe)
{
    const float barsLength = BarsLength(recipe);
    if (recipe.loop && barsLength > 0.0f)
    {
        return barsLength;
    }
    // A one-shot ends when its last layer or hit has rung out, wherever that falls in the bars.
    float length = 0.0f;
    for (const SynthLayer& layer : recipe.layers)
    {
        if (layer.type == SynthLayerType::Pattern)
        {
            for (const PatternHit& hit : PatternHits(layer, recipe))
            {
                length = std::max(length, hit.time + layer.voice[0].envelope.Length());
            }
        }
        else
        {
            length = std::max(length, layer.start + layer.envelope.Length());
        }
    }
    return length;
}

AudioClip ClipSynth::Synthesise(const SoundRecipe& recipe, std::uint32_t seed)
{
    const auto frames = static_cast<std::size_t>(std::lround(Length(recipe) * kRate));
    std::vector<float> out(frames, 0.0f);
    SynthRandom random(HashName(recipe.name) ^ (seed * 0x9E3779B9u));
    const bool wrap = recipe.loop && BarsLength(recipe) > 0.0f;
    for (const SynthLayer& layer : recipe.layers)
    {
        if (layer.type == SynthLayerType::Pattern)
        {
            for (const PatternHit& hit : PatternHits(layer, recipe))
            {
                RenderVoice(layer.voice[0], hit.time, hit.pitchScale, hit.accent * layer.volume, random, out, wrap);
            }
        }
        else
        {
            RenderVoice(layer, layer.start, 1.0f, 1.0f, random, out, wrap);
        }
    }
    float peak = 0.0f;
    for (float s : out)
    {
        peak = std::max(peak, std::fabs(s));
    }
    if (peak > 0.0f)
    {
        const float scale = recipe.volume / peak;
        for (float& s : out)
        {
            s *= scale;
        }
    }
    return AudioClip(recipe.name, 1, std::move(out));
}

std::map<std::string, AudioClip> ClipSynth::SynthesiseAll(const RecipeSet& set, std::uint32_t seed)
{
    std::map<std::string, AudioClip> clips;
    for (const SoundRecipe& recipe : set.sounds)
    {
        if (recipe.aliasOf.empty())
        {
            clips.emplace(recipe.name, Synthesise(recipe, seed));
        }
    }
    for (const SoundRecipe& recipe : set.sounds)
    {
        auto target = recipe.aliasOf.empty() ? clips.end() : clips.find(recipe.aliasOf);
        if (target != clips.end())
        {
            clips.emplace(recipe.name, target->second.WithName(recipe.name));
        }
    }
    return clips;
}

} // namespace engine
