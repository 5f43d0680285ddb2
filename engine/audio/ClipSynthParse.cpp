// Reading sound recipes from JSON. Every field is checked: an unknown field, a wrong type or a value out
// of range stops the load with one message naming the file, the sound and the field path.

#include "engine/audio/ClipSynth.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

namespace engine
{
namespace
{
using Json = nlohmann::json;

constexpr float kMaxSeconds = 120.0f; // no recipe needs longer; guards against typos like 1e9
constexpr float kMaxFrequencyHz = 20000.0f;
constexpr int kMaxBars = 64;

// The stream's default format gives up to six significant digits and no trailing zeros, so a limit
// reads 0.125 or 20000, where std::to_string would print 20000.000000.
std::string FormatNumber(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

// Reads one sound at a time from JSON into a SoundRecipe. Each check returns true to go on, or
// false once an error is recorded, so checks chain with && and stop at the first failure. The
// recipe may be half filled when false comes back, so the caller must discard it.
class RecipeParser
{
public:
    explicit RecipeParser(std::string_view source) : sourceName(source) {}

    // Keeps only the first message, and returns false so that a check can report and leave in one
    // statement. A message reads like: sounds.json: sound "hit" layers[0].freq: must be at least 1
    // (got 0). An empty path means the sound as a whole.
    bool Fail(const std::string& path, const std::string& message)
    {
        if (error.empty())
        {
            error = Log::OneLine(sourceName + ": sound \"" + sound + "\"" + (path.empty() ? "" : " " + path) + ": " +
                                 message);
        }
        return false;
    }

    // A misspelt name would otherwise go unnoticed, since Number accepts a missing field and
    // leaves the default in place. An empty path stands for the sound's own top level, where a
    // field is named without a leading dot.
    bool OnlyKnownFields(const Json& obj, const std::string& path, std::initializer_list<std::string_view> known)
    {
        for (auto it = obj.begin(); it != obj.end(); ++it)
        {
            bool isKnown = false;
            for (std::string_view k : known)
            {
                isKnown = isKnown || it.key() == k;
            }
            if (!isKnown)
            {
                return Fail(path.empty() ? it.key() : path + "." + it.key(), "unknown field");
            }
        }
        return true;
    }

    // Fields read here are optional: when the key is absent, out keeps the default it came with
    // and the result is true. Both limits are inclusive, and out is written only after they pass.
    bool Number(const Json& obj, const std::string& path, const char* key, float& out, float min, float max)
    {
        auto it = obj.find(key);
        if (it == obj.end())
        {
            return true;
        }
        const std::string field = path.empty() ? key : path + "." + key;
        if (!it->is_number())
        {
            return Fail(field, "must be a number");
        }
        const double v = it->get<double>();
        // NaN compares false with both limits, so it needs a test of its own.
        if (!std::isfinite(v) || v < min)
        {
            return Fail(field, "must be at least " + FormatNumber(min) + " (got " + FormatNumber(v) + ")");
        }
        if (v > max)
        {
            return Fail(field, "must be at most " + FormatNumber(max) + " (got " + FormatNumber(v) + ")");
        }
        out = static_cast<float>(v);
        return true;
    }

    // Any of the four times may be zero here; Sound later rejects a recipe whose total length is
    // zero.
    bool Envelope(const Json& obj, const std::string& path, SynthEnvelope& env)
    {
        if (!obj.is_object())
        {
            return Fail(path, "must be an object");
        }
        return OnlyKnownFields(obj, path, {"attack", "decay", "sustain", "release", "level"}) &&
               Number(obj, path, "attack", env.attack, 0.0f, kMaxSeconds) &&
               Number(obj, path, "decay", env.decay, 0.0f, kMaxSeconds) &&
               Number(obj, path, "sustain", env.sustain, 0.0f, kMaxSeconds) &&
               Number(obj, path, "release", env.release, 0.0f, kMaxSeconds) &&
               Number(obj, path, "level", env.level, 0.0f, 1.0f);
    }

    bool Layer(const Json& obj, const std::string& path, SynthLayer& layer, bool isVoice);
    bool PatternFields(const Json& obj, const std::string& path, SynthLayer& layer);
    bool Sound(const std::string& name, const Json& obj, SoundRecipe& recipe);

    std::string error;
    // Name of the sound being read, which Fail puts into its message, so it must be set before a
    // check can fail.
    std::string sound;

private:
    std::string sourceName;
};

// Reads one layer of any type. PatternFields calls back into it for the voice with isVoice set,
// which refuses the pattern type, so nesting stops after one level.
bool RecipeParser::Layer(const Json& obj, const std::string& path, SynthLayer& layer, bool isVoice)
{
    if (!obj.is_object())
    {
        return Fail(path, "must be an object");
    }
    auto typeIt = obj.find("type");
    if (typeIt == obj.end() || !typeIt->is_string())
    {
        return Fail(path + ".type", "missing (noise, tone or pattern)");
    }
    const std::string type = typeIt->get<std::string>();
    if (type == "noise")
    {
        layer.type = SynthLayerType::Noise;
    }
    else if (type == "tone")
    {
        layer.type = SynthLayerType::Tone;
    }
    else if (type == "pattern" && !isVoice)
    {
        layer.type = SynthLayerType::Pattern;
        // A pattern has its own field list, so it leaves before the noise and tone checks below.
        return PatternFields(obj, path, layer);
    }
    else
    {
        return Fail(path + ".type", "unknown layer type \"" + type + "\" (expected " +
                                        (isVoice ? "noise or tone)" : "noise, tone or pattern)"));
    }
    // One list serves both noise and tone layers; color and wave are tied to their layer type
    // further down.
    if (!OnlyKnownFields(obj, path,
                         {"type", "color", "wave", "freq", "freqEnd", "lowpass", "lowpassEnd", "highpass",
                          "highpassEnd", "drive", "envelope", "volume", "start", "jitter"}))
    {
        return false;
    }
    if (auto it = obj.find("color"); it != obj.end())
    {
        if (layer.type != SynthLayerType::Noise || !it->is_string() || (*it != "white" && *it != "pink"))
        {
            return Fail(path + ".color", "must be \"white\" or \"pink\" on a noise layer");
        }
        layer.color = *it == "pink" ? NoiseColor::Pink : NoiseColor::White;
    }
    if (auto it = obj.find("wave"); it != obj.end())
    {
        static const std::pair<const char*, Waveform> waves[] = {{"sine", Waveform::Sine},
                                                                 {"square", Waveform::Square},
                                                                 {"saw", Waveform::Saw},
                                                                 {"triangle", Waveform::Triangle}};
        bool found = false;
        for (const auto& [waveName, wave] : waves)
        {
            // The type test sits inside the loop so that a wave on a noise layer is never found
            // and gets the same message as an unknown name.
            if (layer.type == SynthLayerType::Tone && it->is_string() && *it == waveName)
            {
                layer.wave = wave;
                found = true;
            }
        }
        if (!found)
        {
            return Fail(path + ".wave", "must be sine, square, saw or triangle on a tone layer");
        }
    }
    // Without this field the layer keeps the default envelope, which lasts 0.005 + 0 + 0.1 + 0.05
    // = 0.155 seconds.
    if (auto it = obj.find("envelope"); it != obj.end() && !Envelope(*it, path + ".envelope", layer.envelope))
    {
        return false;
    }
    // In the layer, 0 means no sweep or filter off, but the lower limit of 1 Hz means a recipe
    // cannot write that 0: it leaves the field out instead.
    return Number(obj, path, "freq", layer.frequency, 1.0f, kMaxFrequencyHz) &&
           Number(obj, path, "freqEnd", layer.frequencyEnd, 1.0f, kMaxFrequencyHz) &&
           Number(obj, path, "lowpass", layer.lowpass, 1.0f, kMaxFrequencyHz) &&
           Number(obj, path, "lowpassEnd", layer.lowpassEnd, 1.0f, kMaxFrequencyHz) &&
           Number(obj, path, "highpass", layer.highpass, 1.0f, kMaxFrequencyHz) &&
           Number(obj, path, "highpassEnd", layer.highpassEnd, 1.0f, kMaxFrequencyHz) &&
           Number(obj, path, "drive", layer.drive, 0.0f, 50.0f) &&
           Number(obj, path, "volume", layer.volume, 0.0f, 10.0f) &&
           Number(obj, path, "start", layer.start, 0.0f, kMaxSeconds) &&
           Number(obj, path, "jitter", layer.jitter, 0.0f, 1.0f);
}

/// "A4", "C#3", "Eb2" -> Hz; 0 when the text is not a note name.
float NoteFrequency(std::string_view text)
{
    // Counted upward from C, because octave numbers change at C and not at A.
    static constexpr int kSemitoneOfLetter[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G')
    {
        return 0.0f;
    }
    int semitone = kSemitoneOfLetter[text[0] - 'A'];
    std::size_t i = 1;
    // An accidental may cross the octave: Cb4 gives semitone -1, and 60 - 1 = 59 is the same
    // number as B3.
    if (text[i] == '#' || text[i] == 'b')
    {
        semitone += text[i] == '#' ? 1 : -1;
        ++i;
    }
    // Exactly one octave digit must be left. The length test comes first, so "A#" is refused
    // before text[2] is read.
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '8')
    {
        return 0.0f;
    }
    // A2 gives 12 * 3 + 9 = 45, which is 24 semitones below A4, so 440 * 2^-2 = 110 Hz. Even the
    // lowest accepted note, Cb0, is about 15 Hz, which leaves 0 free to mean "not a note".
    const int midi = 12 * (text[i] - '0' + 1) + semitone;
    constexpr float kA4Hz = 440.0f;
    constexpr int kA4Midi = 69;
    return kA4Hz * std::pow(2.0f, static_cast<float>(midi - kA4Midi) / 12.0f);
}

// Reads what only a pattern has and hands its voice to Layer. Envelope, filters and jitter belong
// to the voice, so they are refused on the pattern itself.
bool RecipeParser::PatternFields(const Json& obj, const std::string& path, SynthLayer& layer)
{
    if (!OnlyKnownFields(obj, path, {"type", "voice", "steps", "stepsPerBeat", "transpose", "volume", "start"}))
    {
        return false;
    }
    auto voiceIt = obj.find("voice");
    if (voiceIt == obj.end())
    {
        return Fail(path + ".voice", "missing (a noise or tone layer)");
    }
    layer.voice.resize(1);
    if (!Layer(*voiceIt, path + ".voice", layer.voice[0], true))
    {
        return false;
    }
    auto stepsIt = obj.find("steps");
    if (stepsIt == obj.end() || !stepsIt->is_string())
    {
        return Fail(path + ".steps", "missing (a string of steps: . rest, x hit, X accent, or a note like A2)");
    }
    std::istringstream tokens(stepsIt->get<std::string>());
    std::string token;
    while (tokens >> token)
    {
        // A token without spaces may pack several one-character steps ("x.x.X..."); notes stand alone.
        const float note = NoteFrequency(token);
        // Notes are tried first, and cannot clash with packed steps because they begin with A to
        // G, none of which is a step character. The token A2 gives one step with accent 1 at 110
        // Hz, while x.X. gives four steps with accents 0.6, 0, 1 and 0.
        if (note > 0.0f)
        {
            layer.steps.push_back({1.0f, note});
            continue;
        }
        for (char c : token)
        {
            constexpr float kHitAccent = 0.6f; // a plain hit against an accented one
            if (c == '.' || c == '-')
            {
                layer.steps.push_back({0.0f, 0.0f});
            }
            else if (c == 'x' || c == 'X')
            {
                layer.steps.push_back({c == 'X' ? 1.0f : kHitAccent, 0.0f});
            }
            else
            {
                // A note packed with other steps ends here too: "A2x" is not a note name, and A is
                // not a step character.
                return Fail(path + ".steps", "bad step \"" + token + "\"");
            }
        }
    }
    // A blank string yields no tokens, so it passes through the loop and is caught here.
    if (layer.steps.empty())
    {
        return Fail(path + ".steps", "has no steps");
    }
    if (auto it = obj.find("transpose"); it != obj.end())
    {
        // Leaving the field out keeps the list empty, but writing an empty array is an error.
        if (!it->is_array() || it->empty())
        {
            return Fail(path + ".transpose", "must be a non-empty array of semitones");
        }
        for (const Json& v : *it)
        {
            if (!v.is_number_integer() || v.get<int>() < -48 || v.get<int>() > 48)
            {
                return Fail(path + ".transpose", "each entry must be a whole number of semitones in -48..48");
            }
            layer.transpose.push_back(v.get<int>());
        }
    }
    // At the lowest rate, 0.125, one step lasts 8 beats, or two 4/4 bars. Keeping the rate above
    // zero also keeps the step length finite.
    return Number(obj, path, "stepsPerBeat", layer.stepsPerBeat, 0.125f, 16.0f) &&
           Number(obj, path, "volume", layer.volume, 0.0f, 10.0f) &&
           Number(obj, path, "start", layer.start, 0.0f, kMaxSeconds);
}

// The order matters: bpm and bars are read before the layers, because pattern layers are checked
// against them, and the length is asked for last, once the recipe is complete.
bool RecipeParser::Sound(const std::string& name, const Json& obj, SoundRecipe& recipe)
{
    sound = name;
    recipe.name = name;
    if (!obj.is_object())
    {
        return Fail("", "must be an object");
    }
    // Only the shape of an alias is checked here. The sound it names may not have been read yet,
    // so Parse looks it up after the last one.
    if (auto it = obj.find("alias"); it != obj.end())
    {
        if (!it->is_string() || obj.size() != 1)
        {
            return Fail("alias", "must be the name of another sound, and the only field");
        }
        recipe.aliasOf = it->get<std::string>();
        return true;
    }
    if (!OnlyKnownFields(obj, "", {"layers", "volume", "loop", "bpm", "bars"}))
    {
        return false;
    }
    if (auto it = obj.find("loop"); it != obj.end())
    {
        if (!it->is_boolean())
        {
            return Fail("loop", "must be true or false");
        }
        recipe.loop = it->get<bool>();
    }
    if (auto it = obj.find("bars"); it != obj.end())
    {
        if (!it->is_number_integer() || it->get<int>() < 1 || it->get<int>() > kMaxBars)
        {
            return Fail("bars", "must be a whole number in 1.." + std::to_string(kMaxBars));
        }
        recipe.bars = it->get<int>();
    }
    // A missing bpm stays at its default 0 and a given one is at least 20, so the test for bpm <=
    // 0 below means that the field is missing.
    if (!Number(obj, "", "volume", recipe.volume, 0.0f, 1.0f) || !Number(obj, "", "bpm", recipe.bpm, 20.0f, 400.0f))
    {
        return false;
    }
    auto layersIt = obj.find("layers");
    if (layersIt == obj.end() || !layersIt->is_array() || layersIt->empty())
    {
        return Fail("layers", "must be a non-empty array of layers");
    }
    for (std::size_t i = 0; i < layersIt->size(); ++i)
    {
        SynthLayer layer;
        if (!Layer((*layersIt)[i], "layers[" + std::to_string(i) + "]", layer, false))
        {
            return false;
        }
        if (layer.type == SynthLayerType::Pattern && (recipe.bpm <= 0.0f || recipe.bars <= 0))
        {
            return Fail("layers[" + std::to_string(i) + "]", "a pattern layer needs the sound's bpm and bars");
        }
        recipe.layers.push_back(std::move(layer));
    }
    // Zero is allowed for each envelope time on its own, so only the finished recipe can show that
    // nothing would be heard for any time at all.
    if (ClipSynth::Length(recipe) <= 0.0f)
    {
        return Fail("layers", "total length is zero (give an envelope some duration)");
    }
    return true;
}
} // namespace

// Searches from the front and returns an alias entry as it stands, without following it. The
// pointer leads into sounds, so it holds only until that vector changes.
const SoundRecipe* RecipeSet::Find(std::string_view name) const
{
    for (const SoundRecipe& r : sounds)
    {
        if (r.name == name)
        {
            return &r;
        }
    }
    return nullptr;
}

// Works in two passes: first each sound is read on its own, then the aliases are checked against
// the full set. Errors come back in the result, and a failure empties sounds, so a set with an
// error holds no recipes.
RecipeSet ClipSynth::Parse(std::string_view json, std::string_view sourceName)
{
    RecipeSet set;
    Json root;
    try
    {
        root = Json::parse(json.begin(), json.end());
    }
    catch (const Json::exception& e) // a syntax error, or a number too large for a double
    {
        set.error = std::string(sourceName) + ": not valid JSON (" + e.what() + ")";
        return set;
    }
    // The size test refuses extra fields beside "sounds" at the top level, in line with the strict
    // field checks inside each recipe.
    auto soundsIt = root.is_object() ? root.find("sounds") : root.end();
    if (!root.is_object() || soundsIt == root.end() || !soundsIt->is_object() || root.size() != 1)
    {
        set.error = std::string(sourceName) + ": expected an object with one field \"sounds\" mapping names to recipes";
        return set;
    }
    RecipeParser parser(sourceName);
    // nlohmann::json keeps object keys sorted, so sounds are read and stored in name order rather
    // than file order, and the error reported is the first by name.
    for (auto it = soundsIt->begin(); it != soundsIt->end(); ++it)
    {
        SoundRecipe recipe;
        if (!parser.Sound(it.key(), it.value(), recipe))
        {
            set.error = parser.error;
            set.sounds.clear();
            return set;
        }
        set.sounds.push_back(std::move(recipe));
    }
    // The target must exist and have an empty aliasOf itself, so following an alias takes one step
    // and cannot loop. A sound that names itself is refused by the same test.
    for (const SoundRecipe& r : set.sounds)
    {
        const SoundRecipe* target = r.aliasOf.empty() ? nullptr : set.Find(r.aliasOf);
        if (!r.aliasOf.empty() && (target == nullptr || !target->aliasOf.empty()))
        {
            // The parser still holds the name of the last sound read, so it is set again for the
            // message. The message must also be built before the clear below, which destroys the
            // recipe that r refers to.
            parser.sound = r.name;
            parser.Fail("alias", "names \"" + r.aliasOf + "\", which is not a sound with layers");
            set.error = parser.error;
            set.sounds.clear();
            return set;
        }
    }
    return set;
}

// Reads the file as raw bytes and passes the path on as the source name in error messages. An
// empty file opens without trouble and then fails in Parse as invalid JSON.
RecipeSet ClipSynth::LoadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        RecipeSet set;
        set.error = path + ": file not found or not readable";
        return set;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

} // namespace engine
