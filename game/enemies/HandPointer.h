#pragma once
// The pulsing hand hint that tells the player to walk on to the next area. The wave controller arms it
// when a boundary opens and disarms it when the next wave starts; while armed it fades in and out back to
// back after a short delay, with a sound at the start of every pulse.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

#include <string>

namespace game
{

class HandPointer : public engine::Behaviour
{
    INK_COMPONENT(HandPointer)
public:
    /// The hand picture; hidden between pulses.
    engine::Ref<engine::Image> sprite;
    /// Pulses per second: the pulse parameter falls by this much per second.
    float speed = 0.8f;
    /// Seconds of game time from arming to the first pulse.
    float delayBeforeStart = 1.0f;
    /// Played (not positioned) at the start of every pulse; "" plays none.
    std::string sfx;
    /// Opacity over one pulse, read from 0 (start) to 1 (end).
    engine::AnimationCurve alphaCurve;
    /// Pulses follow one another while set.
    bool HandActive = false;
    /// Pulse parameter: 1 at the start of a pulse, 0 when it is over.
    float t = 0.0f;
    /// Game time before which no pulse shows.
    float startTime = 0.0f;

    void ActivateHandPointer();
    /// A pulse under way still plays out.
    void DeActivateHandPointer();

    static void Reflect(engine::TypeBuilder<HandPointer>& t);

    void Awake() override;
    void Update() override;

private:
    void ShowImage(bool shown) const;
};

} // namespace game
