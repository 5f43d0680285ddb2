#pragma once
// Facings and stick directions of every fighter. The game's x axis grows toward the left of the screen,
// so a facing value is also the sign of the world x direction the fighter attacks toward: Left = +x,
// Right = -x. Only Left and Right are used as facings.

#include "engine/core/FieldCodec.h"

#include <array>
#include <utility>

namespace game
{

/// The values are part of the content format (facings in templates are stored as these numbers).
enum class DIRECTION : int
{
    Right = -1,
    Left = 1,
    Up = 2,
    Down = -2,
};

/// The facing as the sign of world x (Left 1, Right -1; Up and Down give their own values).
[[nodiscard]] constexpr float DirectionSign(DIRECTION d)
{
    return static_cast<float>(static_cast<int>(d));
}

/// True for the two values that are facings.
[[nodiscard]] constexpr bool IsFacing(DIRECTION d)
{
    return d == DIRECTION::Left || d == DIRECTION::Right;
}

} // namespace game

/// Content files may name a direction ("Left") as well as give its number.
template <> struct engine::EnumNames<game::DIRECTION>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, game::DIRECTION>, 4> names = {{
        {"Right", game::DIRECTION::Right},
        {"Left", game::DIRECTION::Left},
        {"Up", game::DIRECTION::Up},
        {"Down", game::DIRECTION::Down},
    }};
};
