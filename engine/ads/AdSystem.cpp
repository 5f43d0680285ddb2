/*
 * Passes unscaled frame time to the current local ad service, if there is one, because the scaled
 * delta would slow or stop adverts along with the game.
 */
#include "engine/ads/AdSystem.h"

#include "engine/ads/LocalAdService.h"
#include "engine/core/Time.h"

namespace engine
{

void AdSystem::OnAnimate(float)
{
    if (LocalAdService* service = LocalAdService::Current())
    {
        service->Tick(Time::unscaledDeltaTime());
    }
}

INK_REGISTER_SYSTEM(AdSystem, 250);

} // namespace engine
