#pragma once
// A rewarded video: the player watches it to the end to earn the reward, and may close it early for
// nothing. `rewarded` comes before `closed` when the video was watched through; an early close sends
// `closed` alone. Events run on the main loop.

#include "engine/ads/AdRequest.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine
{

struct AdReward
{
    double amount = 0.0;
    std::string type;
};

class RewardedVideoAd
{
public:
    struct Events
    {
        std::function<void()> loaded;
        std::function<void(const std::string& error)> failedToLoad;
        std::function<void()> opening;
        std::function<void()> started;
        std::function<void()> impression;
        std::function<void()> clicked;
        /// The video was watched through: the reward is earned.
        std::function<void(const AdReward& reward)> rewarded;
        /// The network's server answered on the reward (true: validated), or gave no answer (false).
        std::function<void(bool isValidated)> serverValidation;
        std::function<void()> closed;
        std::function<void()> leftApplication;
        /// Its screen went away without being closed; no reward.
        std::function<void()> screenDestroyed;
    };

    RewardedVideoAd() = default;
    virtual ~RewardedVideoAd() = default;
    RewardedVideoAd(const RewardedVideoAd&) = delete;
    RewardedVideoAd& operator=(const RewardedVideoAd&) = delete;

    Events events;

    /// Loads a video for `adUnitId`; a load while an earlier video is on screen prepares the next one.
    virtual void Load(const AdRequest& request, std::string_view adUnitId) = 0;
    [[nodiscard]] virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

} // namespace engine
