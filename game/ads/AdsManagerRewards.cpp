// Network C's rewarded operations and their result handlers, and the seven reward flags of the
// purpose codes.

#include "game/ads/AdsManager.h"

#include "engine/ads/AdNetworks.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/level/GameStateManager.h"

namespace game
{

using engine::DebugLog;
using engine::ShowResult;

// Network B's close callback calls this with the purpose stored when the video opened, and only
// once the reward was earned. The flags are plain booleans, so raising one that is still up
// changes nothing. Code 5, for example, sets mainMenuReward and leaves the other six as they were.
void AdsManager::RaiseRewardFlag(int purpose)
{
    switch (purpose)
    {
    case GameplayCoinsPurpose:
        gameplayNativeReward = true;
        break;
    case SkipLevelPurpose:
        skipLevel = true;
        break;
    case DoubleRewardPurpose:
        doubleReward = true;
        break;
    case CharacterSelectionPurpose:
        characterSelectionReward = true;
        break;
    case MainMenuPurpose:
        mainMenuReward = true;
        break;
    case LevelSelectionPurpose:
        levelSelectionReward = true;
        break;
    case GunSelectionPurpose:
        gunSelectionReward = true;
        break;
    default:
        break; // no purpose (0) or an unknown code: nothing to pay
    }
}

// Clears the flags only: rewardPurposeA and rewardPurposeB keep their values, and a network B
// video still open can raise its flag again when it closes.
void AdsManager::LowerRewardFlags()
{
    mainMenuReward = false;
    levelSelectionReward = false;
    characterSelectionReward = false;
    gunSelectionReward = false;
    gameplayNativeReward = false;
    doubleReward = false;
    skipLevel = false;
}

// Common path of the seven rewarded operations, which differ only in the member pointer they pass.
// That pointer picks the handler: the main menu's operation passes AdCallbackhandlerForMainMenu,
// so a finished video ends in "YesMainMenuReward".
void AdsManager::ShowRewardedPlacementC(void (AdsManager::*handler)(ShowResult))
{
    engine::VideoPlacements* c = engine::AdNetworks::C();
    if (c == nullptr || !c->IsReady(RewardedPlacementC))
    {
        return; // not ready: no callback, no message
    }
    // The result can arrive after this object is gone, so the callback holds a Ref and looks it up
    // again when it runs; a dead one drops the result, where a captured `this` would dangle.
    engine::Ref<AdsManager> self = this;
    engine::ShowOptions options;
    options.resultCallback = [self, handler](ShowResult result)
    {
        if (AdsManager* ads = self.get())
        {
            (ads->*handler)(result);
        }
    };
    c->Show(RewardedPlacementC, std::move(options));
}

void AdsManager::ShowRewardedVideoCForGameplayCoins()
{
    ShowRewardedPlacementC(&AdsManager::AdCallbackhandlerForGameplayCoins);
}

void AdsManager::ShowRewardedVideoCForSkipLevel()
{
    ShowRewardedPlacementC(&AdsManager::AdCallbackhandlerForSkipLevel);
}

void AdsManager::ShowRewardedVideoCForDoubleReward()
{
    ShowRewardedPlacementC(&AdsManager::AdCallbackhandlerForDoubleReward);
}

void AdsManager::ShowRewardedVideoCForCharacterSelectCoins()
{
    ShowRewardedPlacementC(&AdsManager::AdCallbackhandlerForCharacterSelectCoins);
}

void AdsManager::ShowRewardedVideoCForMainMenu()
{
    ShowRewardedPlacementC(&AdsManager::AdCallbackhandlerForMainMenu);
}

void AdsManager::ShowRewardedVideoCForLevelSelection()
{
    ShowRewardedPlacementC(&AdsManager::AdCallbackhandlerForLevelSelection);
}

void AdsManager::ShowRewardedVideoCForGunSelectCoins()
{
    ShowRewardedPlacementC(&AdsManager::AdCallbackhandlerForGunSelectCoins);
}

// Passes no options, so none of the result handlers hears how this video ended. Readiness is not
// tested here either.
void AdsManager::ShowVideoC()
{
    if (engine::VideoPlacements* c = engine::AdNetworks::C())
    {
        c->Show();
    }
}

// The receiver is matched by operation name at run time, so a misspelt or renamed operation still
// compiles and shows up only as the log line below.
void AdsManager::CallLiveScreen(const char* operation)
{
    // The screen that asked may be gone by the time the video ends (a scene change): then the result is
    // dropped. Screens are found by the callback they offer, as the live one of the current scene.
    engine::Component* screen = nullptr;
    const engine::OperationInfo* call = nullptr;
    engine::Engine::Get().ForEachObject(
        [&](engine::GameObject& go)
        {
            // Returning here only moves on to the next object, so after a match this test passes
            // over the rest: the first match wins and the operation runs once.
            if (screen != nullptr || go.IsDestroyPending() || !go.activeInHierarchy())
            {
                return;
            }
            for (engine::Component* c : go.GetComponents<engine::Component>())
            {
                // A disabled component is skipped even on an active object, and the search goes on
                // with the next one.
                const engine::OperationInfo* op =
                    c->isActiveAndEnabled() ? c->Type().FindOperation(operation) : nullptr;
                if (op != nullptr)
                {
                    screen = c;
                    call = op;
                    return;
                }
            }
        });
    if (screen == nullptr)
    {
        DebugLog(std::string("no live screen for ") + operation + "; the video's result is dropped");
        return;
    }
    // Called after the walk has ended, so objects the operation creates or destroys do not change
    // the set while it is being visited. The operation gets no arguments.
    call->call(*screen, {});
}

void AdsManager::AdCallbackhandlerForGameplayCoins(ShowResult result)
{
    if (result == ShowResult::Finished)
    {
        DebugLog("Gameplay Coins Handler");
    }
}

// Goes straight to the level controller instead of searching for a screen. The controller is
// checked before the result, so without one a failure is dropped as well; any result other than
// Finished counts as failed.
void AdsManager::AdCallbackhandlerForDoubleReward(ShowResult result)
{
    GameStateManager* level = GameStateManager::instance.get();
    if (level == nullptr)
    {
        DebugLog("no level controller; the double-reward video's result is dropped");
        return;
    }
    if (result == ShowResult::Finished)
    {
        level->DoubleTheReward();
    }
    else
    {
        level->RewardedVideoFailed();
    }
}

void AdsManager::AdCallbackhandlerForSkipLevel(ShowResult result)
{
    GameStateManager* level = GameStateManager::instance.get();
    if (level == nullptr)
    {
        DebugLog("no level controller; the skip-level video's result is dropped");
        return;
    }
    if (result == ShowResult::Finished)
    {
        level->SkipTheLevel();
    }
    else
    {
        level->RewardedVideoFailed();
    }
}

// The screen is told either way: Finished calls its "Yes" operation, any other result its "No"
// one, so it can react to a video that was not watched through.
void AdsManager::AdCallbackhandlerForCharacterSelectCoins(ShowResult result)
{
    if (result == ShowResult::Finished)
    {
        CallLiveScreen("YesCharacterSelectionReward");
        DebugLog("Character Select Handler");
    }
    else
    {
        CallLiveScreen("NoCharacterSelectionReward");
    }
}

void AdsManager::AdCallbackhandlerForGunSelectCoins(ShowResult result)
{
    if (result == ShowResult::Finished)
    {
        CallLiveScreen("YesGunSelectionReward");
        DebugLog("Character Select Handler");
    }
    else
    {
        CallLiveScreen("NoGunSelectionReward");
    }
}

void AdsManager::AdCallbackhandlerForMainMenu(ShowResult result)
{
    if (result == ShowResult::Finished)
    {
        CallLiveScreen("YesMainMenuReward");
        DebugLog("Main Menu Handler");
    }
    else
    {
        CallLiveScreen("NoMainMenuReward");
    }
}

void AdsManager::AdCallbackhandlerForLevelSelection(ShowResult result)
{
    if (result == ShowResult::Finished)
    {
        CallLiveScreen("YesLevelSelectReward");
        DebugLog("Level Selection Handler");
    }
    else
    {
        CallLiveScreen("NoLevelSelectReward");
    }
}

} // namespace game
