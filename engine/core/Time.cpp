/*
 * Holds one process-wide clock state, written through Current and read through static getters.
 * While inFixedStep is set, the game-time getters switch to the fixed-step values, so the same
 * caller code works in both phases.
 */
#include "engine/core/Time.h"

#include <cmath>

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
    // Narrowing costs precision: past 131072 seconds a float moves in steps of 1/64 s, so long-run
    // comparisons need timeAsDouble.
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
        // Zero stops game time; finite scales have no upper limit.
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

} // namespace engine
