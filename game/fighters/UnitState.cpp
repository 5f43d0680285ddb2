/*
 * Stores whatever state it is given, checking no transition, and exposes field and setter by name.
 */
#include "game/fighters/UnitState.h"

namespace game
{

void UnitState::SetState(UNITSTATE state)
{
    currentState = state;
}

void UnitState::Reflect(engine::TypeBuilder<UnitState>& t)
{
    t.Field("currentState", &UnitState::currentState).Operation("SetState", &UnitState::SetState);
}

INK_REGISTER_COMPONENT(UnitState)

} // namespace game
