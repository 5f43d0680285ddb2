#pragma once
// Static access to the analytics service in use, for the game's forwarder. Not owned here; with none in
// use an event is dropped with a debug line, so tests and tools without a log never fail.

#include "engine/analytics/AnalyticsService.h"

namespace engine
{

class Analytics
{
public:
    Analytics() = delete;

    /// Sends events to `service` (not owned; null stops). The service must outlive its use.
    static void Use(AnalyticsService* service);
    [[nodiscard]] static AnalyticsService* Current();
    /// Forwards to the service in use; false when there is none or it could not keep the event.
    static bool CustomEvent(std::string_view name, const AnalyticsService::Entries& entries);
};

} // namespace engine
