#pragma once
// The desktop's analytics sink: an SQLite file beside the player's profile with one row per event
// (time in UTC, event name, entries as a JSON object), each written in its own transaction so a killed
// process keeps every event that was recorded. Readable with the sqlite3 tool:
//   sqlite3 profile.events.db "SELECT time, name, entries FROM events"
// A file that is not a readable event log is moved aside with one warning and a fresh log starts.

#include "engine/analytics/AnalyticsService.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace engine
{

class EventLog : public AnalyticsService
{
public:
    /// Per event name: how many were recorded and when the last one was.
    struct NameSummary
    {
        std::string name;
        int count = 0;
        std::string lastTime;
    };

    EventLog();
    ~EventLog() override;

    /// Where the log of the profile at `profilePath` lives: "x.db" -> "x.events.db"; ":memory:" stays.
    [[nodiscard]] static std::string PathBeside(const std::string& profilePath);

    /// Opens or creates the log; false with the reason when none could be opened.
    [[nodiscard]] bool Open(const std::string& path, std::string* error);
    [[nodiscard]] bool IsOpen() const { return database != nullptr; }

    bool CustomEvent(std::string_view name, const Entries& entries) override;
    /// Records with a given time text (tests); CustomEvent uses the wall clock in UTC.
    bool Record(std::string_view name, const Entries& entries, const std::string& time);

    /// Event names in alphabetical order; empty when closed or unreadable (logged).
    [[nodiscard]] std::vector<NameSummary> Summary() const;
    /// The report `inkfist --analytics-report` prints: one line per name with count and last time.
    [[nodiscard]] static std::string FormatReport(const std::vector<NameSummary>& summary);

private:
    struct DatabaseCloser
    {
        void operator()(sqlite3* db) const noexcept;
    };
    std::unique_ptr<sqlite3, DatabaseCloser> database;
    std::string openPath;
};

} // namespace engine
