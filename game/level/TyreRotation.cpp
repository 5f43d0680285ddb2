/*
 * Turns its object about x by `speed` on each Update, unscaled by time, so the spin follows the
 * frame rate.
 */
#include "game/level/TyreRotation.h"

#include "engine/core/GameObject.h"

namespace game
{

void TyreRotation::Update()
{
    transform()->Rotate({speed, 0.0f, 0.0f});
}

void TyreRotation::Reflect(engine::TypeBuilder<TyreRotation>& t)
{
    t.Field("speed", &TyreRotation::speed);
}

INK_REGISTER_COMPONENT(TyreRotation)

} // namespace game
