#include "engine/platform/App.h"

#include "engine/ads/AdsConfig.h"
#include "engine/ads/LocalAdService.h"
#include "engine/analytics/Analytics.h"
#include "engine/analytics/EventLog.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ContentCheck.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/AutoplayDriver.h"
#include "engine/platform/EventPump.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/InputActions.h"
#include "engine/platform/InputMapper.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/GlWindow.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/TextAtlas.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>

namespace engine
{
namespace
{

void PrintError(const std::string& message)
{
    std::fprintf(stderr, "inkfist: %s\n", message.c_str());
}

double NowSeconds()
{
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

/// Keeps the display awake while the game asks for it, and otherwise leaves the desktop's own setting.
void ApplySleepTimeout(std::optional<int>& applied)
{
    const int wanted = Screen::sleepTimeout();
    if (applied == wanted)
    {
        return;
    }
    applied = wanted;
    if (wanted == Screen::kNeverSleep)
    {
        SDL_DisableScreenSaver();
    }
    else
    {
        SDL_EnableScreenSaver();
    }
}

/// Starts SDL's video. Without a display SDL falls back to its invisible drivers, which would run the game
/// where nobody sees it; those count as no display unless SDL_VIDEODRIVER asked for one by name.
bool OpenDisplay(std::string* error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        *error = std::string("no display available: ") + SDL_GetError();
        return false;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const bool isInvisible = driver == "offscreen" || driver == "dummy" || driver == "evdev";
    if (isInvisible && (requested == nullptr || SDL_strcasecmp(requested, driver.c_str()) != 0))
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        *error = "no display available (DISPLAY and WAYLAND_DISPLAY name no usable screen)";
        return false;
    }
    return true;
}

std::string SceneList(const std::vector<std::string>& scenes)
{
    std::string list;
    for (const std::string& s : scenes)
    {
        list += (list.empty() ? "" : ", ") + s;
    }
    return list;
}

} // namespace

App::App(LaunchOptions launchOptions, std::string defaultContentDir)
    : options(std::move(launchOptions)),
      contentDir(options.contentDir.empty() ? std::move(defaultContentDir) : options.contentDir)
{
}

App::~App()
{
    // Components may still write preferences while they are torn down, so the engine goes first (and the
    // scripted player, whose scratch profile may be the one in use, after it).
    engine.reset();
    PlayerPrefs::Use(nullptr);
    Analytics::Use(nullptr);
}

void App::UseAutoplay(std::unique_ptr<AutoplayDriver> driver)
{
    autoplay = std::move(driver);
}

bool App::AutoplayBeforeFrame()
{
    if (!autoplay)
    {
        return false;
    }
    if (!autoplay->IsFinished())
    {
        autoplay->BeforeFrame(*engine);
    }
    return autoplay->IsFinished();
}

int App::Run()
{
    try
    {
        if (options.wantsAnalyticsReport)
        {
            return PrintAnalyticsReport();
        }
        const int status = Start();
        if (status != kExitOk)
        {
            return status;
        }
        return options.isHeadless ? RunHeadless() : RunWindowed();
    }
    catch (const std::exception& e)
    {
        PrintError(std::string("stopped by an unexpected error: ") + e.what());
        return kExitFailure;
    }
}

int App::Start()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(contentDir) / "build.json", ec))
    {
        PrintError("no game content in " + contentDir + " (build.json is missing); pass --content DIR");
        return kExitRefused;
    }
    if (options.physicsThreads)
    {
        PhysicsWorld::SetDefaultThreadCount(*options.physicsThreads);
    }
    // A file cut short (a broken copy, a full disk) is named once here rather than failing mid-level.
    std::string damage;
    if (!ContentCheck::Run(contentDir, &damage, {{".png", &SpriteCache::CheckFile}}))
    {
        PrintError("the game content is damaged: " + damage + "; reinstall the game or pass --content DIR");
        return kExitFailure;
    }
    engine = std::make_unique<Engine>(EngineOptions{.contentRoot = contentDir, .seed = options.seed});

    const std::vector<std::string>& buildScenes = engine->assets().BuildScenes();
    sceneName = options.sceneName;
    if (sceneName.empty())
    {
        if (buildScenes.empty())
        {
            PrintError(contentDir + "/build.json lists no scenes");
            return kExitRefused;
        }
        sceneName = buildScenes.front();
    }
    // Scenes outside the build order (sandboxes) may still be started by name when their file exists.
    const bool isKnown = engine->assets().BuildIndexOf(sceneName) >= 0 ||
                         fs::is_regular_file(fs::path(contentDir) / "scenes" / (sceneName + ".json"), ec);
    if (!isKnown)
    {
        PrintError("unknown scene: " + sceneName + " (build.json lists: " + SceneList(buildScenes) + ")");
        return kExitRefused;
    }

    const std::string profilePath = options.profilePath.empty() ? PlayerPrefs::DefaultPath() : options.profilePath;
    if (profilePath.empty())
    {
        PrintError("no folder for the player profile: set XDG_DATA_HOME or HOME, or pass --profile PATH");
        return kExitFailure;
    }
    profile = std::make_unique<PrefsStore>();
    std::string error;
    if (!profile->Open(profilePath, &error))
    {
        // A folder without write permission or a full disk must not keep anyone from playing.
        std::string memoryError;
        if (!profile->Open(PrefsStore::MemoryPath, &memoryError))
        {
            PrintError("cannot open the player profile " + profilePath + ": " + error);
            return kExitFailure;
        }
        PrintError("cannot open the player profile " + profilePath + ": " + error + "; playing on without saving");
    }
    PlayerPrefs::Use(profile.get());
    // The event log lives beside the profile actually in use: in memory too when the file could not be opened,
    // so the player hears about the unsaved profile once, not again for the log.
    StartServices(profile->Path());

    if (options.quality)
    {
        QualitySettings::PinQualityLevel(*options.quality);
    }
    if (autoplay)
    {
        autoplay->Prepare(options);
    }
    return kExitOk;
}

int App::PrintAnalyticsReport()
{
    const std::string profilePath = options.profilePath.empty() ? PlayerPrefs::DefaultPath() : options.profilePath;
    const std::string path = EventLog::PathBeside(profilePath);
    std::error_code ec;
    if (profilePath.empty() || !std::filesystem::is_regular_file(path, ec))
    {
        std::printf("no event log at %s: no events recorded yet\n", path.c_str());
        return kExitOk;
    }
    EventLog log;
    std::string error;
    if (!log.Open(path, &error))
    {
        PrintError("cannot open the event log " + path + ": " + error);
        return kExitFailure;
    }
    std::printf("events in %s\n%s", path.c_str(), EventLog::FormatReport(log.Summary()).c_str());
    return kExitOk;
}

void App::StartServices(const std::string& profilePath)
{
    eventLog = std::make_unique<EventLog>();
    const std::string logPath = EventLog::PathBeside(profilePath);
    std::string error;
    if (eventLog->Open(logPath, &error))
    {
        Analytics::Use(eventLog.get());
    }
    else
    {
        Log::Error("analytics", "no event log (" + logPath + ": " + error + "); events are not recorded");
    }

    std::optional<AdsConfig> config = AdsConfig::Load(contentDir + "/ads.json", &error);
    if (!config)
    {
        Log::Error("ads", "no ads this run: " + error);
        return;
    }
    if (!options.adsFill.empty())
    {
        config->fill = AdsConfig::ParseFill(options.adsFill).value_or(AdFill::Content);
    }
    ads = std::make_unique<LocalAdService>(std::move(*config));
    ads->Use();
}

bool App::LoadFirstScene()
{
    std::error_code ec;
    const auto file = std::filesystem::path(contentDir) / "scenes" / (sceneName + ".json");
    if (!std::filesystem::is_regular_file(file, ec))
    {
        // Listed in the build but not written yet: run an empty scene rather than refuse to start.
        Log::Warning("platform", "scene " + sceneName + " has no file " + file.string() + "; starting empty");
        return true;
    }
    // The engine has said why in its own line already.
    return engine->LoadSceneNow(sceneName, nullptr);
}

bool App::IsRunOver(int framesDone, double secondsDone) const
{
    // A screenshot run ends at the capture instead.
    if (!options.screenshotPath.empty())
    {
        return false;
    }
    return (options.frames && framesDone >= *options.frames) || (options.seconds && secondsDone >= *options.seconds);
}

int App::RunHeadless()
{
    Application::SetFocused(true);
    if (!LoadFirstScene())
    {
        return kExitFailure;
    }
    int frames = 0;
    const double start = Time::realtimeAsDouble();
    // The virtual clock's frames are short of a whole second by rounding; the epsilon keeps the count exact.
    constexpr double kClockEpsilon = 1e-9;
    while (!engine->QuitRequested() && !IsRunOver(frames, Time::realtimeAsDouble() - start + kClockEpsilon))
    {
        if (AutoplayBeforeFrame())
        {
            break;
        }
        engine->Step();
        ++frames;
    }
    Log::Info("platform", "headless run ended after " + std::to_string(frames) + " frames");
    return autoplay ? autoplay->Finish() : kExitOk;
}

int App::RunWindowed()
{
    std::string error;
    if (!OpenDisplay(&error))
    {
        PrintError(error + "; use --headless to run without a display");
        return kExitRefused;
    }
    WindowSettings settings;
    settings.isFullscreen = options.isFullscreen;
    // A frame cap paces the loop itself; waiting for the display as well would halve odd rates.
    settings.hasVsync = !options.fps.has_value();
    std::unique_ptr<GlWindow> window = GlWindow::Create(settings, &error);
    int status = kExitRefused;
    if (!window)
    {
        PrintError("cannot open the game window (" + error + "); use --headless to run without a display");
    }
    else
    {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        {
            Log::Warning("input", std::string("controllers unavailable: ") + SDL_GetError());
        }
        status = HandDevicesToSystems() ? RunFrames(*window) : kExitFailure;
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // GL objects of the renderer go while the context still exists; the window after them.
    engine.reset();
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return status;
}

bool App::HandDevicesToSystems()
{
    std::string error;
    std::unique_ptr<GlRenderBackend> backend = GlRenderBackend::Create(&error);
    if (!backend)
    {
        PrintError("cannot start the renderer: " + error);
        return false;
    }
    std::shared_ptr<const TextAtlas> fonts = TextAtlas::LoadDefault(&error);
    if (!fonts)
    {
        Log::Error("render", "fonts unavailable, text will not be drawn: " + error);
    }
    engine->GetSystem<RenderSystem>()->UseRenderer(std::make_unique<Renderer>(std::move(backend), std::move(fonts)));
    if (auto* audio = engine->GetSystem<AudioSystem>())
    {
        audio->UseDeviceBackend(); // stays silent, with one log line, when no device opens
    }
    return true;
}

int App::RunFrames(GlWindow& window)
{
    RenderSystem* render = engine->GetSystem<RenderSystem>();
    InputMapper mapper(InputMap::LoadOrDefaults(contentDir + "/input.json"), *engine->GetSystem<InputActions>());
    FrameClock clock(options.fps);
    EventPump pump(window.Handle(), mapper, clock, engine->GetSystem<UiSystem>());
    if (!LoadFirstScene())
    {
        return kExitFailure;
    }

    std::optional<int> sleepTimeout; // none yet: the first frame applies the setting
    const double start = NowSeconds();
    int frames = 0;
    while (pump.Pump() && !engine->QuitRequested())
    {
        ApplySleepTimeout(sleepTimeout);
        const float delta = clock.Tick(NowSeconds());
        // A minimised window draws nothing and runs no frames: nobody can see or play it.
        if (!clock.IsMinimised())
        {
            // The UI lays out for Screen and the renderer draws at Screen's size, so both follow the window's
            // framebuffer as it is now (a resize, a rotation, going full screen).
            const glm::ivec2 size = window.DrawableSize();
            Screen::SetSize(size.x, size.y);
            if (AutoplayBeforeFrame())
            {
                return autoplay->Finish();
            }
            engine->Frame(delta);
            ++frames;
            if (autoplay)
            {
                // The scripted player names the moments worth a picture (a wave, the result screen).
                if (const std::string file = autoplay->ScreenshotWanted(); !file.empty())
                {
                    std::string error;
                    if (!render->CaptureScreenshot(file, &error))
                    {
                        PrintError("cannot write the screenshot: " + error);
                    }
                }
            }
            else if (!options.screenshotPath.empty() && frames >= *options.frames)
            {
                std::string error;
                if (!render->CaptureScreenshot(options.screenshotPath, &error))
                {
                    PrintError("cannot write the screenshot: " + error);
                    return kExitFailure;
                }
                return kExitOk;
            }
            window.Swap();
        }
        if (IsRunOver(frames, NowSeconds() - start))
        {
            break;
        }
        const double wait = clock.WaitBeforeNextFrame(NowSeconds());
        if (clock.IsPaused())
        {
            EventPump::Wait(wait); // wakes early when the window comes back
        }
        else if (wait > 0.0)
        {
            SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    return autoplay ? autoplay->Finish() : kExitOk;
}

} // namespace engine
