/*
 * Defines the ad facade's static state with its reset, and exposes the reward flags to the loader
 * by name.
 */
#include "game/ads/AdsManager.h"

namespace game
{

engine::Ref<AdsManager> AdsManager::instance;
bool AdsManager::adsSuppressed = false;

void AdsManager::ResetClassWideState()
{
    // Only the reference is dropped and no object is destroyed here; the reward flags belong to
    // the instance and keep their values.
    instance.reset();
    adsSuppressed = false;
}

void AdsManager::Reflect(engine::TypeBuilder<AdsManager>& t)
{
    t.Field("mainMenuReward", &AdsManager::mainMenuReward)
        .Field("levelSelectionReward", &AdsManager::levelSelectionReward)
        .Field("characterSelectionReward", &AdsManager::characterSelectionReward)
        .Field("gunSelectionReward", &AdsManager::gunSelectionReward)
        .Field("gameplayNativeReward", &AdsManager::gameplayNativeReward)
        .Field("doubleReward", &AdsManager::doubleReward)
        .Field("skipLevel", &AdsManager::skipLevel);
}

INK_REGISTER_COMPONENT(AdsManager)

} // namespace game
