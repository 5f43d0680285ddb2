#pragma once
// What the UI of one frame asks the renderer to draw, as plain data in screen pixels (origin top-left,
// Y down), in back-to-front order. The UI layer produces these from the canvases of the active scenes;
// the render layer turns them into its UI pass, so neither layer depends on the other's internals.

#include "engine/core/DrawTypes.h"

#include <string>

#include <glm/vec4.hpp>

namespace engine
{

struct UiDrawCommand
{
    enum class Kind
    {
        Quad,   ///< a filled rect, optionally with a sprite; horizontal fill already applied to rect/uv
        Radial, ///< the part of rect swept by fill of a turn
        Text,   ///< a label laid out in rect
    };

    Kind kind = Kind::Quad;
    UIRect rect;
    glm::vec4 colour{1.0f};
    /// Name of a sprite image (content/sprites/NAME.png); empty draws a plain quad.
    std::string sprite;
    /// Texture coordinates of the sprite part shown (changes with a horizontal fill).
    UIRect uv{0.0f, 0.0f, 1.0f, 1.0f};

    // Radial fill.
    float fill = 1.0f;
    float originDegrees = 0.0f; ///< clockwise from 12 o'clock
    bool clockwise = true;

    // Text.
    std::string text;
    float fontSize = 24.0f; ///< pixels on screen, already scaled with the canvas
    TextOptions textOptions;
};

} // namespace engine
