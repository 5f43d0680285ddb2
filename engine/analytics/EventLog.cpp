/*
 * Stores analytics events as rows of an SQLite table and summarises them by name. Open has to
 * succeed first: it installs the connection that Record and Summary share, and without one Record
 * drops the event and Summary returns an empty list. CustomEvent stamps the current time and hands
 * over to Record, which wraps a single insert in its own transaction. Summary's result is what
 * FormatReport lays out as text, which needs no open log.
 */
#include "engine/analytics/EventLog.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>

namespace engine
{
namespace
{
namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 2000; // another process (the sqlite3 tool) may hold the file a moment
// IF NOT EXISTS lets each open run this: a new file gains the table, an existing one keeps its
// rows.
constexpr const char* kSchemaSql = "CREATE TABLE IF NOT EXISTS events("
                                   "id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                   "time TEXT NOT NULL,"
                                   "name TEXT NOT NULL,"
                                   "entries TEXT NOT NULL);";

// The fields run from year to second at fixed width, so text order is time order (09:05:00 sorts
// before 10:00:00). Summary's MAX(time) relies on that.
std::string UtcNow()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// A null `error` discards the reason, as the rollbacks do to keep the first failure's text. SQLite
// allocates `message`, so it is released with sqlite3_free, which accepts null.
bool Exec(sqlite3* db, const char* sql, std::string* error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK)
    {
        if (error != nullptr)
        {
            *error = message != nullptr ? message : sqlite3_errmsg(db);
        }
        sqlite3_free(message);
        return false;
    }
    return true;
}

/// Opens the file and checks it is an event log (or can become one).
sqlite3* OpenChecked(const std::string& path, std::string* error, bool* isDamaged)
{
    sqlite3* db = nullptr;
    *isDamaged = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    {
        *error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        // A failed open still yields a handle unless memory ran out, so it has to be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    std::string why;
    // Opening does not yet read the file, so a file that is no database is first noticed here. The
    // SELECT fails when an existing events table lacks one of the columns.
    const bool isReadable =
        Exec(db, kSchemaSql, &why) && Exec(db, "SELECT id, time, name, entries FROM events LIMIT 1", &why);
    if (!isReadable)
    {
        // Read before the close, which frees the handle. The mask reduces an extended code to its
        // primary one. Busy and locked are not in the list, so a log held by another process is
        // not moved aside.
        const int code = sqlite3_errcode(db) & 0xff;
        *isDamaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_ERROR;
        *error = why;
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}
} // namespace

void EventLog::DatabaseCloser::operator()(sqlite3* db) const noexcept
{
    sqlite3_close(db);
}

EventLog::EventLog() = default;
EventLog::~EventLog() = default;

std::string EventLog::PathBeside(const std::string& profilePath)
{
    if (profilePath.empty() || profilePath == ":memory:")
    {
        return ":memory:";
    }
    fs::path path(profilePath);
    // Only the last extension is replaced: "a.b.db" becomes "a.b.events.db".
    path.replace_extension(".events.db");
    return path.string();
}

bool EventLog::Open(const std::string& path, std::string* error)
{
    // The earlier log is closed first, so a failed Open leaves none open.
    database.reset();
    std::string why;
    bool isDamaged = false;
    sqlite3* db = OpenChecked(path, &why, &isDamaged);
    if (db == nullptr && isDamaged && path != ":memory:")
    {
        const std::string aside = path + ".damaged-" + std::to_string(std::time(nullptr));
        std::error_code ec;
        fs::rename(path, aside, ec);
        if (!ec)
        {
            Log::Warning("analytics", "the event log " + path + " was not readable (" + why + "); moved to " + aside +
                                          " and a fresh log started");
            // The path is free again, so this creates a new file. It is tried once; if it fails
            // too, its reason replaces the first in `why`.
            db = OpenChecked(path, &why, &isDamaged);
        }
    }
    if (db == nullptr)
    {
        if (error != nullptr)
        {
            *error = why;
        }
        return false;
    }
    database.reset(db);
    openPath = path;
    return true;
}

bool EventLog::CustomEvent(std::string_view name, const Entries& entries)
{
    return Record(name, entries, UtcNow());
}

bool EventLog::Record(std::string_view name, const Entries& entries, const std::string& time)
{
    if (!database)
    {
        Log::Warning("analytics", "no event log open; event " + std::string(name) + " dropped");
        return false;
    }
    sqlite3* db = database.get();
    const std::string json = nlohmann::json(entries).dump();
    std::string error;
    // IMMEDIATE takes the write lock now, so any wait for another writer, up to the busy timeout,
    // comes before the insert is prepared.
    if (!Exec(db, "BEGIN IMMEDIATE", &error))
    {
        Log::Error("analytics", "event " + std::string(name) + " not recorded: " + error);
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    int rc =
        sqlite3_prepare_v2(db, "INSERT INTO events(time, name, entries) VALUES(?1, ?2, ?3)", -1, &statement, nullptr);
    if (rc == SQLITE_OK)
    {
        sqlite3_bind_text(statement, 1, time.c_str(), -1, SQLITE_TRANSIENT);
        // A string_view need not end in a null character, so its length is passed; the other two
        // texts are terminated and use -1.
        sqlite3_bind_text(statement, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 3, json.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(statement);
    }
    // Finalised before the transaction ends, so no statement is still pending then. After a failed
    // prepare the statement is null, which is accepted.
    sqlite3_finalize(statement);
    // A failed prepare also lands here with its own code, since only a completed insert gives
    // SQLITE_DONE.
    if (rc != SQLITE_DONE)
    {
        // Taken before the rollback, which would overwrite the connection's message.
        error = sqlite3_errmsg(db);
        Exec(db, "ROLLBACK", nullptr);
        Log::Error("analytics", "event " + std::string(name) + " not recorded: " + error);
        return false;
    }
    if (!Exec(db, "COMMIT", &error))
    {
        // A commit that fails as busy leaves the transaction open, and the next BEGIN would then
        // be refused.
        Exec(db, "ROLLBACK", nullptr);
        Log::Error("analytics", "event " + std::string(name) + " not recorded: " + error);
        return false;
    }
    return true;
}

std::vector<EventLog::NameSummary> EventLog::Summary() const
{
    std::vector<NameSummary> summary;
    if (!database)
    {
        return summary;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database.get(), "SELECT name, COUNT(*), MAX(time) FROM events GROUP BY name ORDER BY name",
                           -1, &statement, nullptr) != SQLITE_OK)
    {
        Log::Error("analytics", std::string("cannot read the event log: ") + sqlite3_errmsg(database.get()));
        sqlite3_finalize(statement);
        return summary;
    }
    while (sqlite3_step(statement) == SQLITE_ROW)
    {
        // SQLite owns these texts and may free them at the next step, so they are copied into the
        // summary at once.
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const auto* last = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        summary.push_back(
            NameSummary{name != nullptr ? name : "", sqlite3_column_int(statement, 1), last != nullptr ? last : ""});
    }
    sqlite3_finalize(statement);
    return summary;
}

std::string EventLog::FormatReport(const std::vector<NameSummary>& summary)
{
    if (summary.empty())
    {
        return "no events recorded\n";
    }
    // The length of the heading "event", so the padding below cannot go negative when all names
    // are shorter.
    std::size_t width = 5;
    for (const NameSummary& s : summary)
    {
        width = std::max(width, s.name.size());
    }
    std::string report = "event" + std::string(width - 5, ' ') + "  count  last (UTC)\n";
    for (const NameSummary& s : summary)
    {
        std::string count = std::to_string(s.count);
        // Counts are right-aligned in five columns: 42 gets three spaces. The min stops the
        // unsigned subtraction from wrapping at six digits or more.
        report += s.name + std::string(width - s.name.size(), ' ') + "  " +
                  std::string(5 - std::min<std::size_t>(5, count.size()), ' ') + count + "  " + s.lastTime + "\n";
    }
    return report;
}

} // namespace engine
