#pragma once
// Facts about the display the game draws to: its size in pixels and density, and how long the device may
// idle before the screen sleeps. The platform layer keeps the size current (window resize, phone rotation);
// the UI scales its canvases from it. Headless runs keep the 1280x720 default.

namespace engine
{

class Screen
{
public:
    static constexpr int kDefaultWidth = 1280; ///< pixels
    static constexpr int kDefaultHeight = 720; ///< pixels
    static constexpr float kDefaultDpi = 96.0f;
    /// sleepTimeout value that keeps the screen awake for as long as the game runs.
    static constexpr int kNeverSleep = -1;
    /// sleepTimeout value that leaves the device's own setting in force.
    static constexpr int kSystemSetting = -2;

    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    [[nodiscard]] static float dpi();
    /// Called by the platform layer on start-up and every resize; sizes below 1 pixel are taken as 1.
    static void SetSize(int widthPixels, int heightPixels);
    static void SetDpi(float dotsPerInch);

    /// Seconds of idling before the screen may sleep, or kNeverSleep / kSystemSetting. The game stores it here;
    /// the platform layer reads it and keeps the display awake accordingly.
    [[nodiscard]] static int sleepTimeout();
    static void SetSleepTimeout(int value);

    /// Pixels along the top edge that something drawn over the game holds (a banner advert, a phone's notch),
    /// which canvases that keep clear of it lay themselves out below. 0 when nothing holds it.
    [[nodiscard]] static float topInset();
    static void SetTopInset(float pixels);

    /// Back to the defaults (tests).
    static void Reset();
};

} // namespace engine
