#pragma once
// Shakes the gameplay camera by moving its local position along three curves. The camera sits inside a
// moving rig, so its local position is free for the shake and returns to the origin when a shake ends.
// Callers find this on the main camera and skip the shake when it is missing.

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace game
{

class CamShake : public engine::Behaviour
{
    INK_COMPONENT(CamShake)
public:
    /// Offset along each local axis per unit of shake, sampled from curve time 0 up to `time`.
    engine::AnimationCurve camShakeY = DefaultCurveY();
    engine::AnimationCurve camShakeX = DefaultCurveX();
    engine::AnimationCurve camShakeZ = DefaultCurveZ();
    /// Scales every shake of this camera.
    float multiplier = 1.0f;
    /// Flips each axis by a random sign per shake, so repeated hits do not all jolt the same way.
    bool randomize = false;
    /// Both the last curve time sampled and the curve-time rate: curve time advances by frame time / time,
    /// so a shake lasts time * time seconds of game time (0.5 samples 0..0.5 over 0.25 s).
    float time = 0.5f;

    /// Starts a shake with this intensity; several may run at once.
    void Shake(float intensity);
    engine::Routine DoShake(float scale);

    static void Reflect(engine::TypeBuilder<CamShake>& t);

private:
    // A short decaying wobble for cameras whose content sets no curves; the vertical kick leads.
    static engine::AnimationCurve DefaultCurveY();
    static engine::AnimationCurve DefaultCurveX();
    static engine::AnimationCurve DefaultCurveZ();
};

} // namespace game
