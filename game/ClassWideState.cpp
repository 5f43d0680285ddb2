#include "game/ClassWideState.h"

#include "game/fighters/HealthSystem.h"
#include "game/fighters/InputManager.h"

namespace game
{

void ResetClassWideState()
{
    // One line per class with class-wide state, e.g. `GameStateManager::ResetClassWideState();`.
    HealthSystem::ResetClassWideState();
    InputManager::ResetClassWideState();
}

} // namespace game
