// The event log beside the profile: one row per event with its time, name and entries as JSON, a
// summary per name, a damaged file moved aside, and every recorded event kept through a killed process.

#include "engine/analytics/EventLog.h"
#include "engine/analytics/Analytics.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

class EventLogFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("inkfist-events-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / "profile.events.db").string();
    }
    void TearDown() override
    {
        engine::Analytics::Use(nullptr);
        fs::remove_all(folder);
    }

    fs::path folder;
    std::string path;
};

TEST(EventLog, LivesBesideItsProfile)
{
    EXPECT_EQ(engine::EventLog::PathBeside("/home/p/.local/share/inkfist/profile.db"),
              "/home/p/.local/share/inkfist/profile.events.db");
    EXPECT_EQ(engine::EventLog::PathBeside("/tmp/run"), "/tmp/run.events.db");
    EXPECT_EQ(engine::EventLog::PathBeside(":memory:"), ":memory:");
}

TEST_F(EventLogFile, RowsHoldTimeNameAndEntriesAndSummaryCountsPerName)
{
    engine::EventLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, &error)) << error;
    ASSERT_TRUE(log.Record("level_start_1", {{"level_index", "1"}}, "2027-01-01T10:00:00Z"));
    ASSERT_TRUE(log.Record("level_start_1", {{"level_index", "2"}}, "2027-01-01T10:05:00Z"));
    ASSERT_TRUE(log.Record("level_fail_2", {{"level_index", "4"}}, "2027-01-01T10:02:00Z"));

    const auto summary = log.Summary();
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0].name, "level_fail_2");
    EXPECT_EQ(summary[1].name, "level_start_1");
    EXPECT_EQ(summary[1].count, 2);
    EXPECT_EQ(summary[1].lastTime, "2027-01-01T10:05:00Z");
    const std::string report = engine::EventLog::FormatReport(summary);
    EXPECT_NE(report.find("level_start_1      2  2027-01-01T10:05:00Z"), std::string::npos) << report;

    // Another reader (the sqlite3 tool) sees plain rows with the entries as a JSON object.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT entries FROM events WHERE name = 'level_fail_2'", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const auto entries = nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    EXPECT_EQ(entries, nlohmann::json({{"level_index", "4"}}));
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(EventLogFile, StaticAccessForwardsToTheLogInUse)
{
    EXPECT_FALSE(engine::Analytics::CustomEvent("level_start_1", {})) << "no service: dropped, not a crash";
    engine::EventLog log;
    ASSERT_TRUE(log.Open(path, nullptr));
    engine::Analytics::Use(&log);
    EXPECT_TRUE(engine::Analytics::CustomEvent("", {{"level_index", "3"}})) << "an empty name is still an event";
    ASSERT_EQ(log.Summary().size(), 1u);
    EXPECT_EQ(log.Summary()[0].name, "");
}

TEST_F(EventLogFile, DamagedFileIsMovedAsideAndAFreshLogStarts)
{
    {
        std::ofstream out(path);
        out << "this is not a database, just some text that happens to sit where the log should be";
    }
    engine::EventLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, &error)) << error;
    EXPECT_TRUE(log.Record("level_start_1", {}, "t"));
    int asides = 0;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        asides += entry.path().filename().string().find(".damaged-") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(asides, 1) << "the old file is kept for whoever wants to look at it";
}

TEST_F(EventLogFile, KilledWriterLeavesEveryRecordedEventAndAReadableLog)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        engine::EventLog log;
        if (!log.Open(path, nullptr))
        {
            _exit(3);
        }
        for (int i = 0;; ++i)
        {
            // The event's number in its entries, so the survivors can be checked for gaps.
            log.Record("level_complete_1", {{"level_index", std::to_string(i)}}, "t");
        }
    }
    usleep(150 * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer should still have been writing";

    engine::EventLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, &error)) << error;
    const auto summary = log.Summary();
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_GT(summary[0].count, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok");
    sqlite3_finalize(statement);
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT MAX(CAST(json_extract(entries, '$.level_index') AS INTEGER)) FROM events",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0) + 1, summary[0].count) << "no event lost between the first and last";
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

} // namespace
