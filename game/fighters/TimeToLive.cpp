/*
 * Start schedules DestroyGO by its name, so the string in Invoke and the name registered in
 * Reflect have to change together.
 */
#include "game/fighters/TimeToLive.h"

#include "engine/core/Engine.h"

namespace game
{

void TimeToLive::Start()
{
    Invoke("DestroyGO", LifeTime);
}

void TimeToLive::DestroyGO()
{
    engine::Destroy(gameObject());
}

void TimeToLive::Reflect(engine::TypeBuilder<TimeToLive>& t)
{
    t.Field("LifeTime", &TimeToLive::LifeTime).Operation("DestroyGO", &TimeToLive::DestroyGO);
}

INK_REGISTER_COMPONENT(TimeToLive)

} // namespace game
