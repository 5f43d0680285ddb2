#pragma once
// How far an enemy's target is, in the classes the enemy decides by: in reach of an attack, close,
// medium or far. Refreshed by the enemy every frame.

#include "engine/core/FieldCodec.h"

#include <array>
#include <utility>

namespace game
{

/// The values are part of the content format.
enum class RANGE : int
{
    ATTACKRANGE = 0,
    CLOSERANGE = 1,
    MIDRANGE = 2,
    FARRANGE = 3,
};

} // namespace game

/// Content files may name a range ("FARRANGE") as well as give its number.
template <> struct engine::EnumNames<game::RANGE>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, game::RANGE>, 4> names = {{
        {"ATTACKRANGE", game::RANGE::ATTACKRANGE},
        {"CLOSERANGE", game::RANGE::CLOSERANGE},
        {"MIDRANGE", game::RANGE::MIDRANGE},
        {"FARRANGE", game::RANGE::FARRANGE},
    }};
};
