// The profile's writes at a level's end on a real file with durable commits.
//
// BM_OutcomeWritesOneByOne: the four writes of one outcome (unlock, current level, cash, kill count), each
// committed on its own. BM_OutcomeWritesBatched: the same four inside one PrefsBatch, one commit. The
// profile lives in a temporary folder removed at exit.

#include "engine/prefs/PrefsBatch.h"
#include "engine/prefs/PrefsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

struct BenchProfile
{
    fs::path folder;
    engine::PrefsStore store;

    BenchProfile()
    {
        std::string pattern = (fs::temp_directory_path() / "inkfist-prefs-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::temp_directory_path();
        std::string error;
        if (!store.Open((folder / "profile.db").string(), &error))
        {
            std::abort();
        }
    }
    ~BenchProfile()
    {
        store.Close();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    BenchProfile(const BenchProfile&) = delete;
    BenchProfile& operator=(const BenchProfile&) = delete;

    void WriteOutcome(int round)
    {
        store.SetInt("LevelsOfStory_One", 2 + round % 5);
        store.SetInt("CurrentLevelOfStoryOne", 1 + round % 5);
        store.SetInt("Cash", store.GetInt("Cash") + 150);
        store.SetInt("TotalEnemyKilled", store.GetInt("TotalEnemyKilled") + 9);
    }
};

void BM_OutcomeWritesOneByOne(benchmark::State& state)
{
    BenchProfile profile;
    int round = 0;
    for (auto _ : state)
    {
        profile.WriteOutcome(++round);
    }
}
BENCHMARK(BM_OutcomeWritesOneByOne)->Unit(benchmark::kMicrosecond);

void BM_OutcomeWritesBatched(benchmark::State& state)
{
    BenchProfile profile;
    int round = 0;
    for (auto _ : state)
    {
        engine::PrefsBatch batch(profile.store);
        profile.WriteOutcome(++round);
    }
}
BENCHMARK(BM_OutcomeWritesBatched)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
