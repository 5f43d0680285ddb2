#pragma once
// Forwards the game's level events (started, completed, failed, per story) to the platform's analytics
// service. The start-up scene carries one; it keeps itself across scene loads and the last one created
// receives the events through `instance`. AddAnalyticsEvent is virtual so a test double can take them.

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

    void Awake() override;
    /// The first time it runs it keeps its object across scene loads.
    void Start() override;

    /// Sends one custom event named `EventName` with the entries of `dictionary`; the answer is ignored.
    virtual void AddAnalyticsEvent(const std::string& EventName, const Dictionary& dictionary);

    static void ResetClassWideState();
};

} // namespace game
