#pragma once
// How a carried weapon wears out: every swing spends a use, or only the swings that hit something.

#include "engine/core/FieldCodec.h"

#include <array>
#include <utility>

namespace game
{

/// The values are part of the content format (weapon records store them as these numbers).
enum class DEGENERATETYPE : int
{
    DEGENERATEONUSE = 0,
    DEGENERATEONHIT = 1,
};

} // namespace game

/// Content files may name the wear rule ("DEGENERATEONHIT") as well as give its number.
template <> struct engine::EnumNames<game::DEGENERATETYPE>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, game::DEGENERATETYPE>, 2> names = {{
        {"DEGENERATEONUSE", game::DEGENERATETYPE::DEGENERATEONUSE},
        {"DEGENERATEONHIT", game::DEGENERATETYPE::DEGENERATEONHIT},
    }};
};
