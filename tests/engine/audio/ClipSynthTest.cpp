/*
 * Tests the path from JSON recipe text to finished samples: Parse or LoadFile gives a RecipeSet,
 * and Synthesise or SynthesiseAll turns its sounds into clips. Failures travel in the set's error
 * string, so tests check Ok() before they use the sounds. Sound itself is judged by numbers:
 * length in frames, peak, RMS level over a window and counted zero crossings. Most recipes are
 * written inline through OneSound, while the last test loads the shipped sounds.json and checks it
 * against the names the game plays.
 */
#include "engine/audio/ClipSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine
{
namespace
{
// Wraps a body as the only sound of a recipe file: OneSound("Kick", "{}") gives {"sounds":
// {"Kick": {}}}. Both arguments are pasted in without escaping, so the body must be JSON already
// unless the test wants a parse error.
std::string OneSound(const std::string& name, const std::string& body)
{
    return R"({"sounds": {")" + name + R"(": )" + body + "}}";
}

// Lasts 0.01 + 0.05 + 0.2 + 0.1 = 0.36 s, which ClipLengthEqualsLatestLayerEnd relies on being
// shorter than its second layer's end.
const char* kSimpleLayer =
    R"({"type": "tone", "freq": 300, "envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0.2, "release": 0.1}})";

// Root mean square over the half-open range [from, to). The caller must keep `to` within the
// samples, as there is no bounds check. The sum is a double so that adding up many thousand small
// squares does not lose precision.
float Rms(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
    {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    // An empty range gives 0 instead of dividing by zero.
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

// Counts sign changes between neighbouring samples in [from, to). Zero counts as positive, so
// -0.1, 0, 0.2 is one crossing and not two. A sine crosses twice per period, so f Hz gives about
// 2f crossings a second.
int ZeroCrossings(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
    {
        crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f) ? 1 : 0;
    }
    return crossings;
}

// One faulty recipe file and the pieces of text its error must contain. Matching pieces instead of
// the whole message leaves the wording free to change.
struct BadRecipe
{
    const char* label;
    std::string json;
    std::vector<std::string> mustMention;
};

TEST(ClipSynth, BadRecipesFailWithOneMessageNamingSoundAndField)
{
    // Field paths count layers from 0. The "Kick" case puts a valid layer first, so its message
    // has to say layers[1], which a parser that always reported the first layer would get wrong.
    const std::vector<BadRecipe> cases = {
        {"broken JSON", R"({"sounds": {"Punch": {"layers": [ }})", {"test.json", "not valid JSON"}},
        {"unknown layer type",
         OneSound("Punch", R"({"layers": [{"type": "buzz"}]})"),
         {"test.json", "\"Punch\"", "layers[0].type", "unknown layer type \"buzz\""}},
        {"negative envelope time",
         OneSound("Kick", std::string(R"({"layers": [)") + kSimpleLayer +
                              R"(, {"type": "noise", "envelope": {"decay": -0.2}}]})"),
         {"\"Kick\"", "layers[1].envelope.decay", "at least 0", "-0.2"}},
        {"negative start",
         OneSound("Jump", R"({"layers": [{"type": "tone", "start": -1}]})"),
         {"\"Jump\"", "layers[0].start", "at least 0"}},
        {"misspelt field",
         OneSound("Land", R"({"layers": [{"type": "tone", "envelope": {"atack": 0.1}}]})"),
         {"\"Land\"", "layers[0].envelope.atack", "unknown field"}},
        {"wrong value type",
         OneSound("Drop", R"({"layers": [{"type": "tone", "freq": "high"}]})"),
         {"\"Drop\"", "layers[0].freq", "must be a number"}},
        {"wave on noise",
         OneSound("Shoot", R"({"layers": [{"type": "noise", "wave": "sine"}]})"),
         {"\"Shoot\"", "layers[0].wave"}},
        {"no layers", OneSound("Win", R"({"volume": 0.5})"), {"\"Win\"", "layers"}},
        {"zero length",
         OneSound("Lose", R"({"layers": [{"type": "tone", "envelope": {"attack": 0, "decay": 0,
            "sustain": 0, "release": 0}}]})"),
         {"\"Lose\"", "length is zero"}},
        {"pattern without tempo",
         OneSound("Music", R"({"layers": [{"type": "pattern", "steps": "x", "voice": {"type": "tone"}}]})"),
         {"\"Music\"", "layers[0]", "bpm and bars"}},
        {"bad step",
         OneSound("Alarm", R"({"bpm": 120, "bars": 1, "layers": [{"type": "pattern", "steps": "A4 H9",
            "voice": {"type": "tone"}}]})"),
         {"\"Alarm\"", "layers[0].steps", "H9"}},
        {"pattern voice cannot nest",
         OneSound("Alarm", R"({"bpm": 120, "bars": 1, "layers": [{"type": "pattern",
            "steps": "x", "voice": {"type": "pattern"}}]})"),
         {"\"Alarm\"", "layers[0].voice.type"}},
        {"alias to nothing", OneSound("DefendHit", R"({"alias": "Nope"})"), {"\"DefendHit\"", "alias", "Nope"}},
        {"not a sounds file", R"({"Punch": {}})", {"test.json", "\"sounds\""}},
        // A name from the file is quoted with its control bytes spelt out, so it cannot break the line.
        {"line break in a field name",
         OneSound("Land", R"({"layers": [{"type": "tone", "envelope": {"at\ntack": 0.1}}]})"),
         {"\"Land\"", "layers[0].envelope.at\\x0atack", "unknown field"}},
        {"number beyond a double", R"({"sounds": {"Punch": {"volume": 1e999}}})", {"test.json", "not valid JSON"}},
    };
    for (const BadRecipe& c : cases)
    {
        const RecipeSet set = ClipSynth::Parse(c.json, "test.json");
        // An ASSERT, so the first case that parses by mistake ends the whole test and later rows
        // are not tried.
        ASSERT_FALSE(set.Ok()) << c.label;
        // A failed parse is all or nothing: no half-read sounds may be left for a caller to use.
        EXPECT_TRUE(set.sounds.empty()) << c.label;
        EXPECT_EQ(set.error.find('\n'), std::string::npos) << c.label << ": one line, got " << set.error;
        for (const std::string& text : c.mustMention)
        {
            EXPECT_NE(set.error.find(text), std::string::npos) << c.label << ": '" << set.error << "' lacks " << text;
        }
    }
}

TEST(ClipSynth, MissingRecipeFileNamesThePath)
{
    // The path does not exist, so the error has to come from opening the file. It is reported
    // through the set, like a parse error.
    const RecipeSet set = ClipSynth::LoadFile("/nonexistent/dir/sounds.json");
    ASSERT_FALSE(set.Ok());
    EXPECT_NE(set.error.find("/nonexistent/dir/sounds.json"), std::string::npos) << set.error;
}

TEST(ClipSynth, EnvelopeShape)
{
    // Sustain is a time, not a level: the gain holds at `level` for that long. The stages
    // therefore end at 0.1 (attack, gain 1), 0.2 (decay, down to 0.5), 0.4 (sustain) and 0.5 s
    // (release, back to 0). Times before 0 and after the end give 0.
    SynthEnvelope env;
    env.attack = 0.1f;
    env.decay = 0.1f;
    env.sustain = 0.2f;
    env.release = 0.1f;
    env.level = 0.5f;
    struct Point
    {
        float t;
        float gain;
    };
    const Point points[] = {{-0.01f, 0.0f}, {0.0f, 0.0f}, {0.05f, 0.5f}, {0.1f, 1.0f}, {0.2f, 0.5f},
                            {0.3f, 0.5f},   {0.4f, 0.5f}, {0.5f, 0.0f},  {0.6f, 0.0f}};
    for (const Point& p : points)
    {
        EXPECT_NEAR(env.At(p.t), p.gain, 1e-3f) << "t = " << p.t;
    }
    // Halfway through the decay only the bounds are checked, so the curve may be straight (0.75
    // here) or bent as long as it lies between peak and level.
    EXPECT_GT(env.At(0.15f), 0.5f);
    EXPECT_LT(env.At(0.15f), 1.0f);
    EXPECT_FLOAT_EQ(env.Length(), 0.5f);
}

TEST(ClipSynth, ClipLengthEqualsLatestLayerEnd)
{
    const RecipeSet set = ClipSynth::Parse(
        OneSound("Two", std::string(R"({"layers": [)") + kSimpleLayer +
                            R"(, {"type": "noise", "start": 0.25, "envelope": {"attack": 0.01, "decay": 0.1,
                                  "sustain": 0.1, "release": 0.04}}]})"),
        "test.json");
    ASSERT_TRUE(set.Ok()) << set.error;
    const AudioClip clip = ClipSynth::Synthesise(set.sounds[0]);
    // The noise layer runs from 0.25 to 0.5 s and the tone from 0 to 0.36 s, so the clip lasts 0.5
    // s, or 22050 frames. Adding up the layer lengths would give 0.61 s.
    const float expected = 0.25f + 0.01f + 0.1f + 0.1f + 0.04f;
    EXPECT_NEAR(ClipSynth::Length(set.sounds[0]), expected, 1e-5f);
    // Rounded, because a float sum a hair under 0.5 would be cut to 22049 frames by a plain cast.
    EXPECT_EQ(clip.FrameCount(), static_cast<std::size_t>(std::lround(expected * AudioClip::kSampleRate)));
    EXPECT_EQ(clip.Channels(), 1);
    EXPECT_EQ(clip.SampleRate(), 44100);
    EXPECT_EQ(clip.Name(), "Two");
}

TEST(ClipSynth, SynthesisIsDeterministicPerSeedAndNotSilent)
{
    const RecipeSet set = ClipSynth::Parse(
        OneSound("Hit", R"({"volume": 0.8, "layers": [{"type": "noise", "color": "pink", "lowpass": 2000,
            "highpass": 200, "envelope": {"decay": 0.1, "level": 0.2}}, {"type": "tone", "wave": "saw",
            "freq": 200, "freqEnd": 80, "jitter": 0.2}]})"),
        "test.json");
    ASSERT_TRUE(set.Ok()) << set.error;
    // The recipe has noise and a jittered tone, so there is something for the seed to change.
    // Without them seeds 7 and 8 could give equal samples.
    const AudioClip a = ClipSynth::Synthesise(set.sounds[0], 7);
    const AudioClip b = ClipSynth::Synthesise(set.sounds[0], 7);
    const AudioClip c = ClipSynth::Synthesise(set.sounds[0], 8);
    EXPECT_EQ(a.Samples(), b.Samples());
    EXPECT_NE(a.Samples(), c.Samples());
    EXPECT_NEAR(a.Peak(), 0.8f, 1e-5f) << "the mix is scaled so its peak is the sound's volume";
    // The peak alone could come from a single spike in a silent clip; the RMS shows that there is
    // sound throughout.
    EXPECT_GT(Rms(a.Samples(), 0, a.FrameCount()), 0.05f);
}

TEST(ClipSynth, PatternNotesPlayAtTheirPitch)
{
    // One A4 hit of a sine voice tuned to 100 Hz: the note name, not the voice's own pitch, sets it.
    const RecipeSet set = ClipSynth::Parse(
        OneSound("Note", R"({"bpm": 60, "bars": 1, "loop": true, "layers": [{"type": "pattern", "stepsPerBeat": 1,
            "steps": "A4 . . .", "voice": {"type": "tone", "freq": 100, "envelope": {"attack": 0.01, "decay": 0,
            "sustain": 1.0, "release": 0.01}}}]})"),
        "test.json");
    ASSERT_TRUE(set.Ok()) << set.error;
    const AudioClip clip = ClipSynth::Synthesise(set.sounds[0]);
    EXPECT_NEAR(clip.Length(), 4.0f, 1e-3f) << "one looping 4/4 bar at 60 bpm";
    // The window runs from 0.1 to 0.6 s, after the 0.01 s attack and well inside the 1 s sustain,
    // so only the steady note is counted. At the voice's own 100 Hz the count would be near 100.
    const int crossings = ZeroCrossings(clip.Samples(), 4410, 4410 + 44100 / 2);
    EXPECT_NEAR(crossings, 440, 4) << "half a second of 440 Hz crosses zero 440 times";
    // The note is over after 0.01 + 1.0 + 0.01 = 1.02 s, so the last two beats hold nothing but
    // rests.
    EXPECT_LT(Rms(clip.Samples(), 2 * 44100, 4 * 44100), 1e-6f) << "the rests stay silent";
}

TEST(ClipSynth, LoopingSoundWrapsItsTailsToTheStart)
{
    // The last beat's hit rings for 1.5 s; in a loop its tail must continue at the start of the clip.
    const std::string body = R"({"bpm": 60, "bars": 1, "loop": LOOP, "layers": [{"type": "pattern",
        "stepsPerBeat": 1, "steps": ". . . x", "voice": {"type": "tone", "freq": 220, "envelope": {"attack": 0.01,
        "decay": 0, "sustain": 1.5, "release": 0.01}}}]})";
    // Builds the same sound as a loop or a one-shot. LOOP stands unquoted in the body, so the
    // replacement becomes a JSON boolean and must be "true" or "false".
    auto make = [&](const char* loop)
    {
        std::string text = body;
        text.replace(text.find("LOOP"), 4, loop);
        const RecipeSet set = ClipSynth::Parse(OneSound("Loop", text), "test.json");
        // ASSERT cannot be used in a lambda that returns a value, so a failed parse carries on to
        // at(0), which throws on an empty list where [0] would be undefined.
        EXPECT_TRUE(set.Ok()) << set.error;
        return ClipSynth::Synthesise(set.sounds.at(0));
    };
    const AudioClip looped = make("true");
    const AudioClip once = make("false");
    EXPECT_NEAR(looped.Length(), 4.0f, 1e-3f) << "a loop lasts exactly its bars";
    EXPECT_NEAR(once.Length(), 3.0f + 1.52f, 1e-3f) << "a one-shot lets the last hit ring out";
    // The hit starts at 3 s and lasts 1.52 s, so 0.52 s of it passes the 4 s end and wraps to the
    // start. The first quarter second lies inside that tail; in the one-shot it falls on the
    // opening rest.
    EXPECT_GT(Rms(looped.Samples(), 0, 44100 / 4), 0.1f);
    EXPECT_LT(Rms(once.Samples(), 0, 44100 / 4), 1e-6f);
}

TEST(ClipSynth, ShippedRecipesCoverEveryGameSound)
{
    const RecipeSet set = ClipSynth::LoadFile(std::string(INK_CONTENT_DIR) + "/audio/sounds.json");
    ASSERT_TRUE(set.Ok()) << set.error;
    // Keyed by sound name, aliases included, which is why the lookups below need no special case
    // for "Music".
    const std::map<std::string, AudioClip> clips = ClipSynth::SynthesiseAll(set);
    for (const SoundRecipe& recipe : set.sounds)
    {
        auto it = clips.find(recipe.name);
        ASSERT_NE(it, clips.end()) << recipe.name;
        EXPECT_EQ(it->second.Name(), recipe.name);
        EXPECT_GT(it->second.Peak(), 0.3f) << recipe.name << " should be clearly audible";
        EXPECT_LE(it->second.Peak(), 1.0f) << recipe.name << " must not clip";
    }
    // Every name the game plays, from the combat, level and menu code and the level content.
    const char* names[] = {"FootStep",    "DefendHit",   "Drop",         "EnemyDeath",   "EnemyGroundPunchHit",
                           "PunchHit",    "KickHit",     "Whoosh",       "PlayerHit",    "PlayerDeath",
                           "JumpLand",    "Jump",        "WeaponPickup", "HealthPickup", "WeaponBreak",
                           "GunShot",     "BreakObject", "Click",        "Alarm",        "LevelComplete",
                           "LevelFailed", "Coin",        "Typing",       "Music",        "Music_Menu",
                           "Music_Level"};
    // This list is kept by hand: a name newly played by the game has to be added above, or its
    // absence from sounds.json goes unnoticed here.
    for (const char* name : names)
    {
        EXPECT_TRUE(clips.contains(name)) << name;
    }
    EXPECT_EQ(clips.at("Music").Id(), clips.at("Music_Level").Id()) << "the level's default music name is an alias";
    for (const char* music : {"Music_Menu", "Music_Level"})
    {
        const SoundRecipe* recipe = set.Find(music);
        // Stops before the recipe is dereferenced. The loop flag is read from the recipe, while
        // the length comes from the rendered clip.
        ASSERT_NE(recipe, nullptr);
        EXPECT_TRUE(recipe->loop) << music;
        EXPECT_GE(clips.at(music).Length(), 16.0f) << music;
        EXPECT_LE(clips.at(music).Length(), 30.0f) << music;
    }
    for (const char* oneShot : {"PunchHit", "FootStep", "Click", "Whoosh", "Typing"})
    {
        EXPECT_LT(clips.at(oneShot).Length(), 0.5f) << oneShot << " should be a short hit";
    }
}

} // namespace
} // namespace engine
