#pragma once
// The player's saved preferences: one SQLite file mapping keys to an int or a string. Whoever opens the
// store owns it (the app, a tool, a test); PlayerPrefs is the static facade over the store in use.
// Every write is its own committed transaction, so a write that returned true survives a killed process;
// inside a PrefsBatch the writes join one transaction that commits when the batch ends. Use from one thread
// (the main loop).

#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine
{

/// Faults a test can inject into an open store to see how writes fail.
enum class PrefsWriteFault
{
    ReadOnly,      ///< Every write is refused, as on a read-only medium.
    DiskFull,      ///< The file may not grow past its current size, as on a full disk.
    CommitRefused, ///< Every commit fails at the last moment, as when the medium gives out while saving.
};

class PrefsStore
{
public:
    /// The path that opens a throwaway store in memory (unit tests, headless tools).
    static constexpr const char* MemoryPath = ":memory:";
    /// The app string stored in the meta table; a file without it is not one of our profiles.
    static constexpr const char* AppId = "inkfist-profile";
    /// The layout version this build writes and reads.
    static constexpr int SchemaVersion = 1;

    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// Opens (or creates) the profile at `path`, creating its folder if needed. A file that is not a readable
    /// profile is renamed to `<path>.damaged-<unix time>` with one warning and a fresh profile starts in its
    /// place. Returns false with the reason in `error` (may be null) when no profile could be opened; the
    /// store is then closed. Closes any profile opened before.
    [[nodiscard]] bool Open(const std::string& path, std::string* error);
    void Close();
    [[nodiscard]] bool IsOpen() const { return database != nullptr; }
    /// The path given to the last successful Open; empty when closed.
    [[nodiscard]] const std::string& Path() const { return openPath; }

    /// The int stored under `key`, or `defaultValue` when the key is missing, holds a string, or the store is
    /// closed.
    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0);
    /// The string stored under `key`, or `defaultValue` when the key is missing, holds an int, or the store
    /// is closed.
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = "");
    /// Stores the value under `key`, replacing whatever was there (of either type). True only once the
    /// value is committed to disk (inside a batch: once it is part of the batch, which may still fail as a
    /// whole); on failure one error line names the key and the cause (unless the last failed write had the
    /// same cause), and the key keeps its previous value.
    bool SetInt(std::string_view key, int value);
    bool SetString(std::string_view key, std::string_view value);
    [[nodiscard]] bool HasKey(std::string_view key);
    /// Removes the key. True when the key is now absent on disk (also when it never existed).
    bool DeleteKey(std::string_view key);
    /// Removes every key (the profile's identity stays). True once committed.
    bool DeleteAll();

    /// Test hook: from now on writes fail as the fault describes; reads keep working. False when the store
    /// is closed or the fault could not be set up. With CommitRefused, `commitsAllowed` commits still go
    /// through first, as when the process dies partway through a run of writes.
    bool SimulateWriteFault(PrefsWriteFault fault, int commitsAllowed = 0);

private:
    friend class PrefsBatch;

    /// The outermost call begins the batch's transaction; nested calls join it.
    void BeginBatch();
    /// The call matching the outermost BeginBatch commits, or rolls back when the batch failed.
    void EndBatch();
    /// Rolls back whatever transaction is open on the connection.
    void RollBack();

    struct DatabaseCloser
    {
        void operator()(sqlite3* db) const noexcept;
    };
    struct StatementFinalizer
    {
        void operator()(sqlite3_stmt* statement) const noexcept;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    bool OpenFile(const std::string& path, std::string* error);
    bool Configure(bool isFile, std::string* error);
    /// Steps the cached select for `key`; the caller resets it. Returns the SQLite result code.
    int StepSelect(std::string_view key);
    /// Runs a bound write statement and reports a failure as one error line about `what`.
    bool FinishWrite(sqlite3_stmt* statement, int bindResult, std::string_view what);
    void ReportReadError(std::string_view key, int resultCode);
    [[nodiscard]] std::string Describe() const;
    /// Quotes text for a log line, escaping control bytes so a key can never break the line in two.
    [[nodiscard]] static std::string Quote(std::string_view text);

    Database database;
    Statement selectValue;
    Statement upsertValue;
    Statement deleteKey;
    Statement deleteAll;
    std::string openPath;
    /// The cause of the last failed write that was reported; the same cause again stays quiet until a
    /// write succeeds. A profile opened read-only starts with it set, since opening already said so.
    std::string quietFailure;
    /// How many PrefsBatch guards are open on this store.
    int batchDepth = 0;
    /// Set when the open batch could not begin or one of its writes failed: later writes of the batch are
    /// refused and its end rolls everything back, so none of it lands.
    bool isBatchFailed = false;
    /// Commits the CommitRefused fault still lets through.
    int commitsLeftBeforeRefusal = 0;
};

} // namespace engine
