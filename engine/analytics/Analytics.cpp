/*
 * Keeps one process-wide service pointer in a function-local static, which Use replaces and
 * CustomEvent forwards through; before one is set, or after null is passed, CustomEvent returns
 * false instead of forwarding.
 */
#include "engine/analytics/Analytics.h"

#include "engine/core/Log.h"

namespace engine
{
namespace
{
AnalyticsService*& InUse()
{
    static AnalyticsService* service = nullptr;
    return service;
}
} // namespace

void Analytics::Use(AnalyticsService* service)
{
    InUse() = service;
}

AnalyticsService* Analytics::Current()
{
    return InUse();
}

bool Analytics::CustomEvent(std::string_view name, const AnalyticsService::Entries& entries)
{
    if (InUse() == nullptr)
    {
        Log::Debug("analytics", "no analytics service; event " + std::string(name) + " dropped");
        return false;
    }
    return InUse()->CustomEvent(name, entries);
}

} // namespace engine
