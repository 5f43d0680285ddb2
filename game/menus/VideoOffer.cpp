#include "game/menus/VideoOffer.h"

namespace game
{

bool VideoOffer::Show(int purpose, void (AdsManager::*showC)())
{
    AdsManager* ads = AdsManager::instance.get();
    if (ads == nullptr)
    {
        return false;
    }
    if (ads->IsRewardedVideoAvailableB())
    {
        ads->ShowRewardedVideoB(purpose);
        return true;
    }
    if (ads->IsRewardedVideoReadyC())
    {
        (ads->*showC)();
        return true;
    }
    if (ads->IsRewardedVideoReadyA())
    {
        ads->ShowRewardedVideoA(purpose);
        return true;
    }
    return false;
}

bool VideoOffer::TakeFlag(bool AdsManager::*flag)
{
    AdsManager* ads = AdsManager::instance.get();
    if (ads == nullptr || !(ads->*flag))
    {
        return false;
    }
    ads->*flag = false;
    return true;
}

} // namespace game
