#pragma once
// Ticks the local ad service in use once a frame on real time, after the game's frame hooks, so an ad's
// answers reach the game's flags in time for the next frame's checks.

#include "engine/core/Engine.h"

namespace engine
{

class AdSystem : public EngineSystem
{
public:
    void OnAnimate(float scaledDelta) override;
};

} // namespace engine
