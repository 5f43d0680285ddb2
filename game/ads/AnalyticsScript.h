#pragma once
// Forwards the game's level events to the analytics service. The service arrives with the ads and
// analytics work; until a scene creates a forwarder `instance` stays empty and every sender skips its
// event. AddAnalyticsEvent is virtual so the service's sink (or a test double) can take the events.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <map>
#include <string>

namespace game
{

class AnalyticsScript : public engine::Behaviour
{
    INK_COMPONENT(AnalyticsScript)
public:
    /// Entry name to value, e.g. "level_index" -> "3".
    using Dictionary = std::map<std::string, std::string>;

    /// The forwarder that receives events; empty until one is created.
    static engine::Ref<AnalyticsScript> instance;

    /// Sends one custom event named `EventName` with the entries of `dictionary`.
    virtual void AddAnalyticsEvent(const std::string& EventName, const Dictionary& dictionary)
    {
        (void)EventName;
        (void)dictionary;
    }

    static void ResetClassWideState();
};

} // namespace game
