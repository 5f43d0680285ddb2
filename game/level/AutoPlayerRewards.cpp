// The scripted player's part after a won level: with ads in the run it watches the double-reward video
// through, the way a person does (the offer, Watch, the video's close button once its countdown is over),
// and notes the cash line before and after.

#include "game/level/AutoPlayer.h"

#include "engine/ads/AdNetworks.h"
#include "engine/ads/LocalAdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AnalyticsScript.h"

namespace game
{
namespace
{
constexpr const char* kDoubleRewardButton = "LevelScreens/LevelCompletedScreen/Card/DoubleRewardButton";
constexpr const char* kWatchButton = "LevelScreens/DoubleRewardOffer/Card/Buttons/Watch";
constexpr const char* kCashText = "LevelScreens/LevelCompletedScreen/Card/CashText";
constexpr const char* kInfoMessage = "LevelScreens/InfoDialog/Panel/Card/Message";
constexpr const char* kInfoOk = "LevelScreens/InfoDialog/Panel/Card/OkButton";
constexpr const char* kAdCloseButton = "AdPanel/CloseButton";
constexpr float kVideoWaitSeconds = 8.0f; ///< real seconds to wait for a video to be ready, or a step to show
constexpr float kVideoPictureAt = 1.0f;   ///< real seconds into the video for its picture
constexpr float kLongestVideoSeconds = 120.0f;

// A missing object and an object without a Text both give an empty string, so callers can compare
// lines without checking for null first.
std::string TextAt(const char* path)
{
    engine::GameObject* go = engine::FindGameObject(path);
    const auto* text = go != nullptr ? go->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->text : std::string();
}

bool HasAdNetworks()
{
    return engine::AdNetworks::A() != nullptr || engine::AdNetworks::B() != nullptr ||
           engine::AdNetworks::C() != nullptr;
}

bool IsVideoReady(const AdsManager& ads)
{
    return ads.IsRewardedVideoAvailableB() || ads.IsRewardedPlacementReadyC() || ads.IsRewardedVideoReadyA();
}
} // namespace

// With no ad network in the run nothing is created. Each service is made only while its instance
// is still unset, so a manager that the start-up scene already made is kept.
void AutoPlayer::PrepareRunServices()
{
    if (!HasAdNetworks())
    {
        return;
    }
    // The template is instantiated only when there is no manager yet. A missing template costs a
    // warning, not the run: StepDoubleReward later finds no manager and returns false at once.
    if (!AdsManager::instance && engine->InstantiateTemplate("AdsManager") == nullptr)
    {
        engine::Log::Warning("autoplay", "no AdsManager template: the level plays without ads");
    }
    if (!AnalyticsScript::instance)
    {
        engine->CreateGameObject("Analytics")->AddComponent<AnalyticsScript>();
    }
}

// A state machine advanced by at most one step a call: true asks to be called again, false ends
// the watch. Each step has its own time limit counted from rewardStepSince, so a video or panel
// that never shows cannot hold up the end of the run.
bool AutoPlayer::StepDoubleReward()
{
    AdsManager* ads = AdsManager::instance.get();
    engine::LocalAdService* service = engine::LocalAdService::Current();
    const float now = engine::Time::realtimeSinceStartup();
    if (ads == nullptr || service == nullptr)
    {
        return false;
    }
    if (now < waitUntil)
    {
        return true;
    }
    // Taken before next() can move rewardStepSince, so it is the age of the step this call started
    // in.
    const float inStep = now - rewardStepSince;
    const auto next = [&](RewardStep step)
    {
        rewardStep = step;
        rewardStepSince = now;
    };
    switch (rewardStep)
    {
    case RewardStep::Start:
        if (!IsVideoReady(*ads) || engine::FindGameObject(kDoubleRewardButton) == nullptr)
        {
            // Zero means the step has not been timed yet, and inStep is then the whole real time
            // so far. At now = 95 it is 95, over the 8 second limit, so the second half of the
            // return keeps this first call waiting; at 96 inStep is 1, and the wait ends at 103.
            if (rewardStepSince == 0.0f)
            {
                rewardStepSince = now;
            }
            return inStep < kVideoWaitSeconds || rewardStepSince == now;
        }
        report.wasDoubleRewardOffered = true;
        // Read before the tap, since the Closing step recognises the reward by this line changing.
        report.cashLineAtResult = TextAt(kCashText);
        TapPath(kDoubleRewardButton);
        next(RewardStep::Offer);
        return true;
    case RewardStep::Offer:
        if (TapPath(kWatchButton))
        {
            next(RewardStep::Watching);
            return true;
        }
        return inStep < kVideoWaitSeconds;
    case RewardStep::Watching:
        // Covers the gap between pressing Watch and the video appearing, counted from that press.
        if (!service->IsAdOnScreen())
        {
            return inStep < kVideoWaitSeconds;
        }
        if (!hasVideoPicture && inStep >= kVideoPictureAt)
        {
            hasVideoPicture = true;
            RequestPicture("video");
            return true;
        }
        // The button's appearance is the sign that the video may be closed. The tap itself is left
        // to the Closing step.
        if (engine::FindGameObject(kAdCloseButton) != nullptr)
        {
            RequestPicture("close");
            // The picture is taken after this frame is drawn; the tap lands on the next one.
            waitUntil = now + 0.1f;
            next(RewardStep::Closing);
            return true;
        }
        return inStep < kLongestVideoSeconds;
    case RewardStep::Closing:
        // The tap is repeated on later calls until the advert has left the screen.
        if (service->IsAdOnScreen())
        {
            TapPath(kAdCloseButton);
            return inStep < kVideoWaitSeconds;
        }
        // The reward counts only once the cash line differs from the one noted at the start. If it
        // stays the same for 8 seconds the watch ends with wasVideoWatched still false.
        if (TextAt(kCashText) == report.cashLineAtResult)
        {
            return inStep < kVideoWaitSeconds;
        }
        report.wasVideoWatched = true;
        report.cashLineAfterVideo = TextAt(kCashText);
        report.dialogAfterVideo = TextAt(kInfoMessage);
        RequestPicture("doubled");
        next(RewardStep::Dismiss);
        return true;
    case RewardStep::Dismiss:
        // The result is ignored on purpose: with no dialog up there is nothing to close, and the
        // step is finished either way.
        TapPath(kInfoOk);
        next(RewardStep::Done);
        return true;
    case RewardStep::Done:
        break;
    }
    return false;
}

} // namespace game
