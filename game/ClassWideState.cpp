#include "game/ClassWideState.h"

namespace game
{

void ResetClassWideState()
{
    // One line per class with class-wide state, e.g. `GameStateManager::ResetClassWideState();`.
}

} // namespace game
