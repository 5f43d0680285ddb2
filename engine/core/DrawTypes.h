#pragma once
// Plain value types that the UI and the renderer both speak: texture handles, screen rectangles and text
// layout. They live in the core so the UI builds its draw commands without depending on the renderer.

#include <cstdint>

namespace engine
{

/// A texture made by Renderer::CreateTexture; 0 means "no texture".
using TextureId = std::uint32_t;
inline constexpr TextureId kNoTexture = 0;

/// A rectangle in screen pixels, origin at the top-left corner, Y down.
struct UIRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

enum class FontWeight
{
    Regular,
    Bold,
};

enum class HorizontalAlign
{
    Left,
    Center,
    Right,
};

enum class VerticalAlign
{
    Top,
    Middle,
    Bottom,
};

struct TextOptions
{
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    FontWeight weight = FontWeight::Regular;
    bool wrap = true; ///< break lines at the box width (a box of width 0 never wraps)
};

} // namespace engine
