#pragma once
// Where a free enemy walks: the registry hands these out so that only a few enemies close in on the
// player at once while the others hang back.

#include "engine/core/FieldCodec.h"

#include <array>
#include <utility>

namespace game
{

/// The values are part of the content format (a tactic in a template is stored as its number).
enum class ENEMYTACTIC : int
{
    ENGAGE = 0,             ///< close in to attack range, never back away
    KEEPCLOSEDISTANCE = 1,  ///< hold the close distance, backing away inside its margin
    KEEPMEDIUMDISTANCE = 2, ///< hold the medium distance, backing away inside its margin
    KEEPFARDISTANCE = 3,    ///< hold the far distance, backing away inside its margin
    STANDSTILL = 4,         ///< stand idle
};

} // namespace game

/// Content files may name a tactic ("ENGAGE") as well as give its number.
template <> struct engine::EnumNames<game::ENEMYTACTIC>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, game::ENEMYTACTIC>, 5> names = {{
        {"ENGAGE", game::ENEMYTACTIC::ENGAGE},
        {"KEEPCLOSEDISTANCE", game::ENEMYTACTIC::KEEPCLOSEDISTANCE},
        {"KEEPMEDIUMDISTANCE", game::ENEMYTACTIC::KEEPMEDIUMDISTANCE},
        {"KEEPFARDISTANCE", game::ENEMYTACTIC::KEEPFARDISTANCE},
        {"STANDSTILL", game::ENEMYTACTIC::STANDSTILL},
    }};
};
