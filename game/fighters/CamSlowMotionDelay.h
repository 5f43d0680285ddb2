#pragma once
// A short slow motion on a heavy hit: the game's time scale drops for a span of real time, so the slow
// motion does not stretch itself, then returns to the configured time scale. Lives on the gameplay camera.

#include "engine/core/TypeRegistry.h"

namespace game
{

class CamSlowMotionDelay : public engine::Behaviour
{
    INK_COMPONENT(CamSlowMotionDelay)
public:
    /// Time scale while the slow motion lasts.
    float slowMotionTimeScale = 0.2f;

    /// Slows the game for duration real seconds; a new call replaces a running slow motion. At the end the
    /// time scale becomes GameSettings' timeScale, or 1 when the asset cannot be loaded, whatever else
    /// changed it meanwhile.
    void StartSlowMotionDelay(float duration);

    static void Reflect(engine::TypeBuilder<CamSlowMotionDelay>& t);

private:
    engine::Routine SlowMotionRoutine(float duration);
};

} // namespace game
