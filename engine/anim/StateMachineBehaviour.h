#pragma once
// A hook placed on states of the animation that plays on the same object: the Animator tells it when one of
// the states named in `states` is left, by a transition or by Play. Game components derive from it to end
// actions with the animation (the fighters' StateMachineFunctions); it is abstract, so content adds those.

#include "engine/core/TypeRegistry.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class Animator;

class StateMachineBehaviour : public Behaviour
{
    INK_COMPONENT(StateMachineBehaviour)
public:
    /// Names of the animator states this hook is attached to; a state it does not name never reaches it.
    std::vector<std::string> states;

    static void Reflect(TypeBuilder<StateMachineBehaviour>& t);

    [[nodiscard]] bool IsAttachedTo(std::string_view stateName) const;
    /// Attaches the hook to one more state (a no-op when it is attached already).
    void AttachTo(std::string_view stateName);

    /// Called during the animation step that follows the exit, before that step's clip events. The handler
    /// may change parameters, play states or destroy the object; delivery stops once the object is gone.
    virtual void OnStateExit(Animator& animator, std::string_view stateName) = 0;
};

} // namespace engine
