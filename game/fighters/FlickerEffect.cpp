/*
 * Runs one coroutine from Start: it waits, toggles the listed objects by the sign of a sine wave
 * whose rate climbs, then leaves them hidden and may destroy its own object.
 */
#include "game/fighters/FlickerEffect.h"

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/fighters/MathUtilities.h"

#include <cmath>

namespace game
{

void FlickerEffect::Start()
{
    StartCoroutine(FlickerRoutine(), "FlickerRoutine");
}

engine::Routine FlickerEffect::FlickerRoutine()
{
    co_await engine::WaitSeconds(pauzeBeforeStart);
    float t = 0.0f;
    while (t < 1.0f)
    {
        // t is progress from 0 to 1, not seconds, so the rate moves from the start to the end
        // value whatever Duration is.
        const float rate =
            engine::Mathf::Lerp(flickerSpeedStart, flickerSpeedEnd, MathUtilities::Coserp(0.0f, 1.0f, t));
        ShowAll(std::sin(rate * engine::Time::time()) > 0.0f);
        // With Duration 2, a 0.02 s frame adds 0.01, giving about 100 frames. A Duration of 0 ends
        // the loop after one pass.
        t += engine::Time::deltaTime() / Duration;
        co_await engine::NextFrame();
    }
    // The sine may stop on a visible phase, so the objects are hidden explicitly.
    ShowAll(false);
    if (DestroyOnFinish)
    {
        engine::Destroy(gameObject());
    }
}

void FlickerEffect::ShowAll(bool visible)
{
    for (const engine::Ref<engine::GameObject>& g : GFX)
    {
        if (engine::GameObject* go = g.get())
        {
            go->SetActive(visible);
        }
    }
}

void FlickerEffect::Reflect(engine::TypeBuilder<FlickerEffect>& t)
{
    t.Field("pauzeBeforeStart", &FlickerEffect::pauzeBeforeStart)
        .Field("flickerSpeedStart", &FlickerEffect::flickerSpeedStart)
        .Field("flickerSpeedEnd", &FlickerEffect::flickerSpeedEnd)
        .Field("Duration", &FlickerEffect::Duration)
        .Field("DestroyOnFinish", &FlickerEffect::DestroyOnFinish)
        .Field("GFX", &FlickerEffect::GFX)
        .RoutineOp("FlickerRoutine", &FlickerEffect::FlickerRoutine);
}

INK_REGISTER_COMPONENT(FlickerEffect)

} // namespace game
