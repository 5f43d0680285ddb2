#pragma once
// What a widget's pointer hooks receive. Positions are in UI space: screen pixels with the origin at the
// bottom-left corner and Y up, the same frame RectTransform works in, so "up on the screen" is +y for
// drags and anchored positions alike (the platform's top-left samples are flipped on the way in).

#include "engine/core/Math.h"

namespace engine
{

struct PointerEventData
{
    enum class InputButton
    {
        Left,
        Right,
        Middle
    };

    int pointerId = 0;           ///< -1 the mouse, 0.. a finger
    Vector2 position{0.0f};      ///< where the pointer is now
    Vector2 delta{0.0f};         ///< movement since the previous sample of this pointer
    Vector2 pressPosition{0.0f}; ///< where it went down
    InputButton button = InputButton::Left;
    bool dragging = false; ///< moved past the drag threshold since it went down
};

} // namespace engine
