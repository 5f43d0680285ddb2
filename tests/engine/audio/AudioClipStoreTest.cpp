/*
 * Checks how a clip name becomes a clip: from a recording in the folder, from a recipe in
 * sounds.json, or from a clip added in code. The tests that need files build an AudioFolder first
 * and then open a store on it, so the folder outlives the store. Comparing pointers is how they
 * prove caching: a repeated request has to return the same object.
 */
#include "engine/audio/AudioClipStore.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace engine
{
namespace
{
namespace fs = std::filesystem;

/// A throw-away audio folder: a recipe file and one recording.
struct AudioFolder
{
    // The process id keeps test processes that run side by side out of each other's folders. Tests
    // within one process reuse the path, which the destructor clears in between.
    fs::path root = fs::temp_directory_path() / ("ink_clipstore_" + std::to_string(::getpid()));
    fs::path folder = root / "audio";

    AudioFolder()
    {
        fs::create_directories(folder);
        std::ofstream(folder / "sounds.json") << R"({"sounds": {
            "Tone": {"layers": [{"type": "tone", "freq": 440,
                                 "envelope": {"attack": 0.001, "decay": 0.1, "sustain": 0, "release": 0, "level": 0}}]},
            "ToneAlias": {"alias": "Tone"},
            "Recorded": {"layers": [{"type": "noise",
                                     "envelope": {"attack": 0.001, "decay": 2.0, "sustain": 0, "release": 0, "level": 0}}]}
        }})";
        // A quarter of a second against the recipe's 2 s, so the length alone tells which source
        // was used.
        const AudioClip recording("Recorded", 1, std::vector<float>(AudioClip::kSampleRate / 4, 0.25f));
        EXPECT_TRUE(recording.SaveWav((folder / "Recorded.wav").string()));
        // Lies one level above the store's folder, just where the name "../Secret" points.
        std::ofstream(root / "Secret.wav") << "not for the store";
    }
    ~AudioFolder() { fs::remove_all(root); }
};

TEST(AudioClipStore, RecordingsComeFirstThenRecipesAndAliasesShareTheClip)
{
    AudioFolder files;
    AudioClipStore store(files.folder.string());
    AudioClip* recorded = store.Get("Recorded");
    ASSERT_NE(recorded, nullptr);
    EXPECT_NEAR(recorded->length(), 0.25f, 1e-3f) << "the WAV file, not the 2 s recipe";

    AudioClip* tone = store.Get("Tone");
    AudioClip* alias = store.Get("ToneAlias");
    ASSERT_NE(tone, nullptr);
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->Name(), "ToneAlias");
    // The alias is an object with its own name but the same id as its target.
    EXPECT_EQ(alias->Id(), tone->Id());
    EXPECT_EQ(store.Get("Tone"), tone) << "synthesised once, then the same clip";
    // The names come back in alphabetical order, not in the order of the JSON, and include aliases
    // and names that also have a recording.
    EXPECT_EQ(store.RecipeNames(), (std::vector<std::string>{"Recorded", "Tone", "ToneAlias"}));
}

TEST(AudioClipStore, UnknownNamesLogOnceAndNeverLeaveTheFolder)
{
    AudioFolder files;
    AudioClipStore store(files.folder.string());
    LogCapture log;
    for (const char* name : {"Missing", "../Secret", "Missing", "../Secret", ""})
    {
        EXPECT_EQ(store.Get(name), nullptr) << name;
    }
    EXPECT_EQ(log.Count("unknown sound clip \"Missing\""), 1);
    EXPECT_EQ(log.Count("unknown sound clip \"../Secret\""), 1);
    // Passing false keeps a failed lookup out of the log.
    EXPECT_EQ(store.Get("Quiet", false), nullptr);
    EXPECT_EQ(log.Count("Quiet"), 0);
}

TEST(AudioClipStore, PitchedCopiesChangeLengthAndAreMadeOnce)
{
    AudioClipStore store("");
    AudioClip* clip = store.Add(AudioClip("Ramp", 1, std::vector<float>(AudioClip::kSampleRate, 0.5f)));
    // Pitch 1 needs no resampling, so the clip itself comes back and not a copy.
    EXPECT_EQ(&store.AtPitch(*clip, 1.0f), clip);
    const AudioClip& fast = store.AtPitch(*clip, 2.0f);
    EXPECT_NEAR(fast.length(), 0.5f, 1e-3f);
    EXPECT_NEAR(fast.Peak(), 0.5f, 1e-6f);
    // Nearly equal pitches share one copy, so a pitch that drifts slightly does not fill the store
    // with new clips.
    EXPECT_EQ(&store.AtPitch(*clip, 2.001f), &fast);
    EXPECT_NEAR(store.AtPitch(*clip, 0.0f).length(), 1.0f / AudioClipStore::kMinPitch, 1e-2f)
        << "pitch 0 would never end: it is held at the lowest pitch";
}

} // namespace
} // namespace engine
