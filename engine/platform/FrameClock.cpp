#include "engine/platform/FrameClock.h"

#include <algorithm>

namespace engine
{

FrameClock::FrameClock(std::optional<int> fpsCap)
{
    if (fpsCap && *fpsCap > 0)
    {
        framePeriod = 1.0 / *fpsCap;
    }
}

float FrameClock::Tick(double nowSeconds)
{
    if (IsPaused())
    {
        // Forgetting the last tick makes the frame after the pause start from zero.
        lastTick.reset();
        nextFrameStart = nowSeconds + kPausedFrameInterval;
        return 0.0f;
    }
    const double delta = lastTick ? std::max(0.0, nowSeconds - *lastTick) : 0.0;
    lastTick = nowSeconds;
    if (framePeriod)
    {
        // Deadlines advance by whole periods so the average rate holds; a frame that ran more than a period
        // late restarts the schedule instead of rushing to catch up.
        nextFrameStart = nextFrameStart + *framePeriod;
        if (nextFrameStart < nowSeconds)
        {
            nextFrameStart = nowSeconds + *framePeriod;
        }
    }
    return static_cast<float>(delta);
}

double FrameClock::WaitBeforeNextFrame(double nowSeconds) const
{
    if (!IsPaused() && !framePeriod)
    {
        return 0.0;
    }
    return std::max(0.0, nextFrameStart - nowSeconds);
}

} // namespace engine
