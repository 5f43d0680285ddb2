#pragma once
// A hook on states of a fighter's animation: when the animation leaves one of its states and
// NotifyAnimatorOnFinish is set, the animator's object gets the named message "Ready", which reaches the
// UnitAnimator and through it the behaviour, so an action can end with its animation.

#include "engine/anim/StateMachineBehaviour.h"

namespace game
{

class StateMachineFunctions : public engine::StateMachineBehaviour
{
    INK_COMPONENT(StateMachineFunctions)
public:
    bool NotifyAnimatorOnFinish = false;

    static void Reflect(engine::TypeBuilder<StateMachineFunctions>& t);

    void OnStateExit(engine::Animator& animator, std::string_view stateName) override;
};

} // namespace game
