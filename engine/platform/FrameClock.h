#pragma once
// Decides how much real time each windowed frame hands to the engine, and when the next frame may start.
// The game clock stands still while the window is minimised or has lost focus: those frames get a zero
// delta, and the first frame after the pause is measured from the resume, so a long pause never arrives as
// one big step. Owned by App; times are seconds of a monotonic clock the caller reads.

#include <optional>

namespace engine
{

class FrameClock
{
public:
    /// `fpsCap`: frames per second to pace to; unset leaves pacing to the display's vertical sync.
    explicit FrameClock(std::optional<int> fpsCap = std::nullopt);

    void SetFocused(bool isOn) { isFocused = isOn; }
    void SetMinimised(bool isOn) { isMinimised = isOn; }
    [[nodiscard]] bool IsFocused() const { return isFocused; }
    [[nodiscard]] bool IsMinimised() const { return isMinimised; }
    [[nodiscard]] bool IsPaused() const { return !isFocused || isMinimised; }

    /// Called once per frame, at its start: the real seconds this frame covers (0 while paused and on the
    /// first frame).
    float Tick(double nowSeconds);
    /// Seconds the loop should wait before starting the next frame: what is left of the frame period under
    /// a cap, a fixed idle interval while paused, otherwise 0.
    [[nodiscard]] double WaitBeforeNextFrame(double nowSeconds) const;

    /// While paused the window is still redrawn, slowly, so it does not show garbage when uncovered.
    static constexpr double kPausedFrameInterval = 0.1; // seconds

private:
    std::optional<double> framePeriod;
    std::optional<double> lastTick;
    double nextFrameStart = 0.0;
    bool isFocused = true;
    bool isMinimised = false;
};

} // namespace engine
