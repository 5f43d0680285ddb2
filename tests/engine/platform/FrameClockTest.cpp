#include "engine/platform/FrameClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine
{
namespace
{

struct Tick
{
    double now;
    bool isFocused;
    bool isMinimised;
    float expectedDelta;
};

TEST(FrameClock, GameClockStandsStillWhileUnfocusedOrMinimised)
{
    const std::vector<Tick> ticks = {
        {10.00, true, false, 0.0f},                               // the first frame has nothing to measure from
        {10.02, true, false, 0.02f}, {10.04, false, false, 0.0f}, // focus lost
        {15.00, false, false, 0.0f}, {15.10, false, true, 0.0f},  // minimised as well
        {60.00, true, true, 0.0f},                                // focus back but still minimised
        {90.00, true, false, 0.0f}, // restored: the pause is not handed over as one long frame
        {90.03, true, false, 0.03f}, {90.03, true, false, 0.0f},
        {90.02, true, false, 0.0f}, // a clock that steps back never gives a negative delta
    };
    FrameClock clock;
    for (const Tick& t : ticks)
    {
        clock.SetFocused(t.isFocused);
        clock.SetMinimised(t.isMinimised);
        EXPECT_EQ(clock.IsPaused(), !t.isFocused || t.isMinimised);
        EXPECT_NEAR(clock.Tick(t.now), t.expectedDelta, 1e-6f) << "at " << t.now;
    }
}

TEST(FrameClock, CapPacesFramesAndIdlesSlowlyWhilePaused)
{
    FrameClock uncapped;
    uncapped.Tick(1.0);
    EXPECT_EQ(uncapped.WaitBeforeNextFrame(1.0), 0.0) << "the display's sync paces an uncapped loop";

    FrameClock capped(20);
    capped.Tick(1.0);
    EXPECT_NEAR(capped.WaitBeforeNextFrame(1.01), 0.04, 1e-9);
    capped.Tick(1.05);
    EXPECT_NEAR(capped.WaitBeforeNextFrame(1.06), 0.04, 1e-9) << "deadlines advance by whole periods";
    capped.Tick(2.0);
    EXPECT_NEAR(capped.WaitBeforeNextFrame(2.0), 0.05, 1e-9) << "a late frame restarts the schedule";

    capped.SetFocused(false);
    capped.Tick(3.0);
    EXPECT_NEAR(capped.WaitBeforeNextFrame(3.0), FrameClock::kPausedFrameInterval, 1e-9);
    uncapped.SetMinimised(true);
    uncapped.Tick(3.0);
    EXPECT_NEAR(uncapped.WaitBeforeNextFrame(3.0), FrameClock::kPausedFrameInterval, 1e-9);
}

} // namespace
} // namespace engine
