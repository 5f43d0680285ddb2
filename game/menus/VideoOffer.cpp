#include "game/menus/VideoOffer.h"

#include "engine/audio/AudioSource.h"
#include "game/menus/InfoDialoge.h"
#include "game/menus/TopBarScript.h"
#include "game/profile/PlayerPrefsManager.h"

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

void VideoOffer::GrantCoins(InfoDialoge* dialog, TopBarScript* bar)
{
    PlayerPrefsManager::SetCash(kRewardCoins);
    if (dialog != nullptr)
    {
        dialog->ShowInformation(kRewardMessage);
    }
    if (bar != nullptr)
    {
        bar->Initialization();
    }
}

void VideoOffer::SayNoVideo(InfoDialoge* dialog)
{
    if (dialog != nullptr)
    {
        dialog->ShowInformation(kNoVideoMessage);
    }
}

void VideoOffer::Click(engine::AudioSource* source)
{
    if (source != nullptr)
    {
        source->Play();
    }
}

} // namespace game
