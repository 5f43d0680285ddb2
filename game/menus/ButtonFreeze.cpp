/*
 * Records each button's interactable flag before clearing it, then writes the flags back through
 * references that may have emptied in the meantime.
 */
#include "game/menus/ButtonFreeze.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

namespace game
{

void ButtonFreeze::FreezeAll()
{
    frozen.clear();
    for (engine::Button* button : engine::FindObjectsOfType<engine::Button>(true))
    {
        frozen.emplace_back(button, button->interactable);
        button->interactable = false;
    }
}

void ButtonFreeze::Restore()
{
    for (auto& [button, wasInteractable] : frozen)
    {
        if (engine::Button* b = button.get())
        {
            b->interactable = wasInteractable;
        }
    }
    // Emptied so that a second Restore cannot overwrite states set since.
    frozen.clear();
}

} // namespace game
