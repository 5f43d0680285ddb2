/*
 * Holds the shared forwarder reference and the reset that empties it.
 */
#include "game/ads/AnalyticsScript.h"

namespace game
{

engine::Ref<AnalyticsScript> AnalyticsScript::instance;

void AnalyticsScript::ResetClassWideState()
{
    instance.reset();
}

INK_REGISTER_COMPONENT(AnalyticsScript)

} // namespace game
