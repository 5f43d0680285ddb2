/*
 * Checks the SQLite-backed key-value store from outside: what it returns, what it leaves on disk
 * and what it logs. Values go in through PrefsStore, while small helpers on plain file streams and
 * raw SQLite connections prepare or inspect the same file as another program would. Opening sorts
 * files into three kinds: a good profile is used, an unreadable or foreign one is moved aside and
 * replaced, and one with a newer layout is refused untouched. Later tests cover failing writes and
 * a killed process. Tests that inspect the file usually close the store first, so its contents are
 * settled.
 */
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace engine
{
namespace
{
namespace fs = std::filesystem;

// Defaults that no round-trip case stores, so getting one back can mean only that the read found
// no value of the requested type.
constexpr int MissingInt = -7;
constexpr const char* MissingString = "<missing>";

/// A fresh folder under the system temp dir, removed with everything in it when the test ends.
class TempDir
{
public:
    TempDir()
    {
        // mkdtemp overwrites the trailing X characters in place, which is why the pattern is a
        // modifiable string and why it holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "inkfist-prefs-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr) << "mkdtemp failed";
        root = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        // The overload with an error code reports failure through ec, so a file that cannot be
        // removed does not throw out of the destructor.
        fs::remove_all(root, ec);
    }
    // A copy would delete the same folder a second time, or while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Builds the path without creating anything, so a test can name a file that does not exist
    // yet.
    [[nodiscard]] std::string Path(const std::string& name) const { return (root / name).string(); }
    // Lists the top level of the folder. A set has a fixed order, so listings taken before and
    // after an action can be compared directly.
    [[nodiscard]] std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(root))
        {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

private:
    fs::path root;
};

// A file that cannot be opened gives an empty string, the same as an empty file. Tests that need
// real content therefore assert that the result is not empty.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Runs SQL on a file through a plain connection, as another program would.
void RunSql(const std::string& path, const std::string& sql)
{
    // sqlite3_open creates the file when it is missing, which the damage cases use to build a
    // foreign database from nothing.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message is copied before it is freed, and the connection is closed before the final
    // ASSERT, because a failing ASSERT returns from the function at once.
    const std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// Returns the first column of the first row as text. An error, a missing row and an SQL NULL all
// give an empty string, so tests compare with a value that is not empty. The read-only flag keeps
// the query from creating a file.
std::string QueryText(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
        {
            // The pointer belongs to the statement and ends with it, so the text is copied into
            // result before the finalize call.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            result = text != nullptr ? text : "";
        }
        sqlite3_finalize(statement);
    }
    // SQLite can hand back a connection even when opening fails, so the close stands outside the
    // success branch.
    sqlite3_close(db);
    return result;
}

void ExpectOpen(PrefsStore& store, const std::string& path)
{
    std::string error;
    ASSERT_TRUE(store.Open(path, &error)) << error;
}

enum class Op
{
    SetInt,
    SetString,
    Delete,
};

// One write to the key under test. SetInt uses number, SetString uses value and Delete uses
// neither, so the cases fill the unused fields with an empty string or 0.
struct Step
{
    Op op;
    std::string value;
    int number = 0;
};

// A list of writes to one key and what both typed reads must give afterwards. Expecting an int and
// a string from the same key pins down that a value of one type reads as absent through the other,
// with no conversion.
struct RoundTripCase
{
    const char* name;
    std::vector<Step> steps;
    int expectedInt;
    std::string expectedString;
    bool expectedHasKey;
};

class PrefsStoreRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

TEST_P(PrefsStoreRoundTrip, ReadsBackWhatWasLastWritten)
{
    const RoundTripCase& c = GetParam();
    PrefsStore store;
    ExpectOpen(store, PrefsStore::MemoryPath);
    // A second key that the steps do not touch, which exposes a write or delete that reaches too
    // far.
    ASSERT_TRUE(store.SetInt("Neighbour", 99));
    for (const Step& step : c.steps)
    {
        switch (step.op)
        {
        case Op::SetInt:
            ASSERT_TRUE(store.SetInt("Key", step.number));
            break;
        case Op::SetString:
            ASSERT_TRUE(store.SetString("Key", step.value));
            break;
        case Op::Delete:
            ASSERT_TRUE(store.DeleteKey("Key"));
            break;
        }
    }
    EXPECT_EQ(store.GetInt("Key", MissingInt), c.expectedInt);
    EXPECT_EQ(store.GetString("Key", MissingString), c.expectedString);
    EXPECT_EQ(store.HasKey("Key"), c.expectedHasKey);
    EXPECT_EQ(store.GetInt("Neighbour"), 99) << "writes to one key must leave the others alone";
}

// IntReplacedByString shows the rule: after 5 and then "five", the int read gives -7 and the
// string read gives "five", so one key holds one value. Zero and the empty string are stored
// values, so HasKey must be true for them. The string with a NUL is built with its length, 6
// bytes, because a plain literal conversion would stop after the first letter.
INSTANTIATE_TEST_SUITE_P(
    PrefsStore, PrefsStoreRoundTrip,
    testing::Values(
        RoundTripCase{"Missing", {}, MissingInt, MissingString, false},
        RoundTripCase{"Int", {{Op::SetInt, "", 1234}}, 1234, MissingString, true},
        RoundTripCase{"Zero", {{Op::SetInt, "", 0}}, 0, MissingString, true},
        RoundTripCase{"IntMin",
                      {{Op::SetInt, "", std::numeric_limits<int>::min()}},
                      std::numeric_limits<int>::min(),
                      MissingString,
                      true},
        RoundTripCase{"IntMax",
                      {{Op::SetInt, "", std::numeric_limits<int>::max()}},
                      std::numeric_limits<int>::max(),
                      MissingString,
                      true},
        RoundTripCase{"String", {{Op::SetString, "Ink", 0}}, MissingInt, "Ink", true},
        RoundTripCase{"EmptyStringIsStored", {{Op::SetString, "", 0}}, MissingInt, "", true},
        RoundTripCase{"NumericStringIsNotAnInt", {{Op::SetString, "42", 0}}, MissingInt, "42", true},
        RoundTripCase{"StringWithNulAndUtf8",
                      {{Op::SetString, std::string("a\0b \xc3\xa9", 6), 0}},
                      MissingInt,
                      std::string("a\0b \xc3\xa9", 6),
                      true},
        RoundTripCase{"IntOverwritten", {{Op::SetInt, "", 1}, {Op::SetInt, "", 2}}, 2, MissingString, true},
        RoundTripCase{"StringOverwritten", {{Op::SetString, "a", 0}, {Op::SetString, "b", 0}}, MissingInt, "b", true},
        RoundTripCase{
            "IntReplacedByString", {{Op::SetInt, "", 5}, {Op::SetString, "five", 0}}, MissingInt, "five", true},
        RoundTripCase{"StringReplacedByInt", {{Op::SetString, "five", 0}, {Op::SetInt, "", 5}}, 5, MissingString, true},
        RoundTripCase{"Deleted", {{Op::SetInt, "", 5}, {Op::Delete, "", 0}}, MissingInt, MissingString, false},
        RoundTripCase{"DeletingMissingKeySucceeds", {{Op::Delete, "", 0}}, MissingInt, MissingString, false},
        RoundTripCase{"WrittenAgainAfterDelete",
                      {{Op::SetString, "x", 0}, {Op::Delete, "", 0}, {Op::SetInt, "", 8}},
                      8,
                      MissingString,
                      true}),
    [](const testing::TestParamInfo<RoundTripCase>& named) { return std::string(named.param.name); });

TEST(PrefsStore, DeleteAllRemovesEveryKeyAndStaysWritable)
{
    PrefsStore store;
    ExpectOpen(store, PrefsStore::MemoryPath);
    ASSERT_TRUE(store.SetInt("Cash", 10));
    ASSERT_TRUE(store.SetString("Name", "Ink"));
    // Clears the entries but must leave the table behind, otherwise the write below would have
    // nowhere to go.
    ASSERT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.HasKey("Cash"));
    EXPECT_FALSE(store.HasKey("Name"));
    EXPECT_TRUE(store.SetInt("Cash", 3));
    EXPECT_EQ(store.GetInt("Cash"), 3);
}

TEST(PrefsStore, KeysAreStoredLiterally)
{
    // Keys that would go wrong if they were pasted into SQL, matched as patterns, compared without
    // case or cut at a NUL. Several are near twins, such as Cash and cash, so that a loose
    // comparison makes one overwrite the other.
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --",
        "'; DROP TABLE x; --",
        "Robert'); DELETE FROM prefs WHERE ('1'='1",
        "\"double\" 'single'",
        "semi;colon;",
        "%",
        "_",
        "Cash",
        "cash",
        "",
        "key with spaces",
        "multi\nline",
        std::string("nul\0inside", 10),
        "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
    };
    PrefsStore store;
    ExpectOpen(store, PrefsStore::MemoryPath);
    // All keys are written before any is read. If Cash (107) and cash (108) were treated as one
    // key, the second write would replace the first, and the loop below would find 108 where it
    // expects 107.
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        ASSERT_TRUE(store.SetInt(keys[i], static_cast<int>(i) + 100)) << "key #" << i;
        ASSERT_TRUE(store.SetString(keys[i] + "#s", keys[i])) << "key #" << i;
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        EXPECT_EQ(store.GetInt(keys[i]), static_cast<int>(i) + 100) << "key #" << i;
        EXPECT_EQ(store.GetString(keys[i] + "#s"), keys[i]) << "key #" << i;
    }
    EXPECT_FALSE(store.HasKey("nul")) << "a key must not be cut at an embedded NUL";
    EXPECT_FALSE(store.HasKey("Robert"));
    // Taken as a pattern, % would match every key, so a delete built on pattern matching would
    // remove Cash as well.
    ASSERT_TRUE(store.DeleteKey("%"));
    EXPECT_TRUE(store.HasKey("Cash")) << "a key must never act as a pattern";
    EXPECT_FALSE(store.HasKey("%"));
}

TEST(PrefsStore, ValuesSurviveCloseAndReopen)
{
    TempDir dir;
    // Neither of the two folders exists yet, so Open has to create the parents of the file.
    const std::string path = dir.Path("nested/folders/profile.db");
    {
        // The inner scope destroys this store before the second one opens, so the values come from
        // the file.
        PrefsStore store;
        ExpectOpen(store, path);
        EXPECT_EQ(store.Path(), path);
        ASSERT_TRUE(store.SetInt("Cash", 1234));
        ASSERT_TRUE(store.SetString("Fighter", "Brush"));
        ASSERT_TRUE(store.SetInt("Gone", 1));
        ASSERT_TRUE(store.DeleteKey("Gone"));
    }
    PrefsStore reopened;
    LogCapture log;
    ExpectOpen(reopened, path);
    EXPECT_TRUE(log.Lines().empty()) << "opening a good profile must be quiet";
    EXPECT_EQ(reopened.GetInt("Cash"), 1234);
    EXPECT_EQ(reopened.GetString("Fighter"), "Brush");
    EXPECT_FALSE(reopened.HasKey("Gone"));
}

TEST(PrefsStore, NewProfileIsIdentifiedAndLogsAhead)
{
    TempDir dir;
    const std::string path = dir.Path("profile.db");
    {
        PrefsStore store;
        ExpectOpen(store, path);
    }
    // Asked through a separate connection: write-ahead logging is recorded in the database file,
    // so it shows up here although the store is gone.
    EXPECT_EQ(QueryText(path, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(QueryText(path, "SELECT value FROM meta WHERE name = 'app'"), PrefsStore::AppId);
    EXPECT_EQ(QueryText(path, "SELECT value FROM meta WHERE name = 'schema_version'"),
              std::to_string(PrefsStore::SchemaVersion));
}

TEST(PrefsStore, UnusablePathsFailWithAReason)
{
    TempDir dir;
    fs::create_directories(dir.Path("folder"));
    WriteBytes(dir.Path("file"), "x");
    // Three ways to be unusable: no path at all, a path that is a folder, and a path whose parent
    // is an ordinary file. None of them is a damaged profile, so Open must fail with a reason
    // instead of moving something aside.
    for (const std::string& path : {std::string(), dir.Path("folder"), dir.Path("file/profile.db")})
    {
        PrefsStore store;
        std::string error;
        EXPECT_FALSE(store.Open(path, &error)) << path;
        EXPECT_FALSE(error.empty()) << path;
        EXPECT_FALSE(store.IsOpen());
    }
    EXPECT_EQ(ReadBytes(dir.Path("file")), "x");
}

TEST(PrefsStore, ClosedStoreAnswersDefaultsAndRefusesWrites)
{
    PrefsStore store;
    LogCapture log;
    // Reads on a store that was not opened give the caller's default. A write returns false and
    // logs one line with the key in quotes.
    EXPECT_EQ(store.GetInt("Cash", 5), 5);
    EXPECT_EQ(store.GetString("Name", "x"), "x");
    EXPECT_FALSE(store.SetInt("Cash", 1));
    EXPECT_EQ(log.Count("'Cash'"), 1);
}

struct DamageCase
{
    const char* name;
    /// Leaves something at the path that is not a readable profile.
    std::function<void(const std::string& path)> make;
    /// Part of the reason the warning gives.
    const char* reason;
};

// The fixture is built anew for each case, so every kind of damage starts in its own empty folder.
class PrefsStoreDamaged : public testing::TestWithParam<DamageCase>
{
protected:
    TempDir dir;
};

void MakeTruncatedProfile(const std::string& path)
{
    {
        PrefsStore store;
        ExpectOpen(store, path);
        // 200 values of 300 characters come to 60000 bytes, comfortably above the 32768 asked for
        // below. The store is closed at the end of the scope, before the file is measured and cut.
        for (int i = 0; i < 200; ++i)
        {
            ASSERT_TRUE(store.SetString("Key" + std::to_string(i), std::string(300, static_cast<char>('a' + i % 26))));
        }
    }
    const auto size = fs::file_size(path);
    ASSERT_GT(size, 8u * 4096u) << "the profile should span many pages";
    // Half the file keeps the header at its start, so it still looks like a database while later
    // pages are missing. That is different damage from the garbage case, which has no valid
    // header.
    fs::resize_file(path, size / 2);
}

/// One of our profiles, with a key in it, whose meta table claims the given layout version.
void MakeProfileClaimingVersion(const std::string& path, const std::string& version)
{
    {
        PrefsStore store;
        ExpectOpen(store, path);
        ASSERT_TRUE(store.SetInt("Key0", 1));
    }
    // The version is pasted in as an SQL number without quotes, so callers pass text such as 0 or
    // -1.
    RunSql(path, "UPDATE meta SET value = " + version + " WHERE name = 'schema_version';");
}

TEST_P(PrefsStoreDamaged, IsMovedAsideWithOneLineAndAFreshProfileStarts)
{
    const std::string path = dir.Path("profile.db");
    GetParam().make(path);
    // Read before Open, which renames the file and puts a new one in its place.
    const std::string original = ReadBytes(path);
    ASSERT_FALSE(original.empty());

    // The name of the moved file contains the second in which it was moved. Taking the time on
    // both sides of Open limits the candidates to that span, even when the clock ticks over in
    // between.
    const std::time_t before = std::time(nullptr);
    LogCapture log;
    PrefsStore store;
    ExpectOpen(store, path);
    const std::time_t after = std::time(nullptr);

    std::string moved;
    for (std::time_t t = before; t <= after; ++t)
    {
        const std::string candidate = path + ".damaged-" + std::to_string(static_cast<long long>(t));
        if (fs::exists(candidate))
        {
            moved = candidate;
        }
    }
    ASSERT_FALSE(moved.empty()) << "no .damaged-<unix time> file next to the profile";
    EXPECT_EQ(ReadBytes(moved), original) << "the damaged file must be kept byte for byte";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count("'" + path + "'"), 1) << log.Lines()[0];
    EXPECT_EQ(log.Count("'" + moved + "'"), 1) << log.Lines()[0];
    EXPECT_EQ(log.Count(GetParam().reason), 1) << log.Lines()[0];

    // The profile makers store Key0, so finding it here would mean that old content had leaked
    // into the new file.
    EXPECT_FALSE(store.HasKey("Key0"));
    ASSERT_TRUE(store.SetInt("Cash", 7));
    store.Close();
    // Drops the line about the move, so that the next check sees only what the second opening
    // logs.
    log.Clear();
    ExpectOpen(store, path);
    EXPECT_TRUE(log.Lines().empty()) << "the fresh profile must open cleanly";
    EXPECT_EQ(store.GetInt("Cash"), 7);
}

// The cases range from bytes that are no database, through databases of other programs, to our own
// profiles with one part broken. Each expected reason is specific to its kind of damage, so a file
// refused for the wrong cause fails as well.
INSTANTIATE_TEST_SUITE_P(
    PrefsStore, PrefsStoreDamaged,
    testing::Values(
        DamageCase{"GarbageBytes", [](const std::string& path) { WriteBytes(path, std::string(5000, '\x5a')); },
                   "not a database"},
        DamageCase{"ForeignSqliteFile",
                   [](const std::string& path)
                   {
                       // A healthy database with someone else's table. The store must not add its
                       // own tables to it.
                       RunSql(path, "CREATE TABLE highscores(name TEXT, score INTEGER);"
                                    "INSERT INTO highscores VALUES('ada', 10);");
                   },
                   "no such table"},
        DamageCase{"SqliteFileWithoutTables", [](const std::string& path) { RunSql(path, "PRAGMA user_version = 3;"); },
                   "no such table"},
        DamageCase{"ForeignMetaTable",
                   [](const std::string& path)
                   {
                       // Has both tables the store looks for but another program's name in the app
                       // row, so the decision has to rest on that row and not on the tables alone.
                       RunSql(path, "CREATE TABLE meta(name TEXT PRIMARY KEY, value);"
                                    "INSERT INTO meta VALUES('app', 'photo-album');"
                                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);");
                   },
                   "photo-album"},
        DamageCase{"ProfileWithoutPrefsTable",
                   [](const std::string& path)
                   {
                       {
                           // Starts from a genuine profile and closes it before the table is
                           // dropped, so the meta data stays valid and just the prefs table is
                           // missing.
                           PrefsStore store;
                           ExpectOpen(store, path);
                       }
                       RunSql(path, "DROP TABLE prefs;");
                   },
                   "no such table: prefs"},
        DamageCase{"SchemaVersionZero", [](const std::string& path) { MakeProfileClaimingVersion(path, "0"); },
                   "no valid schema version"},
        DamageCase{"SchemaVersionNegative", [](const std::string& path) { MakeProfileClaimingVersion(path, "-1"); },
                   "no valid schema version"},
        DamageCase{"TruncatedProfile", MakeTruncatedProfile, "malformed"}),
    [](const testing::TestParamInfo<DamageCase>& named) { return std::string(named.param.name); });

TEST(PrefsStore, DamagedFileTakesItsWriteAheadLogAlong)
{
    TempDir dir;
    const std::string path = dir.Path("profile.db");
    {
        // A file whose last writes still sit in its write-ahead log...
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode = WAL; CREATE TABLE highscores(name TEXT, score INTEGER);"
                               "INSERT INTO highscores VALUES('ada', 10);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closing the last connection normally merges the log into the main file and deletes it.
        // This setting prevents that, so the -wal file is left on disk for the test.
        ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // ...and whose main file is then scribbled over.
    WriteBytes(path, std::string(4096, '\x33'));
    // Kept for comparison, because Open is expected to rename the log together with its file.
    const std::string log = ReadBytes(path + "-wal");
    ASSERT_FALSE(log.empty());

    PrefsStore store;
    ExpectOpen(store, path);
    ASSERT_TRUE(store.SetInt("Cash", 1));
    store.Close();

    std::string moved;
    for (const std::string& name : dir.Names())
    {
        // The moved log carries the same .damaged- mark, so names with -wal are skipped to find
        // the main file.
        if (name.find(".damaged-") != std::string::npos && name.find("-wal") == std::string::npos)
        {
            moved = dir.Path(name);
        }
    }
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(ReadBytes(moved + "-wal"), log) << "the log must move with its file";
    // The expected "0" also shows that the query ran, since QueryText would give an empty string
    // for a file it could not read.
    EXPECT_EQ(QueryText(path, "SELECT count(*) FROM sqlite_master WHERE name = 'highscores'"), "0")
        << "the old log must not be replayed into the fresh profile";
    EXPECT_EQ(QueryText(path, "SELECT value FROM prefs WHERE key = 'Cash'"), "1");
}

TEST(PrefsStore, DamagedNameThatIsTakenGetsACounter)
{
    TempDir dir;
    const std::string path = dir.Path("profile.db");
    const std::time_t now = std::time(nullptr);
    // Cover the seconds the open could land in, so the plain name is always taken.
    for (std::time_t t = now - 1; t <= now + 5; ++t)
    {
        WriteBytes(path + ".damaged-" + std::to_string(static_cast<long long>(t)), "older");
    }
    WriteBytes(path, "not a profile at all, just some words that are long enough");
    // Taken after all the planted files are in place, so whatever is missing from this set was
    // made by Open or later.
    const std::set<std::string> existing = dir.Names();

    PrefsStore store;
    ExpectOpen(store, path);

    std::vector<std::string> added;
    for (const std::string& name : dir.Names())
    {
        if (existing.count(name) == 0)
        {
            added.push_back(name);
        }
    }
    ASSERT_EQ(added.size(), 1u);
    // With the plain timestamp name occupied, the first free name ends in -1. The loop below
    // confirms that none of the older files was overwritten to make room.
    EXPECT_EQ(added[0].substr(added[0].size() - 2), "-1") << added[0];
    EXPECT_EQ(ReadBytes(dir.Path(added[0])), "not a profile at all, just some words that are long enough");
    for (std::time_t t = now - 1; t <= now + 5; ++t)
    {
        EXPECT_EQ(ReadBytes(path + ".damaged-" + std::to_string(static_cast<long long>(t))), "older");
    }
}

TEST(PrefsStore, AStoredIntegerOutsideThe32BitRangeReadsAsAbsent)
{
    TempDir dir;
    const std::string path = dir.Path("profile.db");
    {
        PrefsStore store;
        ExpectOpen(store, path);
    }
    // Only another program (or a hand edit) can store such numbers.
    RunSql(path, "INSERT INTO prefs(key, value) VALUES('Above', 2147483648), ('Below', -2147483649), "
                 "('Huge', 9223372036854775807), ('Top', 2147483647), ('Bottom', -2147483648);");
    PrefsStore store;
    ExpectOpen(store, path);
    // 2147483648 is one above the largest int, so a plain narrowing would turn it into
    // -2147483648. The default must come back instead, while the two limits themselves, Top and
    // Bottom, still read as numbers.
    EXPECT_EQ(store.GetInt("Above", MissingInt), MissingInt) << "not wrapped to a negative number";
    EXPECT_EQ(store.GetInt("Below", MissingInt), MissingInt) << "not wrapped to a positive number";
    EXPECT_EQ(store.GetInt("Huge", MissingInt), MissingInt);
    EXPECT_EQ(store.GetInt("Top", MissingInt), std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetInt("Bottom", MissingInt), std::numeric_limits<int>::min());
}

TEST(PrefsStore, NewerLayoutIsLeftAloneAndRefused)
{
    TempDir dir;
    const std::string path = dir.Path("profile.db");
    {
        PrefsStore store;
        ExpectOpen(store, path);
        ASSERT_TRUE(store.SetInt("Cash", 50));
    }
    // 99 plays the part of a layout from a later program, so this works as long as SchemaVersion
    // stays below it.
    RunSql(path, "UPDATE meta SET value = 99 WHERE name = 'schema_version';");
    const std::set<std::string> before = dir.Names();

    PrefsStore store;
    std::string error;
    // Unlike a damaged file, this one must not be moved and replaced: the player's data is intact
    // and a newer program can still read it.
    EXPECT_FALSE(store.Open(path, &error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    EXPECT_EQ(dir.Names(), before) << "nothing may be moved or created";
    EXPECT_EQ(QueryText(path, "SELECT value FROM prefs WHERE key = 'Cash'"), "50");
}

// One failing write. The name must be a valid test name, since it is used as the suffix of the
// test.
struct FaultCase
{
    const char* name;
    PrefsWriteFault fault;
    /// The write that must fail, the key it names and the SQLite complaint to expect.
    std::function<bool(PrefsStore&)> write;
    const char* key;
    const char* complaint;
};

class PrefsStoreWriteFault : public testing::TestWithParam<FaultCase>
{
protected:
    TempDir dir;
};

TEST_P(PrefsStoreWriteFault, FailedWriteReturnsFalseLogsOnceAndKeepsTheOldValue)
{
    const FaultCase& c = GetParam();
    const std::string path = dir.Path("profile.db");
    PrefsStore store;
    ExpectOpen(store, path);
    ASSERT_TRUE(store.SetInt("Cash", 5));
    ASSERT_TRUE(store.SetString("Name", "Ink"));
    // The fault is set after both values are stored, so there are old values that the failed write
    // could have harmed.
    ASSERT_TRUE(store.SimulateWriteFault(c.fault));

    LogCapture log;
    EXPECT_FALSE(c.write(store));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(std::string("'") + c.key + "'"), 1) << log.Lines()[0];
    EXPECT_EQ(log.Count(c.complaint), 1) << log.Lines()[0];

    EXPECT_EQ(store.GetInt("Cash"), 5);
    EXPECT_EQ(store.GetString("Name"), "Ink");
    // The first two reads use the faulty connection; closing and reopening then shows that the
    // file holds the old values too.
    store.Close();
    PrefsStore reopened;
    ExpectOpen(reopened, path);
    EXPECT_EQ(reopened.GetInt("Cash"), 5);
    EXPECT_EQ(reopened.GetString("Name"), "Ink");
    EXPECT_TRUE(reopened.SetInt("Cash", 6)) << "the fault must not outlive the connection that had it";
}

// A read-only store refuses even a small change, so those cases write little. The disk-full cases
// need 1 << 20 bytes, one mebibyte, because a small value could fit into space the file already
// has. They cover both an existing key and a new one.
INSTANTIATE_TEST_SUITE_P(
    PrefsStore, PrefsStoreWriteFault,
    testing::Values(FaultCase{"ReadOnlyInt", PrefsWriteFault::ReadOnly,
                              [](PrefsStore& s) { return s.SetInt("Cash", 99); }, "Cash", "readonly"},
                    FaultCase{"ReadOnlyString", PrefsWriteFault::ReadOnly,
                              [](PrefsStore& s) { return s.SetString("Name", "x"); }, "Name", "readonly"},
                    FaultCase{"ReadOnlyDelete", PrefsWriteFault::ReadOnly,
                              [](PrefsStore& s) { return s.DeleteKey("Cash"); }, "Cash", "readonly"},
                    FaultCase{"DiskFullString", PrefsWriteFault::DiskFull,
                              [](PrefsStore& s) { return s.SetString("Name", std::string(1 << 20, 'z')); }, "Name",
                              "full"},
                    FaultCase{"DiskFullNewKey", PrefsWriteFault::DiskFull,
                              [](PrefsStore& s) { return s.SetString("Replay", std::string(1 << 20, 'z')); }, "Replay",
                              "full"}),
    [](const testing::TestParamInfo<FaultCase>& named) { return std::string(named.param.name); });

TEST(PrefsStore, WritesFailingTheSameWayAreReportedOnceUntilAWriteSucceeds)
{
    // A full disk fails every write of a level's end; the player must not get a line per key.
    for (const PrefsWriteFault fault : {PrefsWriteFault::ReadOnly, PrefsWriteFault::DiskFull})
    {
        TempDir dir;
        PrefsStore store;
        ExpectOpen(store, dir.Path("profile.db"));
        ASSERT_TRUE(store.SetInt("Cash", 5));
        ASSERT_TRUE(store.SimulateWriteFault(fault));
        LogCapture log;
        const std::string big(1 << 20, 'z'); // grows the file, so a full disk refuses it
        // The three failures name two different keys, yet one line is expected and it carries the
        // first key. The reason for the failure decides what counts as a repeat, not the key.
        EXPECT_FALSE(store.SetString("Name", big));
        EXPECT_FALSE(store.SetString("Replay", big));
        EXPECT_FALSE(store.SetString("Name", big));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count("'Name'"), 1) << log.Lines()[0];
    }
}

TEST(PrefsStore, AFailureAfterASuccessfulWriteIsReportedAgain)
{
    TempDir dir;
    PrefsStore store;
    ExpectOpen(store, dir.Path("profile.db"));
    ASSERT_TRUE(store.SimulateWriteFault(PrefsWriteFault::DiskFull));
    LogCapture log;
    const std::string big(1 << 20, 'z');
    EXPECT_FALSE(store.SetString("Replay", big));
    // This success in the middle ends the silence, so the same failure on the same key is logged a
    // second time and the count comes to 2.
    EXPECT_TRUE(store.SetInt("Cash", 7)) << "a small write still fits in the file's free pages";
    EXPECT_FALSE(store.SetString("Replay", big));
    EXPECT_EQ(log.Count("'Replay'"), 2);
}

TEST(PrefsStore, WriteThatReturnedSurvivesAKilledProcess)
{
    TempDir dir;
    const std::string path = dir.Path("profile.db");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The parent has no store open at this point, so no SQLite connection is shared between the
    // two processes.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(ready[0]);
        PrefsStore store;
        std::string error;
        const bool stored =
            store.Open(path, &error) && store.SetInt("Cash", 1234) && store.SetString("Fighter", "Brush");
        // The byte tells the parent whether the writes returned true, and it is sent after they
        // did. From then on the values must survive whatever happens to the child.
        const char signal = stored ? 'y' : 'n';
        if (write(ready[1], &signal, 1) != 1)
        {
            _exit(2);
        }
        // Wait with the profile still open for the parent's SIGKILL.
        for (;;)
        {
            pause();
        }
    }
    // Without this close the parent would hold a write end itself, and read could not report end
    // of file if the child died early.
    close(ready[1]);
    char signal = 0;
    const ssize_t got = read(ready[0], &signal, 1);
    close(ready[0]);
    // The kill and the wait come before any ASSERT, since a failed one returns at once and would
    // leave the child paused for good.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, 1);
    ASSERT_EQ(signal, 'y') << "the child could not store its values";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // The child had no chance to close its store, so this opening has to recover the values from
    // what was on disk at the kill.
    PrefsStore store;
    ExpectOpen(store, path);
    EXPECT_EQ(store.GetInt("Cash"), 1234);
    EXPECT_EQ(store.GetString("Fighter"), "Brush");
}

} // namespace
} // namespace engine
