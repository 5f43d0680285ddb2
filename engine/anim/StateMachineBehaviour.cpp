/*
 * Keeps the list of state names a hook is attached to and answers whether a given name is on it.
 */
#include "engine/anim/StateMachineBehaviour.h"

#include <algorithm>

namespace engine
{

void StateMachineBehaviour::Reflect(TypeBuilder<StateMachineBehaviour>& t)
{
    t.Field("states", &StateMachineBehaviour::states);
}

bool StateMachineBehaviour::IsAttachedTo(std::string_view stateName) const
{
    // An exact, case-sensitive search; an empty list matches no state.
    return std::find(states.begin(), states.end(), stateName) != states.end();
}

void StateMachineBehaviour::AttachTo(std::string_view stateName)
{
    if (!IsAttachedTo(stateName))
    {
        states.emplace_back(stateName);
    }
}

INK_REGISTER_COMPONENT(StateMachineBehaviour)

} // namespace engine
