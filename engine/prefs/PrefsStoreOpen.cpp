// Opening a profile: checking that an existing file really is one of ours, moving a damaged one aside,
// laying out a fresh one and preparing the statements every frame's reads and writes reuse.
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <system_error>

namespace engine
{
namespace
{
namespace fs = std::filesystem;

// How long a write waits for another process (a second game instance, a tool) to let go of the file.
constexpr int BusyTimeoutMs = 2000;

// Files SQLite keeps next to the profile; a damaged profile takes its journals with it, because a stale
// write-ahead log left behind would be replayed into the fresh profile.
constexpr const char* MovedSidecars[] = {"-wal", "-journal"};
constexpr const char* IndexSidecar = "-shm";

// Laid out in one transaction under the default rollback journal, so a crash leaves either an empty file
// or a complete profile, never a half-made one.
constexpr const char* SchemaSql = "BEGIN IMMEDIATE;"
                                  "CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                                  "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                                  "INSERT INTO meta(name, value) VALUES('app', 'inkfist-profile');"
                                  "INSERT INTO meta(name, value) VALUES('schema_version', 1);"
                                  "COMMIT;";

enum class Verdict
{
    Readable, ///< One of our profiles, ready to use.
    Damaged,  ///< Not a readable profile: move it aside and start fresh.
    Failed,   ///< Could not tell (locked, unreadable, newer layout): leave the file alone and fail.
};

struct Inspection
{
    Verdict verdict = Verdict::Readable;
    std::string reason;
};

bool IsDamageCode(int rc)
{
    const int primary = rc & 0xff;
    // SQLITE_ERROR here means a missing table or column: a schema that is not ours.
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           primary == SQLITE_ERROR || primary == SQLITE_EMPTY || primary == SQLITE_MISMATCH;
}

Inspection FromCode(sqlite3* db, int rc)
{
    return {IsDamageCode(rc) ? Verdict::Damaged : Verdict::Failed, sqlite3_errmsg(db)};
}

Inspection InspectMeta(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name, value FROM meta", -1, &statement, nullptr);
    if (rc != SQLITE_OK)
    {
        sqlite3_finalize(statement);
        return FromCode(db, rc);
    }
    std::string app;
    bool hasVersion = false;
    sqlite3_int64 version = 0;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const std::string_view field = name != nullptr ? name : "";
        if (field == "app" && sqlite3_column_type(statement, 1) == SQLITE_TEXT)
        {
            app = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        }
        else if (field == "schema_version" && sqlite3_column_type(statement, 1) == SQLITE_INTEGER)
        {
            hasVersion = true;
            version = sqlite3_column_int64(statement, 1);
        }
    }
    Inspection result;
    if (rc != SQLITE_DONE)
    {
        result = FromCode(db, rc);
    }
    else if (app != PrefsStore::AppId)
    {
        result = {Verdict::Damaged, app.empty() ? "no app id in its meta table" : "it belongs to app '" + app + "'"};
    }
    else if (!hasVersion || version < 1)
    {
        result = {Verdict::Damaged, "no valid schema version"};
    }
    else if (version > PrefsStore::SchemaVersion)
    {
        result = {Verdict::Failed, "it was written by a newer version of the game (layout " + std::to_string(version) +
                                       ", this build reads up to " + std::to_string(PrefsStore::SchemaVersion) + ")"};
    }
    sqlite3_finalize(statement);
    return result;
}

/// Decides whether an opened file is one of our profiles. Only reads; never changes the file.
Inspection Inspect(sqlite3* db)
{
    Inspection meta = InspectMeta(db);
    if (meta.verdict != Verdict::Readable)
    {
        return meta;
    }
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs LIMIT 0", -1, &statement, nullptr);
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK)
    {
        return FromCode(db, rc);
    }
    // A structural check catches a truncated or scribbled file whose first page still looks fine.
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    if (rc != SQLITE_OK)
    {
        sqlite3_finalize(statement);
        return FromCode(db, rc);
    }
    Inspection result;
    rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW)
    {
        result = FromCode(db, rc);
    }
    else
    {
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const std::string_view text = verdict != nullptr ? verdict : "";
        if (text != "ok")
        {
            result = {Verdict::Damaged, "integrity check failed: " + std::string(text)};
        }
    }
    sqlite3_finalize(statement);
    return result;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

/// Renames the damaged profile (and its journals) to a free `<path>.damaged-<unix time>[-n]` name.
bool MoveAside(const std::string& path, std::string* movedTo, std::string* error)
{
    const std::string base = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    for (int counter = 1; Exists(target) || Exists(target + MovedSidecars[0]) || Exists(target + MovedSidecars[1]);
         ++counter)
    {
        target = base + "-" + std::to_string(counter);
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec)
    {
        *error = "could not move the damaged profile '" + path + "' aside to '" + target + "': " + ec.message();
        return false;
    }
    for (const char* sidecar : MovedSidecars)
    {
        if (Exists(path + sidecar))
        {
            fs::rename(path + sidecar, target + sidecar, ec);
            if (ec)
            {
                error->assign("moved the damaged profile '").append(path).append("' to '").append(target);
                error->append("' but could not move its '").append(sidecar).append("' file: ").append(ec.message());
                return false;
            }
        }
    }
    // The shared-memory index is rebuilt from the log; nothing in it is worth keeping.
    fs::remove(path + IndexSidecar, ec);
    *movedTo = target;
    return true;
}

bool CheckPath(const std::string& path, std::string* error)
{
    if (path.empty())
    {
        *error = "no profile path given";
        return false;
    }
    if (path.find('\0') != std::string::npos)
    {
        *error = "the profile path contains a NUL byte";
        return false;
    }
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec))
    {
        fs::create_directories(parent, ec);
        if (ec)
        {
            *error = "could not create the profile folder '" + parent.string() + "': " + ec.message();
            return false;
        }
    }
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
    {
        *error = "'" + path + "' is not a regular file, so it cannot hold a profile";
        return false;
    }
    return true;
}

/// True when there is nothing at `path` worth inspecting: no file, or an empty one with no log beside it.
bool IsBlank(const std::string& path)
{
    std::error_code ec;
    if (!Exists(path))
    {
        return true;
    }
    const auto size = fs::file_size(path, ec);
    return !ec && size == 0 && !Exists(path + MovedSidecars[0]) && !Exists(path + MovedSidecars[1]);
}
} // namespace

bool PrefsStore::Open(const std::string& path, std::string* error)
{
    Close();
    std::string reason;
    bool opened = false;
    if (path == MemoryPath)
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(MemoryPath, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        database.reset(raw);
        if (rc != SQLITE_OK)
        {
            reason = "could not open an in-memory profile: " + std::string(sqlite3_errstr(rc));
        }
        else if (sqlite3_exec(raw, SchemaSql, nullptr, nullptr, nullptr) != SQLITE_OK)
        {
            reason = "could not lay out an in-memory profile: " + std::string(sqlite3_errmsg(raw));
        }
        else
        {
            opened = Configure(false, &reason);
        }
    }
    else
    {
        opened = OpenFile(path, &reason);
    }
    if (!opened)
    {
        Close();
        if (error != nullptr)
        {
            *error = reason;
        }
        return false;
    }
    openPath = path;
    return true;
}

bool PrefsStore::OpenFile(const std::string& path, std::string* error)
{
    if (!CheckPath(path, error))
    {
        return false;
    }
    const std::string quoted = "'" + path + "'";
    if (!IsBlank(path))
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        database.reset(raw);
        if (rc != SQLITE_OK)
        {
            *error = "could not open the profile " + quoted + ": " + sqlite3_errmsg(raw);
            return false;
        }
        sqlite3_busy_timeout(raw, BusyTimeoutMs);
        const Inspection inspection = Inspect(raw);
        if (inspection.verdict == Verdict::Readable)
        {
            return Configure(true, error);
        }
        if (inspection.verdict == Verdict::Damaged)
        {
            // Closing the last connection would fold the write-ahead log into the file; a file moved aside
            // must keep exactly what it had.
            sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        database.reset();
        if (inspection.verdict == Verdict::Failed)
        {
            *error = "could not read the profile " + quoted + ": " + inspection.reason;
            return false;
        }
        std::string movedTo;
        if (!MoveAside(path, &movedTo, error))
        {
            return false;
        }
        Log::Warning("prefs", quoted + " is not a readable profile (" + inspection.reason + "); moved it to '" +
                                  movedTo + "' and started a fresh profile");
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    database.reset(raw);
    if (rc != SQLITE_OK)
    {
        *error = "could not create the profile " + quoted + ": " + sqlite3_errmsg(raw);
        return false;
    }
    sqlite3_busy_timeout(raw, BusyTimeoutMs);
    if (sqlite3_exec(raw, SchemaSql, nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        *error = "could not lay out the new profile " + quoted + ": " + sqlite3_errmsg(raw);
        return false;
    }
    return Configure(true, error);
}

bool PrefsStore::Configure(bool isFile, std::string* error)
{
    sqlite3* db = database.get();
    if (isFile && sqlite3_db_readonly(db, "main") == 1)
    {
        Log::Warning("prefs", "the profile '" + std::string(sqlite3_db_filename(db, "main")) +
                                  "' is read-only; changes will not be saved");
        quietFailure = sqlite3_errstr(SQLITE_READONLY);
    }
    else if (isFile)
    {
        // Write-ahead logging keeps each per-frame commit cheap; FULL syncs the log on every commit so a
        // write that returned is on disk.
        sqlite3_stmt* statement = nullptr;
        std::string mode;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
        {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            mode = text != nullptr ? text : "";
        }
        sqlite3_finalize(statement);
        if (mode != "wal")
        {
            Log::Warning("prefs", "could not switch the profile '" + std::string(sqlite3_db_filename(db, "main")) +
                                      "' to write-ahead logging (" + sqlite3_errmsg(db) +
                                      "); every write still commits, through the rollback journal");
        }
    }
    if (sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        *error = "could not make profile writes durable: " + std::string(sqlite3_errmsg(db));
        return false;
    }
    struct Prepared
    {
        Statement* slot;
        const char* sql;
    };
    const Prepared statements[] = {
        {&selectValue, "SELECT value FROM prefs WHERE key = ?1"},
        {&upsertValue, "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&deleteKey, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll, "DELETE FROM prefs"},
    };
    for (const Prepared& prepared : statements)
    {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db, prepared.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        prepared.slot->reset(raw);
        if (rc != SQLITE_OK)
        {
            *error = "could not prepare the profile statements: " + std::string(sqlite3_errmsg(db));
            return false;
        }
    }
    return true;
}

} // namespace engine
