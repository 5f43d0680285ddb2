#pragma once
// The long-run player: plays Story One levels and survival one after another for a set wall-clock time,
// leaving each result the ways a person does (Next, Retry, the level list, the main menu) and picking the
// next level on the menu screen. Every scene change prints one line with the resident memory and the live
// object count, so a run that leaks shows it as a rising column. `inkfist --headless --soak SECONDS` and
// scripts/soak.sh run it.

#include "engine/core/Ref.h"
#include "engine/platform/AutoplayDriver.h"
#include "game/level/AutoPlayer.h"

#include <chrono>
#include <memory>
#include <string>

namespace engine
{
class GameObject;
}

namespace game
{

class FrontDoorRoute;

class SoakPlayer : public engine::AutoplayDriver
{
public:
    explicit SoakPlayer(double wallSeconds);
    ~SoakPlayer() override;

    void Prepare(const engine::LaunchOptions& options) override;
    void BeforeFrame(engine::Engine& engine) override;
    [[nodiscard]] bool IsFinished() const override { return isFinished; }
    int Finish() override;

private:
    enum class Phase
    {
        Playing, ///< the scripted player is at the level
        Leaving, ///< a result or pause button was tapped; waiting for the scene to go
        Choosing ///< on the menu screen, picking what to play next
    };

    void Play(engine::Engine& e);
    void Leave(engine::Engine& e);
    void Choose(engine::Engine& e);
    /// Presses the button at `path` when it is on screen; the release follows next frame.
    bool Tap(engine::Engine& e, const char* path);
    /// A scene arrived: one status line, and a fresh scripted player for a level scene.
    void Arrive(engine::Engine& e);
    [[nodiscard]] double WallSeconds() const;

    double wallLimit;
    std::chrono::steady_clock::time_point wallStart;
    int difficulty = 1;
    Phase phase = Phase::Playing;
    std::unique_ptr<AutoPlayer> player;
    std::unique_ptr<FrontDoorRoute> route;       ///< the way through the menus to the next level
    engine::Ref<engine::GameObject> sceneMarker; ///< an object of the scene we are in; empty once it is gone
    engine::Vector2 pointerAt{0.0f};
    bool wasPressed = false;
    float waitUntil = 0.0f;  ///< real (virtual) time before which no new tap is made
    float phaseSince = 0.0f; ///< real (virtual) time the phase began
    int pausePressed = 0;    ///< taps on the pause button of a run the scripted player gave up
    int leaveCount = 0;      ///< results left so far; picks the button
    int chooseCount = 0;     ///< menu visits so far; picks the level
    int scenesSeen = 0;
    int levelsPlayed = 0;
    int completed = 0;
    int failed = 0;
    int gaveUp = 0;
    int errorLines = 0;      ///< error lines logged during the run
    int errorSink = -1;      ///< the log sink that counts them
    double nextReport = 0.0; ///< wall seconds of the next status line
    AutoPlayOutcome lastOutcome = AutoPlayOutcome::Playing;
    bool isFinished = false;
};

} // namespace game
