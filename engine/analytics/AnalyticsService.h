#pragma once
// The analytics service as the game sees it: named custom events, each with a dictionary of text
// values. On the desktop the EventLog keeps them; on a phone the platform layer uploads them.

#include <map>
#include <string>
#include <string_view>

namespace engine
{

class AnalyticsService
{
public:
    using Entries = std::map<std::string, std::string>;

    AnalyticsService() = default;
    virtual ~AnalyticsService() = default;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    /// Records one event; false when it could not be kept (the reason is logged).
    virtual bool CustomEvent(std::string_view name, const Entries& entries) = 0;
};

} // namespace engine
