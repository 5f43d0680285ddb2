/*
 * Hands named events to the engine's analytics and discards the answer; Awake publishes the
 * receiver, and Start, which runs later, makes its object outlive scene loads.
 */
#include "game/ads/AnalyticsScript.h"

#include "engine/analytics/Analytics.h"
#include "engine/core/Engine.h"

namespace game
{

engine::Ref<AnalyticsScript> AnalyticsScript::instance;

void AnalyticsScript::ResetClassWideState()
{
    instance.reset();
}

void AnalyticsScript::Awake()
{
    instance = this;
}

void AnalyticsScript::Start()
{
    engine::DontDestroyOnLoad(gameObject());
}

void AnalyticsScript::AddAnalyticsEvent(const std::string& EventName, const Dictionary& dictionary)
{
    (void)engine::Analytics::CustomEvent(EventName, dictionary);
}

INK_REGISTER_COMPONENT(AnalyticsScript)

} // namespace game
