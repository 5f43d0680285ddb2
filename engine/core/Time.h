#pragma once
// Game and real time as the frame loop sees them. timeScale scales deltaTime, time and the fixed-step
// accumulator; at 0 no physics step runs and scaled waits stand still. Real time is unscaled. Inside a
// physics step deltaTime reads the fixed step and time the fixed-step clock.

#include <cstdint>

namespace engine
{

class Time
{
public:
    static constexpr float kFixedDeltaTime = 0.02f;    ///< seconds of game time per physics step
    static constexpr float kMaximumDeltaTime = 0.333f; ///< a longer frame is counted as this long
    /// Seconds of slack when a wait or a scheduled call is due: frame deltas are floats (0.02f is a hair
    /// under 0.02), so 15 frames of 0.02 s must count as the 0.3 s they stand for.
    static constexpr double kDueSlack = 1e-6;

    [[nodiscard]] static float deltaTime();
    [[nodiscard]] static float unscaledDeltaTime();
    [[nodiscard]] static float fixedDeltaTime() { return kFixedDeltaTime; }
    /// Game time since start-up, in seconds.
    [[nodiscard]] static float time();
    [[nodiscard]] static double timeAsDouble();
    [[nodiscard]] static float unscaledTime();
    [[nodiscard]] static float fixedTime();
    /// Real seconds since start-up (the virtual clock in headless runs).
    [[nodiscard]] static float realtimeSinceStartup();
    [[nodiscard]] static double realtimeAsDouble();
    [[nodiscard]] static float timeScale();
    static void SetTimeScale(float scale);
    [[nodiscard]] static std::uint64_t frameCount();
    [[nodiscard]] static bool inFixedTimeStep();
    /// The device's local wall-clock time as 100-nanosecond ticks since 0001-01-01 00:00, for time stamps the
    /// profile keeps across runs. Never for game timing: it ignores the time scale and the virtual clock.
    [[nodiscard]] static std::uint64_t LocalTicksNow();

    /// The clock's state; the engine advances it once per frame.
    struct State
    {
        double time = 0.0;
        double fixedTime = 0.0;
        double unscaledTime = 0.0;
        double realtime = 0.0;
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float timeScale = 1.0f;
        double fixedAccumulator = 0.0;
        std::uint64_t frameCount = 0;
        bool inFixedStep = false;
    };
    static State& Current();
    static void Reset();
};

} // namespace engine
