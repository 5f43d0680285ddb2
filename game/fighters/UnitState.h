#pragma once
// The state vocabulary every fighter shares: UNITSTATE, whose values are fixed because behaviours are
// gated by lists built from them, and UnitState, the player's fighter's single state holder, which the
// movement and combat components read and write directly.

#include "engine/core/TypeRegistry.h"

#include <array>
#include <utility>

namespace game
{

/// The values are part of the content format (state lists in scene files are stored as these numbers).
enum class UNITSTATE : int
{
    IDLE = 0,
    WALK = 1,
    RUN = 2,
    JUMPING = 3,
    LAND = 4,
    JUMPKICK = 5,
    PUNCH = 6,
    KICK = 7,
    ATTACK = 8,
    DEFEND = 9,
    HIT = 10,
    DEATH = 11,
    THROW = 12,
    PICKUPITEM = 13,
    KNOCKDOWN = 14,
    KNOCKDOWNGROUNDED = 15,
    GROUNDPUNCH = 16,
    GROUNDKICK = 17,
    GROUNDHIT = 18,
    STANDUP = 19,
    USEWEAPON = 20,
};

class UnitState : public engine::Behaviour
{
    INK_COMPONENT(UnitState)
public:
    UNITSTATE currentState = UNITSTATE::IDLE;

    void SetState(UNITSTATE state);

    static void Reflect(engine::TypeBuilder<UnitState>& t);
};

} // namespace game

/// Content files may name a state ("KNOCKDOWN") as well as give its number.
namespace engine
{
template <> struct EnumNames<game::UNITSTATE>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, game::UNITSTATE>, 21> names = {{
        {"IDLE", game::UNITSTATE::IDLE},
        {"WALK", game::UNITSTATE::WALK},
        {"RUN", game::UNITSTATE::RUN},
        {"JUMPING", game::UNITSTATE::JUMPING},
        {"LAND", game::UNITSTATE::LAND},
        {"JUMPKICK", game::UNITSTATE::JUMPKICK},
        {"PUNCH", game::UNITSTATE::PUNCH},
        {"KICK", game::UNITSTATE::KICK},
        {"ATTACK", game::UNITSTATE::ATTACK},
        {"DEFEND", game::UNITSTATE::DEFEND},
        {"HIT", game::UNITSTATE::HIT},
        {"DEATH", game::UNITSTATE::DEATH},
        {"THROW", game::UNITSTATE::THROW},
        {"PICKUPITEM", game::UNITSTATE::PICKUPITEM},
        {"KNOCKDOWN", game::UNITSTATE::KNOCKDOWN},
        {"KNOCKDOWNGROUNDED", game::UNITSTATE::KNOCKDOWNGROUNDED},
        {"GROUNDPUNCH", game::UNITSTATE::GROUNDPUNCH},
        {"GROUNDKICK", game::UNITSTATE::GROUNDKICK},
        {"GROUNDHIT", game::UNITSTATE::GROUNDHIT},
        {"STANDUP", game::UNITSTATE::STANDUP},
        {"USEWEAPON", game::UNITSTATE::USEWEAPON},
    }};
};
} // namespace engine
