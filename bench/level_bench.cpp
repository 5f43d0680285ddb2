// Whole levels, headless: 60 s of game time per iteration, wall time and the process's peak memory.
//
// BM_LevelOne: Story One level 1 on medium from the objective screen on, the scripted player fighting its
//   waves (the level is usually won in about 70 s, so a minute is almost all fighting).
// BM_BossLevel, BM_StoryTwoBossLevel: each story's level 10 on medium the same way for 180 s: the cut-scene
//   skipped, the waves before the boss and the boss fight with its helpers.
// BM_SurvivalTwentyEnemies: the survival level with 20 living enemies around an untouchable fighter that
//   keeps punching; the enemies are untouchable too, so every one runs its AI, its walk and its attacks for
//   the whole minute.
// Counters: sim_s_per_wall_s (target at least 1,000 for every level, the twenty-enemy survival stress
//   included) and peak_MB (VmHWM of the process, target under 150). The timed part starts after the scene
//   load and the spawning; a level's first use of each sound and template still falls inside it.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/InputActions.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ClassWideState.h"
#include "game/fighters/HealthSystem.h"
#include "game/level/AutoPlayer.h"
#include "game/profile/PlayerPrefsManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

constexpr float kGameSeconds = 60.0f;
/// Long enough on medium for the waves before the boss and the boss fight (the level takes about 150 s).
constexpr float kBossLevelSeconds = 180.0f;
constexpr int kSurvivalEnemies = 20;

/// Peak resident memory of this process in megabytes (0 when /proc is not there).
double PeakMegabytes()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
    {
        return 0.0;
    }
    char line[256];
    double kilobytes = 0.0;
    while (std::fgets(line, sizeof line, status) != nullptr)
    {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
        {
            kilobytes = std::atof(line + 6);
        }
    }
    std::fclose(status);
    return kilobytes / 1024.0;
}

struct Session
{
    Session()
    {
        game::ResetClassWideState();
        engine::Screen::Reset();
        std::string error;
        if (!store.Open(engine::PrefsStore::MemoryPath, &error))
        {
            std::fprintf(stderr, "no in-memory profile: %s\n", error.c_str());
        }
        engine::PlayerPrefs::Use(&store);
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
    }
    ~Session()
    {
        engine.reset();
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    engine::PrefsStore store;
    std::unique_ptr<engine::Engine> engine;
};

void Report(benchmark::State& state, double simulatedSeconds, double wallSeconds)
{
    state.counters["sim_s_per_wall_s"] = simulatedSeconds / wallSeconds;
    state.counters["peak_MB"] = PeakMegabytes();
}

/// A minute of one story level on medium, the scripted player fighting.
void PlayStoryLevel(benchmark::State& state, int story, int level, float gameSeconds = kGameSeconds)
{
    double simulated = 0.0;
    double wall = 0.0;
    for (auto _ : state)
    {
        Session session;
        game::AutoPlayer player(level, 1, story);
        game::AutoPlayer::ChooseStoryLevel(story, level, 1);
        std::string error;
        session.engine->LoadSceneNow(story == 1 ? "StoryOne_Levels" : "StoryTwo_Levels", &error);
        const auto start = std::chrono::steady_clock::now();
        const float begin = engine::Time::time();
        const float end = begin + gameSeconds;
        while (engine::Time::time() < end && !player.IsFinished())
        {
            player.BeforeFrame(*session.engine);
            session.engine->Step();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds); // the set-up (scene load, spawning) is not part of the minute
        wall += seconds;
        simulated += engine::Time::time() - begin; // a level won early counts only what was played
    }
    Report(state, simulated, wall);
}
void BM_LevelOne(benchmark::State& state)
{
    PlayStoryLevel(state, 1, 1);
}
BENCHMARK(BM_LevelOne)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_BossLevel(benchmark::State& state)
{
    PlayStoryLevel(state, 1, 10, kBossLevelSeconds);
}
BENCHMARK(BM_BossLevel)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_StoryTwoBossLevel(benchmark::State& state)
{
    PlayStoryLevel(state, 2, 10, kBossLevelSeconds);
}
BENCHMARK(BM_StoryTwoBossLevel)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_SurvivalTwentyEnemies(benchmark::State& state)
{
    double enemiesLeft = 0.0;
    double simulated = 0.0;
    double wall = 0.0;
    for (auto _ : state)
    {
        Session session;
        game::AutoPlayer::ChooseLevel(1, 1);
        game::PlayerPrefsManager::SetGameMode(1);
        std::string error;
        session.engine->LoadSceneNow("StoryOne_Levels", &error);
        game::AutoPlayer entry(1, 1);
        // Past the objective screen: the survival fighter is up.
        while (engine::FindWithTag("Player") == nullptr && engine::Time::time() < 10.0f)
        {
            entry.BeforeFrame(*session.engine);
            session.engine->Step();
        }
        if (engine::GameObject* fighter = engine::FindWithTag("Player"))
        {
            if (auto* health = fighter->GetComponent<game::HealthSystem>())
            {
                health->invulnerable = true;
            }
        }
        const char* kinds[] = {"EnemyPuncher", "EnemyKicker", "EnemyHeavy"};
        for (int i = 0; i < kSurvivalEnemies; ++i)
        {
            const float side = i % 2 == 0 ? 1.0f : -1.0f;
            const engine::Vector3 at(side * (4.0f + 0.6f * static_cast<float>(i / 2)), 0.0f,
                                     -1.5f + 0.3f * static_cast<float>(i % 10));
            engine::Prefab prefab;
            prefab.templateName = kinds[i % 3];
            engine::GameObject* enemy = engine::Instantiate(prefab, at, engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
            // Untouchable too, so all twenty fight for the whole minute: a minute in which the punches thin
            // them out is a lighter one, and its figure would depend on how soon they fall.
            if (auto* health = enemy != nullptr ? enemy->GetComponent<game::HealthSystem>() : nullptr)
            {
                health->invulnerable = true;
            }
        }
        auto* actions = session.engine->GetSystem<engine::InputActions>();
        const auto start = std::chrono::steady_clock::now();
        const float end = engine::Time::time() + kGameSeconds;
        int frame = 0;
        while (engine::Time::time() < end)
        {
            // Punch on and off, so hits, reels and the health bars keep running too.
            if (frame % 10 == 0)
            {
                actions->Press("Punch");
            }
            else if (frame % 10 == 1)
            {
                actions->Release("Punch");
            }
            session.engine->Step();
            ++frame;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds); // the set-up (scene load, spawning) is not part of the minute
        wall += seconds;
        simulated += kGameSeconds;
        // How many were still fighting at the end (all of them, unless one fell out of the level).
        enemiesLeft += static_cast<double>(engine::FindGameObjectsWithTag("Enemy").size());
    }
    Report(state, simulated, wall);
    state.counters["enemies_left"] = enemiesLeft / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SurvivalTwentyEnemies)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
