#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <limits>

namespace engine
{
namespace
{
// Log lines show at most this many bytes of a key or path; the rest is elided.
constexpr std::size_t QuotedTextLimitBytes = 160;

/// Resets a cached statement and drops its bindings when the call that used it returns, so a bound key
/// never outlives the caller's buffer (keys are bound without copying).
class StatementScope
{
public:
    explicit StatementScope(sqlite3_stmt* used) : statement(used) {}
    ~StatementScope()
    {
        // A select left on its row would keep a read transaction open, and SQLite refuses new
        // bindings on a statement that has not been reset. The reset repeats the last step's error
        // code, which the caller has already handled, so it is ignored.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* statement;
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    // SQLite takes the length as an int; a larger size could turn negative in the cast, and a
    // negative length means "read up to the first NUL".
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    {
        return SQLITE_TOOBIG;
    }
    // An empty view may carry a null pointer, which SQLite would store as NULL rather than "".
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text(statement, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}
} // namespace

// Also runs for a connection that failed to open, since SQLite usually hands back a handle then
// and it still has to be closed.
void PrefsStore::DatabaseCloser::operator()(sqlite3* db) const noexcept
{
    sqlite3_close_v2(db);
}

void PrefsStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const noexcept
{
    sqlite3_finalize(statement);
}

PrefsStore::PrefsStore() = default;

PrefsStore::~PrefsStore()
{
    // Detach first, so the static facade does not keep a pointer to a destroyed store.
    PlayerPrefs::Release(this);
    Close();
}

void PrefsStore::Close()
{
    // Statements go before the connection so it closes for real instead of lingering as a zombie.
    selectValue.reset();
    upsertValue.reset();
    deleteKey.reset();
    deleteAll.reset();
    // Closing with a batch open rolls its transaction back; the guard's end then finds nothing to commit.
    database.reset();
    openPath.clear();
    quietFailure.clear();
    batchDepth = 0;
    isBatchFailed = false;
}

// Bind failures come back through the same result as step failures, so callers need only tell a
// row, no row and an error apart. The caller must already hold a StatementScope on selectValue.
int PrefsStore::StepSelect(std::string_view key)
{
    const int bound = BindText(selectValue.get(), 1, key);
    if (bound != SQLITE_OK)
    {
        return bound;
    }
    return sqlite3_step(selectValue.get());
}

void PrefsStore::ReportReadError(std::string_view key, int resultCode)
{
    // The text comes from the code, not the connection: BindText can return SQLITE_TOOBIG without
    // calling SQLite, and sqlite3_errmsg would then describe some other call.
    Log::Error("prefs", "could not read " + Quote(key) + " from " + Describe() + ": " + sqlite3_errstr(resultCode));
}

int PrefsStore::GetInt(std::string_view key, int defaultValue)
{
    if (!IsOpen())
    {
        return defaultValue;
    }
    StatementScope scope(selectValue.get());
    const int rc = StepSelect(key);
    if (rc == SQLITE_ROW)
    {
        // Checked before reading because SQLite converts on request: the text "12" would otherwise
        // come back as the number 12.
        if (sqlite3_column_type(selectValue.get(), 0) != SQLITE_INTEGER)
        {
            return defaultValue;
        }
        // Read at 64 bits so the range check sees the real number; a 32-bit read would turn
        // 4294967297 into 1.
        const sqlite3_int64 value = sqlite3_column_int64(selectValue.get(), 0);
        // Only a hand-edited file can hold a wider number; it does not fit, so it reads as missing.
        if (value < INT_MIN || value > INT_MAX)
        {
            return defaultValue;
        }
        return static_cast<int>(value);
    }
    if (rc != SQLITE_DONE)
    {
        ReportReadError(key, rc);
    }
    return defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue)
{
    if (!IsOpen())
    {
        return std::string(defaultValue);
    }
    StatementScope scope(selectValue.get());
    const int rc = StepSelect(key);
    if (rc == SQLITE_ROW)
    {
        if (sqlite3_column_type(selectValue.get(), 0) != SQLITE_TEXT)
        {
            return std::string(defaultValue);
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(selectValue.get(), 0));
        // The byte count is asked for after the text, so it matches the UTF-8 form, and it
        // preserves any NUL inside the value. The string is copied before the scope's reset
        // invalidates the pointer.
        const int size = sqlite3_column_bytes(selectValue.get(), 0);
        return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
    }
    if (rc != SQLITE_DONE)
    {
        ReportReadError(key, rc);
    }
    return std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key)
{
    if (!IsOpen())
    {
        return false;
    }
    StatementScope scope(selectValue.get());
    const int rc = StepSelect(key);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    {
        ReportReadError(key, rc);
    }
    // A value of either type counts, so a key can exist while GetInt still returns its default. A
    // failed read is logged and reported as absent.
    return rc == SQLITE_ROW;
}

bool PrefsStore::FinishWrite(sqlite3_stmt* statement, int bindResult, std::string_view what)
{
    if (isBatchFailed)
    {
        // The batch's failure was reported once already; nothing more of it may land.
        return false;
    }
    std::string reason;
    if (bindResult != SQLITE_OK)
    {
        reason = sqlite3_errstr(bindResult);
    }
    else
    {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
        {
            quietFailure.clear();
            return true;
        }
        reason = sqlite3_errmsg(database.get());
        sqlite3_reset(statement);
    }
    // SQLite rolls most failed autocommit statements back itself; make sure no half transaction is left
    // open to swallow the next write. Inside a batch this drops the batch's earlier writes too, so that
    // either all of them land or none.
    RollBack();
    std::string line = "could not " + std::string(what) + " in " + Describe() + ": " + reason;
    if (batchDepth > 0)
    {
        isBatchFailed = true;
        line += "; none of the writes batched with it were saved";
    }
    // A read-only medium or a full disk fails every write the same way: the player hears of it once.
    if (reason != quietFailure)
    {
        Log::Error("prefs", line + " (later writes failing the same way are not reported)");
        quietFailure = reason;
    }
    return false;
}

void PrefsStore::RollBack()
{
    if (database != nullptr && sqlite3_get_autocommit(database.get()) == 0 &&
        sqlite3_exec(database.get(), "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        // Closing the connection still drops the open transaction; until then writes would join it.
        Log::Error("prefs",
                   "could not roll back an unfinished write in " + Describe() + ": " + sqlite3_errmsg(database.get()));
    }
}

void PrefsStore::BeginBatch()
{
    if (batchDepth++ > 0)
    {
        return;
    }
    isBatchFailed = false;
    if (!IsOpen())
    {
        // Every write fails on its own with its own line; there is nothing to hold together.
        return;
    }
    // IMMEDIATE takes the write lock now, so no write in the middle of the batch waits on another process.
    if (sqlite3_exec(database.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        isBatchFailed = true;
        Log::Error("prefs", "could not start a batch of writes in " + Describe() + ": " +
                                sqlite3_errmsg(database.get()) + "; none of its writes will be saved");
        RollBack();
    }
}

void PrefsStore::EndBatch()
{
    if (batchDepth == 0)
    {
        // The store was closed (or reopened) while the batch was open; closing rolled it back.
        return;
    }
    if (--batchDepth > 0)
    {
        return;
    }
    const bool failed = isBatchFailed;
    isBatchFailed = false;
    if (!IsOpen() || failed)
    {
        RollBack();
        return;
    }
    if (sqlite3_exec(database.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        const std::string reason = sqlite3_errmsg(database.get());
        // A busy or failed commit can leave the transaction open; drop it so the file keeps its old state.
        RollBack();
        Log::Error("prefs",
                   "could not save a batch of writes to " + Describe() + ": " + reason + "; none of them were saved");
    }
}

bool PrefsStore::SetInt(std::string_view key, int value)
{
    if (!IsOpen())
    {
        Log::Error("prefs", "could not store " + Quote(key) + ": no profile is open");
        return false;
    }
    sqlite3_stmt* statement = upsertValue.get();
    StatementScope scope(statement);
    int bound = BindText(statement, 1, key);
    if (bound == SQLITE_OK)
    {
        // Bound as an integer, which is the type GetInt insists on when reading it back.
        bound = sqlite3_bind_int64(statement, 2, value);
    }
    return FinishWrite(statement, bound, "store " + Quote(key));
}

bool PrefsStore::SetString(std::string_view key, std::string_view value)
{
    if (!IsOpen())
    {
        Log::Error("prefs", "could not store " + Quote(key) + ": no profile is open");
        return false;
    }
    sqlite3_stmt* statement = upsertValue.get();
    StatementScope scope(statement);
    int bound = BindText(statement, 1, key);
    // The second bind runs only if the first succeeded, so the first failure is the one reported.
    if (bound == SQLITE_OK)
    {
        // The value column has no declared type, so "12" stays text and GetString finds it again.
        // Like the key, the value is not copied and must stay alive until the write returns.
        bound = BindText(statement, 2, value);
    }
    return FinishWrite(statement, bound, "store " + Quote(key));
}

bool PrefsStore::DeleteKey(std::string_view key)
{
    if (!IsOpen())
    {
        Log::Error("prefs", "could not delete " + Quote(key) + ": no profile is open");
        return false;
    }
    sqlite3_stmt* statement = deleteKey.get();
    StatementScope scope(statement);
    return FinishWrite(statement, BindText(statement, 1, key), "delete " + Quote(key));
}

bool PrefsStore::DeleteAll()
{
    if (!IsOpen())
    {
        Log::Error("prefs", "could not delete all keys: no profile is open");
        return false;
    }
    sqlite3_stmt* statement = deleteAll.get();
    StatementScope scope(statement);
    // There is nothing to bind, so SQLITE_OK sends FinishWrite straight to the step.
    return FinishWrite(statement, SQLITE_OK, "delete all keys");
}

bool PrefsStore::SimulateWriteFault(PrefsWriteFault fault, int commitsAllowed)
{
    if (!IsOpen())
    {
        return false;
    }
    sqlite3* db = database.get();
    switch (fault)
    {
    case PrefsWriteFault::ReadOnly:
        return sqlite3_exec(db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr) == SQLITE_OK;
    case PrefsWriteFault::DiskFull:
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &raw, nullptr) != SQLITE_OK)
        {
            return false;
        }
        Statement pageCount(raw);
        if (sqlite3_step(raw) != SQLITE_ROW)
        {
            return false;
        }
        // Pragmas take no bound parameters; the number comes from SQLite itself, not from a caller.
        const std::string limit = "PRAGMA max_page_count = " + std::to_string(sqlite3_column_int64(raw, 0));
        return sqlite3_exec(db, limit.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    case PrefsWriteFault::CommitRefused:
        // A commit hook that answers non-zero turns the commit into a rollback.
        commitsLeftBeforeRefusal = commitsAllowed;
        sqlite3_commit_hook(
            db,
            [](void* context)
            {
                auto* store = static_cast<PrefsStore*>(context);
                if (store->commitsLeftBeforeRefusal > 0)
                {
                    --store->commitsLeftBeforeRefusal;
                    return 0;
                }
                return 1;
            },
            this);
        return true;
    }
    return false;
}

std::string PrefsStore::Describe() const
{
    return openPath.empty() ? std::string("the profile") : "profile " + Quote(openPath);
}

std::string PrefsStore::Quote(std::string_view text)
{
    std::string quoted = "'";
    // The limit counts bytes of the input, before escaping: a 200-byte key shows its first 160
    // bytes and then "...".
    const std::size_t shown = text.size() < QuotedTextLimitBytes ? text.size() : QuotedTextLimitBytes;
    for (std::size_t i = 0; i < shown; ++i)
    {
        // Unsigned, because where char is signed the bytes of non-ASCII UTF-8 text would be
        // negative and be escaped as control bytes.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f)
        {
            // An escape takes four characters and a terminator, so a newline becomes \x0a and
            // fits.
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02x", byte);
            quoted += escaped;
        }
        else
        {
            quoted += static_cast<char>(byte);
        }
    }
    if (shown < text.size())
    {
        quoted += "...";
    }
    quoted += "'";
    return quoted;
}

} // namespace engine
