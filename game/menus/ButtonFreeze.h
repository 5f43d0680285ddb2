#pragma once
// Holds every button of the scene still for a showcase and gives each back exactly the interactable state it
// had, so a button a screen had switched off (a locked level, an owned item's buy button) stays off. Owned by
// the shop screen that runs the showcase.

#include "engine/core/Ref.h"

#include <utility>
#include <vector>

namespace engine
{
class Button;
}

namespace game
{

class ButtonFreeze
{
public:
    /// Remembers the state of every button of the scene, active or not, and makes them all not interactable.
    void FreezeAll();
    /// Gives every remembered button that still exists its state back; does nothing when nothing is frozen.
    void Restore();

private:
    std::vector<std::pair<engine::Ref<engine::Button>, bool>> frozen;
};

} // namespace game
