/*
 * Turns an intensity into a camera wobble that runs as a coroutine. Shake reads the player's
 * setting once, then starts DoShake, which samples the three curves each frame and writes the
 * scaled result as local position. Switching shaking off therefore lets a running shake finish.
 */
#include "game/fighters/CamShake.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/profile/PlayerPrefsManager.h"

namespace game
{

namespace
{
float RandomSign()
{
    return engine::Random::Range(0, 2) == 0 ? -1.0f : 1.0f;
}
} // namespace

void CamShake::Shake(float intensity)
{
    // The player can switch shaking off in the settings (it makes some players queasy).
    if (PlayerPrefsManager::GetScreenShakeOff() == PlayerPrefsManager::FlagSet)
    {
        return;
    }
    StartCoroutine(DoShake(intensity));
}

engine::Routine CamShake::DoShake(float scale)
{
    const engine::Vector3 signs{RandomSign(), RandomSign(), RandomSign()};
    const float s = scale * multiplier;
    float t = 0.0f;
    // A time of 0 or less skips the loop, so the division below never sees zero.
    while (t < time)
    {
        // With the defaults, Shake(2) at curve time 0.05 gives a y offset of 0.6 * 2 = 1.2.
        engine::Vector3 offset{camShakeX.Evaluate(t) * s, camShakeY.Evaluate(t) * s, camShakeZ.Evaluate(t) * s};
        if (randomize)
        {
            offset *= signs;
        }
        // Assigned, not added: of several running shakes, the last to resume in a frame sets the
        // position.
        transform()->localPosition = offset;
        // Game time: a shake during slow motion lasts longer in real time.
        t += engine::Time::deltaTime() / time;
        co_await engine::NextFrame();
    }
    transform()->localPosition = engine::Vec3::zero;
}

// Like the other two curves, ends at 0 at the default time of 0.5, so the final reset hardly
// shows.
engine::AnimationCurve CamShake::DefaultCurveY()
{
    return {{{0.0f, 0.0f}, {0.05f, 0.6f}, {0.12f, -0.45f}, {0.2f, 0.3f}, {0.3f, -0.15f}, {0.4f, 0.06f}, {0.5f, 0.0f}}};
}

engine::AnimationCurve CamShake::DefaultCurveX()
{
    return {{{0.0f, 0.0f}, {0.08f, -0.4f}, {0.16f, 0.3f}, {0.26f, -0.18f}, {0.36f, 0.08f}, {0.5f, 0.0f}}};
}

engine::AnimationCurve CamShake::DefaultCurveZ()
{
    // Depth moves read as zoom, so the default keeps it small.
    return {{{0.0f, 0.0f}, {0.1f, 0.1f}, {0.25f, -0.05f}, {0.5f, 0.0f}}};
}

void CamShake::Reflect(engine::TypeBuilder<CamShake>& t)
{
    t.Field("camShakeY", &CamShake::camShakeY)
        .Field("camShakeX", &CamShake::camShakeX)
        .Field("camShakeZ", &CamShake::camShakeZ)
        .Field("multiplier", &CamShake::multiplier)
        .Field("randomize", &CamShake::randomize)
        .Field("time", &CamShake::time)
        .Operation("Shake", &CamShake::Shake)
        .RoutineOp("DoShake", &CamShake::DoShake);
}

INK_REGISTER_COMPONENT(CamShake)

} // namespace game
