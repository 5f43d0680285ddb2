/*
 * Starts a rewarded video and, as a separate step, pays for it. Show only reports that a network
 * was asked to play; the coins come later, once TakeFlag finds a raised flag on the ads facade and
 * the screen calls GrantCoins. No state is kept here between the two steps.
 */
#include "game/menus/VideoOffer.h"

#include "engine/audio/AudioSource.h"
#include "engine/prefs/PrefsBatch.h"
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
    // Network C is tested on the placement it will show, so an offer it cannot play falls through to A.
    if (ads->IsRewardedPlacementReadyC())
    {
        (ads->*showC)();
        // This network gets no purpose code, so the caller must pass the showC that belongs to its
        // own screen.
        return true;
    }
    if (ads->IsRewardedVideoReadyA())
    {
        ads->ShowRewardedVideoA(purpose);
        return true;
    }
    return false;
}

void VideoOffer::PayRewardCoins()
{
    engine::PrefsBatch reward;
    // SetCash adds: a balance of 120 becomes 170.
    PlayerPrefsManager::SetCash(kRewardCoins);
}

bool VideoOffer::TakeFlag(bool AdsManager::*flag)
{
    AdsManager* ads = AdsManager::instance.get();
    if (ads == nullptr || !(ads->*flag))
    {
        return false;
    }
    // Lowered before returning, so one raised flag pays once even if polled every frame.
    ads->*flag = false;
    return true;
}

void VideoOffer::GrantCoins(InfoDialoge* dialog, TopBarScript* bar)
{
    // Paid before the bar is refreshed, so the redraw comes after the new balance is stored.
    PayRewardCoins();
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
