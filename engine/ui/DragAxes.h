#pragma once
// The drag axes of the touch-input layer, for cameras that a player turns by dragging: "Mouse X" and
// "Mouse Y" follow a mouse drag or a one-finger drag that began on no widget, "Mouse ScrollWheel" the
// mouse wheel and a two-finger pinch (spreading the fingers reads positive, like the wheel turned away).
// Values are per frame: the UI collects the frame's samples and publishes them at the end of its input
// stage, so every component reads the same values during that frame.

#include "engine/core/Math.h"

#include <string_view>

namespace engine
{

class DragAxes
{
public:
    DragAxes() = delete;

    /// Axis units per screen pixel of drag, measured on the 720-pixel-high reference screen.
    static constexpr float kDragPerPixel = 0.02f;
    /// Scroll units per wheel notch.
    static constexpr float kScrollPerNotch = 0.1f;
    /// Scroll units per reference pixel the two fingers move apart.
    static constexpr float kScrollPerPinchPixel = 0.005f;

    /// This frame's value of "Mouse X", "Mouse Y" or "Mouse ScrollWheel"; 0 for any other name.
    [[nodiscard]] static float GetAxis(std::string_view name);

    /// A drag step in the UI's pixel space (Y up).
    static void AddDrag(const Vector2& deltaPixels);
    static void AddScroll(float notches);
    /// The change, in screen pixels, of the distance between two dragging fingers.
    static void AddPinch(float spreadChangePixels);
    /// Makes what was added since the last call this frame's values (the UI's input stage calls it).
    static void PublishFrame();
    /// All zero (tests, engine start).
    static void Reset();
};

} // namespace engine
