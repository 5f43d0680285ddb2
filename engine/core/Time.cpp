/*
 * Holds the single clock state behind the static getters and answers time queries from it. The
 * engine advances that state through Current(). While inFixedStep is set, deltaTime, time and
 * timeAsDouble switch to the fixed-step values, so the same game code can run in either kind of
 * update. LocalTicksNow stands apart: it reads the system clock and leaves the state alone.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace engine
{
namespace
{
Time::State state;
}

Time::State& Time::Current()
{
    return state;
}

void Time::Reset()
{
    state = State{};
}

float Time::deltaTime()
{
    return state.inFixedStep ? kFixedDeltaTime : state.deltaTime;
}

float Time::unscaledDeltaTime()
{
    return state.unscaledDeltaTime;
}

float Time::time()
{
    return static_cast<float>(state.inFixedStep ? state.fixedTime : state.time);
}

double Time::timeAsDouble()
{
    return state.inFixedStep ? state.fixedTime : state.time;
}

float Time::unscaledTime()
{
    return static_cast<float>(state.unscaledTime);
}

float Time::fixedTime()
{
    return static_cast<float>(state.fixedTime);
}

float Time::realtimeSinceStartup()
{
    return static_cast<float>(state.realtime);
}

double Time::realtimeAsDouble()
{
    return state.realtime;
}

float Time::timeScale()
{
    return state.timeScale;
}

void Time::SetTimeScale(float scale)
{
    // A negative or non-finite scale would run time backwards or poison every clock.
    if (!std::isfinite(scale) || scale < 0.0f)
    {
        // Both cases freeze game time; the finite test is needed because NaN < 0 is false.
        scale = 0.0f;
    }
    state.timeScale = scale;
}

std::uint64_t Time::frameCount()
{
    return state.frameCount;
}

bool Time::inFixedTimeStep()
{
    return state.inFixedStep;
}

std::uint64_t Time::LocalTicksNow()
{
    constexpr std::uint64_t kTicksPerSecond = 10'000'000;              // 100 ns ticks
    constexpr std::uint64_t kTicksTo1970 = 621'355'968'000'000'000ULL; // 0001-01-01 to 1970-01-01
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The local clock's offset from UTC: the broken-down local time read back as if it were UTC.
    const long long offset = static_cast<long long>(timegm(&local)) - static_cast<long long>(seconds);
    // Nanoseconds divided by 100 are ticks. Two hours ahead of UTC, offset is 7200 s and adds
    // 72,000,000,000 ticks. Starting from now rather than seconds keeps the fraction of a second.
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100 +
                            offset * static_cast<long long>(kTicksPerSecond);
    // A local time before 1970 counts as 1970 exactly.
    return kTicksTo1970 + static_cast<std::uint64_t>(std::max(sinceEpoch, 0LL));
}

} // namespace engine
