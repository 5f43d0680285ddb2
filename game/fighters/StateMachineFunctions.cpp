/*
 * Sends the message by name when a state is left, so the name has to match the "Ready" operation
 * that UnitAnimator registers; with the flag off, leaving a state does nothing.
 */
#include "game/fighters/StateMachineFunctions.h"

#include "engine/anim/Animator.h"

namespace game
{

void StateMachineFunctions::Reflect(engine::TypeBuilder<StateMachineFunctions>& t)
{
    t.Base<engine::StateMachineBehaviour>().Field("NotifyAnimatorOnFinish",
                                                  &StateMachineFunctions::NotifyAnimatorOnFinish);
}

INK_REGISTER_COMPONENT(StateMachineFunctions)

void StateMachineFunctions::OnStateExit(engine::Animator& animator, std::string_view)
{
    if (NotifyAnimatorOnFinish)
    {
        animator.gameObject()->SendMessage("Ready");
    }
}

} // namespace game
