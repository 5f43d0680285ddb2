#pragma once
// A scripted player the application loop can run in place of a person: before the first scene loads it may
// prepare the profile, before every frame it decides what to press (through InputActions and UI pointer
// samples, the same way devices do), and once it reports the run finished the loop stops and the driver's
// status becomes the program's exit status. The game supplies the implementation; the engine only calls it.

#include "engine/platform/CommandLine.h"

#include <string>

namespace engine
{

class Engine;

class AutoplayDriver
{
public:
    AutoplayDriver() = default;
    virtual ~AutoplayDriver() = default;
    AutoplayDriver(const AutoplayDriver&) = delete;
    AutoplayDriver& operator=(const AutoplayDriver&) = delete;

    /// Called once the engine and the profile exist, before the first scene is loaded.
    virtual void Prepare(const LaunchOptions& options) = 0;
    /// Called before every engine frame; input queued here is applied in that frame's input stage.
    virtual void BeforeFrame(Engine& engine) = 0;
    /// True once the run has an outcome (or the driver gave up); the loop stops before the next frame.
    [[nodiscard]] virtual bool IsFinished() const = 0;
    /// After a windowed frame is drawn: a PNG path when this frame should be kept as a picture, else empty.
    [[nodiscard]] virtual std::string ScreenshotWanted() { return {}; }
    /// Prints the outcome on standard output and returns the program's exit status.
    virtual int Finish() = 0;
};

} // namespace engine
