// The front door's speed: launching the game to the first drawn frame of the start-up scene, loading the
// menu scene, and loading a level scene from the level selection.
//
// BM_LaunchToFirstFrameHeadless / BM_LaunchToFirstFrameWindowed: the real program started with
//   --frames 1 on a profile that has been through its first run, timed from the start of the process to
//   its exit after the first frame, so the figure is an upper bound of launch-to-first-frame. The windowed
//   one needs a display (run it under xvfb-run) and is skipped without one. Targets: 0.3 s headless,
//   0.8 s windowed.
// BM_MenuSceneLoad: "Menus" loaded by name, from the load's start to the end of its first frame.
// BM_LevelSceneLoadFromLevelSelection: Story One level 1's button pressed on the level selection, from
//   the press to the end of the level scene's first frame. Target for both loads: 150 ms.

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/UiTestDriver.h"
#include "game/ClassWideState.h"
#include "game/profile/PlayerPrefsManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

using Clock = std::chrono::steady_clock;
using PPM = game::PlayerPrefsManager;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// A profile file that has been through the first run, so launches skip the consent question.
std::string PreparedProfile()
{
    const std::string path = (std::filesystem::temp_directory_path() / "inkfist-menus-bench.db").string();
    std::filesystem::remove(path);
    const std::string setUp = std::string(INK_BINARY) + " --headless --frames 2 --profile " + path + " >/dev/null 2>&1";
    if (std::system(setUp.c_str()) != 0)
    {
        std::fprintf(stderr, "could not prepare a profile with: %s\n", setUp.c_str());
    }
    return path;
}

void Launch(benchmark::State& state, const std::string& flags)
{
    const std::string profile = PreparedProfile();
    const std::string command =
        std::string(INK_BINARY) + " " + flags + " --frames 1 --profile " + profile + " >/dev/null 2>&1";
    for (auto _ : state)
    {
        const auto start = Clock::now();
        const int status = std::system(command.c_str());
        state.SetIterationTime(SecondsSince(start));
        if (status != 0)
        {
            state.SkipWithError(("the launch failed: " + command).c_str());
            break;
        }
    }
    std::filesystem::remove(profile);
}

void BM_LaunchToFirstFrameHeadless(benchmark::State& state)
{
    Launch(state, "--headless");
}
BENCHMARK(BM_LaunchToFirstFrameHeadless)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LaunchToFirstFrameWindowed(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    Launch(state, "");
}
BENCHMARK(BM_LaunchToFirstFrameWindowed)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

/// A headless engine on the shipped content with an in-memory profile that has been through a first run.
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
        PPM::SetFirstRun(PPM::FlagSet);
        PPM::SetIsGDPRSet(PPM::FlagSet);
        PPM::SetIsPlayerNameSet(PPM::FlagSet);
        PPM::SetLevelsOfStory_One(1);
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.contentRoot = INK_CONTENT_DIR, .seed = 1});
        driver = std::make_unique<engine::UiTestDriver>(*engine);
    }
    ~Session()
    {
        driver.reset();
        engine.reset();
        engine::PlayerPrefs::Use(nullptr);
        game::ResetClassWideState();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    engine::PrefsStore store;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::UiTestDriver> driver;
};

void BM_MenuSceneLoad(benchmark::State& state)
{
    Session session;
    for (auto _ : state)
    {
        std::string error;
        const auto start = Clock::now();
        if (!session.engine->LoadSceneNow("Menus", &error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        session.engine->Step();
        state.SetIterationTime(SecondsSince(start));
    }
}
BENCHMARK(BM_MenuSceneLoad)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LevelSceneLoadFromLevelSelection(benchmark::State& state)
{
    Session session;
    engine::Engine& e = *session.engine;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::string error;
        if (!e.LoadSceneNow("Menus", &error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        e.Step();
        session.driver->Click("/MenuCanvas/MainMenu/PlayButton");
        session.driver->Click("/MenuCanvas/LevelSelection/ModeSelection/StoryButton");
        state.ResumeTiming();
        // The press: its down and up frames, then frames until the level scene has drawn its first one.
        const auto start = Clock::now();
        session.driver->Click("/MenuCanvas/LevelSelection/StoryOne/Levels/Level 1");
        int frames = 0;
        while (e.ActiveScene().name() != "StoryOne_Levels" && frames < 600)
        {
            e.Step();
            ++frames;
        }
        e.Step();
        state.SetIterationTime(SecondsSince(start));
        if (e.ActiveScene().name() != "StoryOne_Levels")
        {
            state.SkipWithError("the level scene never came");
            break;
        }
    }
}
BENCHMARK(BM_LevelSceneLoadFromLevelSelection)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
