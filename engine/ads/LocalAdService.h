#pragma once
// The desktop's stand-in for the three ad networks' libraries: it owns the local networks A, B and C,
// answers their loads after the configured delay (filled or failed, as the fill rate, drawn from the
// seeded engine random, or the command line's override says), and puts one full-screen ad at a time on
// the AdPanel. It runs on real time, ticked by AdSystem every frame, so ads play on while the game's
// time is stopped or slowed. Whoever creates it (the app, a test) owns it and calls Use.

#include "engine/ads/AdsConfig.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

class AdPanel;
class LocalAdNetwork;
class LocalVideoPlacements;

/// What a full-screen ad asks of the panel. The callbacks run in the service's step.
struct FullScreenShow
{
    std::string caption;
    bool isRewarded = false;
    float seconds = 0.0f; ///< countdown in real seconds
    std::function<void()> opened;
    /// Rewarded videos only: the countdown ran out, the reward is earned.
    std::function<void()> earned;
    std::function<void()> clicked;
    /// The player closed it; `wasWatched` is false for a rewarded video closed before its end.
    std::function<void(bool wasWatched)> closed;
    /// Its screen went away without a close.
    std::function<void()> destroyed;
    /// Keeps the ad object alive while it is on screen, even when its holder lets it go.
    std::shared_ptr<const void> keepAlive;
};

class LocalAdService
{
public:
    explicit LocalAdService(AdsConfig config);
    ~LocalAdService();
    LocalAdService(const LocalAdService&) = delete;
    LocalAdService& operator=(const LocalAdService&) = delete;

    /// Puts these networks and their settings in use (AdNetworks) and has AdSystem tick this service.
    void Use();
    /// The service in use, or null.
    [[nodiscard]] static LocalAdService* Current();

    [[nodiscard]] LocalAdNetwork& NetworkA() { return *networkA; }
    [[nodiscard]] LocalAdNetwork& NetworkB() { return *networkB; }
    [[nodiscard]] LocalVideoPlacements& NetworkC() { return *networkC; }
    [[nodiscard]] const AdsConfig& Config() const { return config; }
    /// Changes every later load's outcome (tests, the command line).
    void SetFill(AdFill fill) { config.fill = fill; }

    /// Advances real time: answers due loads, counts down the panel, acts on its presses.
    void Tick(float realDelta);

    /// Answers after the network's load delay: `done` hears nullopt when filled, else the error text.
    void ScheduleLoad(const AdNetworkSettings& settings, std::function<void(std::optional<std::string>)> done);
    /// Puts the ad on screen; false (and nothing shown) while another ad is on screen.
    bool ShowFullScreen(FullScreenShow show);
    /// Runs `event` at the next step, in order with the others.
    void Post(std::function<void()> event);

    // What a player sees and does, for tests and the scripted player.
    [[nodiscard]] bool IsAdOnScreen() const { return showing != nullptr; }
    [[nodiscard]] std::string CaptionOnScreen() const;
    /// Real seconds left on the countdown of the ad on screen (0 when none).
    [[nodiscard]] float SecondsLeft() const;
    /// Presses the close button on screen (a rewarded video's early close while its countdown runs).
    bool PressClose();
    /// The ad's screen vanishes without being closed.
    void DestroyScreen();

private:
    struct Showing;
    struct PendingLoad
    {
        double due = 0.0;
        std::function<void()> answer;
    };

    [[nodiscard]] std::optional<std::string> DecideFill(const AdNetworkSettings& settings) const;
    void StepShowing(float realDelta);
    void RunDueLoads();
    void RunEvents();

    AdsConfig config;
    std::unique_ptr<LocalAdNetwork> networkA;
    std::unique_ptr<LocalAdNetwork> networkB;
    std::unique_ptr<LocalVideoPlacements> networkC;
    double now = 0.0; ///< real seconds this service has been ticked
    std::vector<PendingLoad> loads;
    std::vector<std::function<void()>> events;
    std::unique_ptr<Showing> showing;
};

} // namespace engine
