#pragma once
// What the platform layer hands the UI: raw pointer samples (mouse is pointerId -1, fingers their index)
// and keys for a focused text field. UiSystem queues them and routes them to widgets at the start of the
// next frame.

#include <glm/vec2.hpp>

namespace engine
{

struct PointerInput
{
    enum class Phase
    {
        Down,
        Move,
        Up
    };
    int pointerId = 0;
    Phase phase = Phase::Down;
    glm::vec2 position{0.0f}; /* screen pixels, origin top-left, Y down */
};

/// Editing keys for the focused text field; typed characters arrive as UTF-8 through QueueText.
enum class UiKey
{
    Backspace,
    Enter,
    Escape
};

/// Moves of the menus' keyboard and gamepad focus: step to the nearest widget in a direction, press the
/// focused widget, or go back (the front panel's back button).
enum class UiNav
{
    Up,
    Down,
    Left,
    Right,
    Submit,
    Back
};

} // namespace engine
