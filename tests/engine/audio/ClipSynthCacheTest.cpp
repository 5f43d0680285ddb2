/*
 * Checks that rendering the same recipe and seed twice yields one shared buffer, and that the
 * memory kept for this stays within a byte budget. The tests start from one small recipe, change
 * it a field at a time or rename it, and compare keys, clip ids and sample buffers. Uncached
 * ClipSynth output serves as the reference for both content and size. The cache is reached through
 * static calls, so its contents and budget outlive a test, and the fixture resets them around each
 * one. The last test goes through AudioClipStore instead of calling the cache itself.
 */
#include "engine/audio/ClipSynthCache.h"
#include "engine/audio/AudioClipStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine
{
namespace
{
// Layer 0 is the pattern and layer 1 the tone. The edits in EveryFieldOfARecipeTellsItApart
// address them by these indices, and also index the one voice, three steps and two transposes, so
// shrinking or reordering anything here breaks them.
SoundRecipe PatternRecipe()
{
    SynthLayer voice;
    voice.type = SynthLayerType::Noise;
    voice.color = NoiseColor::Pink;
    voice.lowpass = 3000.0f;
    SynthLayer pattern;
    pattern.type = SynthLayerType::Pattern;
    pattern.voice = {voice};
    pattern.steps = {{1.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 220.0f}};
    pattern.transpose = {0, 3};
    SynthLayer tone;
    tone.frequency = 300.0f;
    tone.frequencyEnd = 150.0f;
    SoundRecipe recipe;
    recipe.name = "Beat";
    recipe.bpm = 240.0f;
    recipe.bars = 1;
    recipe.layers = {pattern, tone};
    return recipe;
}

class ClipSynthCacheTest : public ::testing::Test
{
protected:
    // Clearing first makes the size and id checks independent of what earlier tests in the same
    // process rendered.
    void SetUp() override { ClipSynthCache::Clear(); }
    void TearDown() override
    {
        // The budget is restored because HeldSamplesStayWithinTheBudget lowers it below one clip,
        // after which no clip of that size would be kept for later tests.
        ClipSynthCache::SetBudgetBytes(ClipSynthCache::kDefaultBudgetBytes);
        ClipSynthCache::Clear();
    }
};

TEST_F(ClipSynthCacheTest, RepeatGivesTheRenderedSamplesAndId)
{
    const SoundRecipe recipe = PatternRecipe();
    const AudioClip first = ClipSynthCache::Synthesise(recipe, 3);
    const AudioClip again = ClipSynthCache::Synthesise(recipe, 3);
    EXPECT_EQ(first.Samples(), ClipSynth::Synthesise(recipe, 3).Samples()) << "what a player hears is unchanged";
    EXPECT_EQ(again.Id(), first.Id());
    // Addresses are compared here, not contents: two separate AudioClip objects must refer to the
    // same vector, which equal samples alone would not prove.
    EXPECT_EQ(&again.Samples(), &first.Samples()) << "the repeat shares the rendered buffer";
    EXPECT_EQ(again.Name(), "Beat");
    EXPECT_NE(ClipSynthCache::Synthesise(recipe, 4).Samples(), first.Samples()) << "another seed renders anew";
}

TEST_F(ClipSynthCacheTest, EveryFieldOfARecipeTellsItApart)
{
    // An edit must set a value that differs from the one PatternRecipe or the layer's default
    // gives. Otherwise the key rightly stays equal to the base and the case fails. A new recipe
    // field needs a row here, since nothing else in this test would notice that the key leaves it
    // out.
    const std::vector<std::pair<const char*, std::function<void(SoundRecipe&)>>> edits = {
        {"name", [](SoundRecipe& r) { r.name = "Beat2"; }},
        {"alias", [](SoundRecipe& r) { r.aliasOf = "Other"; }},
        {"volume", [](SoundRecipe& r) { r.volume = 0.5f; }},
        {"loop", [](SoundRecipe& r) { r.loop = true; }},
        {"bpm", [](SoundRecipe& r) { r.bpm = 120.0f; }},
        {"bars", [](SoundRecipe& r) { r.bars = 2; }},
        {"layer count", [](SoundRecipe& r) { r.layers.pop_back(); }},
        {"layer type", [](SoundRecipe& r) { r.layers[1].type = SynthLayerType::Noise; }},
        {"wave", [](SoundRecipe& r) { r.layers[1].wave = Waveform::Saw; }},
        {"frequency", [](SoundRecipe& r) { r.layers[1].frequency = 301.0f; }},
        {"sweep", [](SoundRecipe& r) { r.layers[1].frequencyEnd = 151.0f; }},
        {"high-pass end", [](SoundRecipe& r) { r.layers[1].highpassEnd = 10.0f; }},
        {"drive", [](SoundRecipe& r) { r.layers[1].drive = 0.3f; }},
        {"envelope level", [](SoundRecipe& r) { r.layers[1].envelope.level = 0.7f; }},
        {"envelope release", [](SoundRecipe& r) { r.layers[1].envelope.release = 0.2f; }},
        {"start", [](SoundRecipe& r) { r.layers[1].start = 0.1f; }},
        {"jitter", [](SoundRecipe& r) { r.layers[1].jitter = 0.1f; }},
        {"voice colour", [](SoundRecipe& r) { r.layers[0].voice[0].color = NoiseColor::White; }},
        {"voice low-pass", [](SoundRecipe& r) { r.layers[0].voice[0].lowpass = 2000.0f; }},
        {"step accent", [](SoundRecipe& r) { r.layers[0].steps[1].accent = 1.0f; }},
        {"step note", [](SoundRecipe& r) { r.layers[0].steps[2].frequency = 440.0f; }},
        {"steps per beat", [](SoundRecipe& r) { r.layers[0].stepsPerBeat = 2.0f; }},
        {"transpose", [](SoundRecipe& r) { r.layers[0].transpose[1] = 5; }},
    };
    const std::string base = ClipSynthCache::Key(PatternRecipe(), 0);
    // Two recipes built separately must give the same key, so the key may depend on values but not
    // on addresses.
    EXPECT_EQ(ClipSynthCache::Key(PatternRecipe(), 0), base);
    EXPECT_NE(ClipSynthCache::Key(PatternRecipe(), 1), base);
    for (const auto& [what, edit] : edits)
    {
        // A fresh recipe for each edit keeps the changes from piling up, so a differing key can
        // only come from the field named in the row.
        SoundRecipe edited = PatternRecipe();
        edit(edited);
        EXPECT_NE(ClipSynthCache::Key(edited, 0), base) << what;
    }
}

TEST_F(ClipSynthCacheTest, HeldSamplesStayWithinTheBudget)
{
    SoundRecipe recipe = PatternRecipe(); // one 4/4 bar at 240 bpm: a second of samples
    // Measured with ClipSynth directly, so the reference render does not enter the cache and count
    // against the budget.
    const std::size_t oneClip = ClipSynth::Synthesise(recipe).Samples().size() * sizeof(float);
    ClipSynthCache::SetBudgetBytes(2 * oneClip);
    std::vector<AudioClip> made;
    // The name is part of the key but leaves the length alone, so A, B and C are three entries of
    // equal size. With room for two, storing C pushes out A.
    for (const char* name : {"A", "B", "C"})
    {
        recipe.name = name;
        made.push_back(ClipSynthCache::Synthesise(recipe));
    }
    EXPECT_EQ(ClipSynthCache::Size(), 2u);
    EXPECT_LE(ClipSynthCache::HeldBytes(), 2 * oneClip);
    recipe.name = "A";
    EXPECT_NE(ClipSynthCache::Synthesise(recipe).Id(), made[0].Id()) << "the oldest was dropped and rendered again";
    EXPECT_FALSE(made[0].Samples().empty()) << "a dropped clip's holders keep their samples";

    // Lowering the budget must evict at once: the size is read before anything else is
    // synthesised.
    ClipSynthCache::SetBudgetBytes(oneClip / 2);
    EXPECT_EQ(ClipSynthCache::Size(), 0u);
    recipe.name = "Big";
    EXPECT_EQ(ClipSynthCache::Synthesise(recipe).Samples().size() * sizeof(float), oneClip)
        << "a clip over the budget still plays, it is just not kept";
    EXPECT_EQ(ClipSynthCache::HeldBytes(), 0u);
}

TEST_F(ClipSynthCacheTest, StoresOfLaterEnginesShareTheRenderedClips)
{
    AudioClipStore first(std::string(INK_CONTENT_DIR) + "/audio");
    AudioClipStore second(std::string(INK_CONTENT_DIR) + "/audio");
    const AudioClip* a = first.Get("PunchHit");
    const AudioClip* b = second.Get("PunchHit");
    // These stop the test before a null clip is dereferenced below.
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Id(), a->Id());
    EXPECT_EQ(b->Samples(), a->Samples());
}

} // namespace
} // namespace engine
