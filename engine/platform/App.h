#pragma once
// The program's main loop. A windowed run opens the SDL window and its GL ES 3 context, gives the render
// system a GL renderer and the audio system the sound device, and runs engine frames at the display's rate
// (or the --fps cap) until the window closes or the game quits. A headless run has no window, renderer or
// sound device and advances the engine's virtual clock. main builds one App from the command line.

#include "engine/platform/CommandLine.h"

#include <memory>
#include <string>

namespace engine
{

class AutoplayDriver;
class Engine;
class EventLog;
class LocalAdService;
class GlWindow;
class PrefsStore;

class App
{
public:
    /// Exit statuses of Run.
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1; ///< something broke while running (profile, renderer, screenshot)
    static constexpr int kExitRefused = 2; ///< the run cannot start as asked (no display, unknown scene)

    /// `defaultContentDir` is used when the options name none.
    App(LaunchOptions options, std::string defaultContentDir);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// Runs to the end and returns the exit status; every failure is one line on stderr.
    int Run();
    /// A scripted player that plays instead of a person; the run then ends when it finishes, with its status.
    void UseAutoplay(std::unique_ptr<AutoplayDriver> driver);

private:
    int Start();
    /// Prints the summary of the profile's event log; the whole run of --analytics-report.
    int PrintAnalyticsReport();
    /// The event log beside the profile, and the local ad networks from content/ads.json. Neither stops
    /// the game when it cannot start: it plays on without events or without ads, and says why.
    void StartServices(const std::string& profilePath);
    int RunHeadless();
    int RunWindowed();
    /// Gives the render system a GL renderer on the current context and the audio system the sound device.
    bool HandDevicesToSystems();
    /// The windowed frame loop, from loading the first scene to the end of the run.
    int RunFrames(GlWindow& window);
    /// Loads the first scene once the systems have their devices; false after printing why it cannot.
    bool LoadFirstScene();
    [[nodiscard]] bool IsRunOver(int framesDone, double secondsDone) const;
    /// Lets the scripted player (if any) choose this frame's input; true when it has finished the run.
    bool AutoplayBeforeFrame();

    LaunchOptions options;
    std::string contentDir;
    std::string sceneName;
    std::unique_ptr<PrefsStore> profile;
    std::unique_ptr<EventLog> eventLog;
    std::unique_ptr<LocalAdService> ads;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<AutoplayDriver> autoplay;
};

} // namespace engine
