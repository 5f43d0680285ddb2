/*
 * Puts the static state of the listed game classes back to its starting values by calling each
 * class's own reset in turn.
 */
#include "game/ClassWideState.h"

#include "game/ads/AdsManager.h"
#include "game/ads/AnalyticsScript.h"
#include "game/enemies/EnemyActions.h"
#include "game/enemies/EnemyManager.h"
#include "game/enemies/ObjectPool.h"
#include "game/fighters/GlobalAudioPlayer.h"
#include "game/fighters/HealthSystem.h"
#include "game/fighters/InputManager.h"
#include "game/level/GameStateManager.h"
#include "game/level/LeveFailWaitRadial.h"
#include "game/level/SurvivalMode.h"

namespace game
{

// The list is kept by hand and nothing registers itself, so a class whose line is left out carries
// its static values from one test scene into the next. Scene objects are not touched here.
void ResetClassWideState()
{
    // One line per class with class-wide state, e.g. `GameStateManager::ResetClassWideState();`.
    HealthSystem::ResetClassWideState();
    InputManager::ResetClassWideState();
    GameStateManager::ResetClassWideState();
    AdsManager::ResetClassWideState();
    AnalyticsScript::ResetClassWideState();
    GlobalAudioPlayer::ResetClassWideState();
    EnemyManager::ResetClassWideState();
    EnemyActions::ResetClassWideState();
    ObjectPool::ResetClassWideState();
    SurvivalMode::ResetClassWideState();
    LeveFailWaitRadial::ResetClassWideState();
}

} // namespace game
