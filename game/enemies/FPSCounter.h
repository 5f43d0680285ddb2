#pragma once
// A frame-rate read-out on a text label of the HUD, for tuning on devices. It removes its object at once
// unless the settings asset's showFPSCounter is set.

#include "engine/core/TypeRegistry.h"

namespace game
{

class FPSCounter : public engine::Behaviour
{
    INK_COMPONENT(FPSCounter)
public:
    /// Real seconds over which frames are counted before the read-out changes.
    float updateInterval = 0.5f;

    /// Frames per real second over the last finished interval; 0 before the first one.
    [[nodiscard]] float FramesPerSecond() const { return framesPerSecond; }

    static void Reflect(engine::TypeBuilder<FPSCounter>& t);

    void Awake() override;
    void Update() override;

private:
    int frames = 0;
    float elapsed = 0.0f;
    float framesPerSecond = 0.0f;
};

} // namespace game
