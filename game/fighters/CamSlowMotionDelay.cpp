#include "game/fighters/CamSlowMotionDelay.h"

#include "engine/core/Time.h"
#include "game/fighters/GameSettings.h"

namespace game
{

void CamSlowMotionDelay::StartSlowMotionDelay(float duration)
{
    StopAllCoroutines();
    StartCoroutine(SlowMotionRoutine(duration));
}

engine::Routine CamSlowMotionDelay::SlowMotionRoutine(float duration)
{
    engine::Time::SetTimeScale(slowMotionTimeScale);
    const double start = engine::Time::realtimeAsDouble();
    // Frame deltas are floats: the slack lets twelve 1/60 s frames count as the 0.2 s they stand for.
    while (engine::Time::realtimeAsDouble() - start + engine::Time::kDueSlack < duration)
    {
        co_await engine::NextFrame();
    }
    // Only undo our own slow motion: a pause (0) or a result screen (1e-7) taken meanwhile must stay.
    if (engine::Time::timeScale() != slowMotionTimeScale)
    {
        co_return;
    }
    const auto settings = GameSettings::Load();
    engine::Time::SetTimeScale(settings != nullptr ? settings->timeScale : 1.0f);
}

void CamSlowMotionDelay::Reflect(engine::TypeBuilder<CamSlowMotionDelay>& t)
{
    t.Field("slowMotionTimeScale", &CamSlowMotionDelay::slowMotionTimeScale)
        .Operation("StartSlowMotionDelay", &CamSlowMotionDelay::StartSlowMotionDelay);
}

INK_REGISTER_COMPONENT(CamSlowMotionDelay)

} // namespace game
