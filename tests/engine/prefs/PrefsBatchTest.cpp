/*
 * Checks that writes made under a PrefsBatch guard reach the file together or not at all. The
 * guard's lifetime is the batch: the end of the outermost one commits, so the tests use inner
 * scopes to choose that moment and look at the file before and after. Failure is provoked in two
 * ways, by simulated write faults and by killing a forked child in the middle of a batch. What
 * landed is then read through a separate connection or a reopened store.
 */
#include "engine/prefs/PrefsBatch.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace engine
{
namespace
{
using game::testing_support::TempFolder;

void ExpectOpen(PrefsStore& store, const std::string& path)
{
    std::string error;
    ASSERT_TRUE(store.Open(path, &error)) << error;
}

/// Reads a key through a second connection, which sees only what has been committed.
int CommittedInt(const std::string& path, const std::string& key)
{
    PrefsStore other;
    std::string error;
    EXPECT_TRUE(other.Open(path, &error)) << error;
    // The -1 default stands for a key that is not committed, so callers must not store -1 under a
    // key they check this way.
    return other.GetInt(key, -1);
}

TEST(PrefsBatch, NestedGuardsCommitOnlyWhenTheOutermostEnds)
{
    TempFolder dir;
    const std::string path = dir.Path("profile.db");
    PrefsStore store;
    ExpectOpen(store, path);
    // Made outside any guard, so it commits at once and gives the 10 that the second connection
    // must still see while the batch holds 20.
    ASSERT_TRUE(store.SetInt("Cash", 10));
    {
        PrefsBatch outer(store);
        ASSERT_TRUE(store.SetInt("Cash", 20));
        {
            PrefsBatch inner(store);
            ASSERT_TRUE(store.SetInt("Unlocked", 2));
        }
        EXPECT_EQ(CommittedInt(path, "Unlocked"), -1) << "the inner guard's end must not commit";
        EXPECT_EQ(CommittedInt(path, "Cash"), 10);
        ASSERT_TRUE(store.SetString("Fighter", "Brush"));
    }
    EXPECT_EQ(CommittedInt(path, "Cash"), 20);
    EXPECT_EQ(CommittedInt(path, "Unlocked"), 2);
    EXPECT_TRUE(store.SetInt("Cash", 30)) << "writes after the batch commit on their own again";
    EXPECT_EQ(CommittedInt(path, "Cash"), 30);
}

TEST(PrefsBatch, ReadsInsideSeeTheBatchWrites)
{
    PrefsStore store;
    ExpectOpen(store, PrefsStore::MemoryPath);
    PlayerPrefs::Use(&store);
    {
        // Made after Use has set the store, because this form of the guard is given none.
        PrefsBatch batch;
        ASSERT_TRUE(PlayerPrefs::SetInt("Cash", 5));
        EXPECT_EQ(PlayerPrefs::GetInt("Cash"), 5);
        // Reads back the uncommitted 5 and adds 7. If reads skipped the open batch, the sum would
        // not come to the 12 checked below.
        ASSERT_TRUE(PlayerPrefs::SetInt("Cash", PlayerPrefs::GetInt("Cash") + 7));
        ASSERT_TRUE(PlayerPrefs::DeleteKey("Gone"));
        EXPECT_EQ(PlayerPrefs::GetInt("Cash"), 12);
        EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));
    }
    EXPECT_EQ(store.GetInt("Cash"), 12);
    // Detaches the static front before the local store is destroyed, so that later tests do not
    // reach a dead object through it.
    PlayerPrefs::Use(nullptr);
}

// One way for a batch to fail, together with the moment at which the fault is switched on.
struct FailureCase
{
    const char* name;
    PrefsWriteFault fault;
    /// True when the fault is set before the batch's writes, false when between them.
    bool isBeforeWrites;
    const char* complaint;
};

class PrefsBatchFailure : public testing::TestWithParam<FailureCase>
{
};

TEST_P(PrefsBatchFailure, NothingOfAFailedBatchLandsAndOneLineSaysSo)
{
    const FailureCase& c = GetParam();
    TempFolder dir;
    const std::string path = dir.Path("profile.db");
    PrefsStore store;
    ExpectOpen(store, path);
    ASSERT_TRUE(store.SetInt("Cash", 10));
    ASSERT_TRUE(store.SetInt("Unlocked", 1));
    // Started before the batch scope because the complaint may come from the guard's destructor,
    // at the closing brace.
    LogCapture log;
    {
        PrefsBatch batch(store);
        // Succeeds inside the batch before the fault is set. Its later disappearance, with
        // Unlocked back at 1, is what shows that earlier writes are undone as well.
        ASSERT_TRUE(store.SetInt("Unlocked", 2));
        if (c.isBeforeWrites)
        {
            ASSERT_TRUE(store.SimulateWriteFault(c.fault));
            // The result is left unchecked because this case is about the commit being refused,
            // which happens after the writes.
            store.SetInt("Cash", 20);
        }
        else
        {
            // The first write fits in the page it lands on; the big one cannot grow the file.
            ASSERT_TRUE(store.SimulateWriteFault(c.fault));
            EXPECT_FALSE(store.SetString("Replay", std::string(1 << 20, 'z')));
            EXPECT_FALSE(store.SetInt("Cash", 20)) << "a batch that failed takes no more writes";
        }
    }
    // The message picks the second line as the unexpected one. It is built when the count is not
    // 1, so a log that is not empty then has at least two lines.
    ASSERT_EQ(log.Lines().size(), 1u) << (log.Lines().empty() ? "" : log.Lines()[1]);
    EXPECT_TRUE(log.Contains(c.complaint)) << log.Lines()[0];
    EXPECT_TRUE(log.Contains("none of")) << log.Lines()[0];
    EXPECT_EQ(store.GetInt("Unlocked"), 1);
    EXPECT_EQ(store.GetInt("Cash"), 10);
    // Closing first means the checks below judge what is in the file, not what this connection
    // believes.
    store.Close();
    EXPECT_EQ(CommittedInt(path, "Unlocked"), 1);
    EXPECT_EQ(CommittedInt(path, "Cash"), 10);
    EXPECT_EQ(CommittedInt(path, "Replay"), -1);
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(PrefsBatch, PrefsBatchFailure,
                         testing::Values(FailureCase{"CommitRefused", PrefsWriteFault::CommitRefused, true,
                                                     "could not save a batch"},
                                         FailureCase{"DiskFullMidway", PrefsWriteFault::DiskFull, false, "full"}),
                         [](const testing::TestParamInfo<FailureCase>& named)
                         { return std::string(named.param.name); });

constexpr int BatchKeys = 8;

/// Writes `value` under every batch key in one batch; `killAfter` keys in, the process kills itself.
void WriteBatch(PrefsStore& store, int value, int killAfter)
{
    PrefsBatch batch(store);
    // Runs one step past the last key so that killAfter equal to BatchKeys strikes after all eight
    // writes while the guard is still alive. With -1 no step matches, the loop ends and the guard
    // commits.
    for (int i = 0; i <= BatchKeys; ++i)
    {
        if (i == killAfter)
        {
            // SIGKILL cannot be caught, so no destructor runs and the guard gets no chance to
            // commit or roll back.
            raise(SIGKILL);
        }
        if (i < BatchKeys)
        {
            store.SetInt("Key" + std::to_string(i), value);
        }
    }
}

/// The values of every batch key in the file, as a fresh process would find them.
std::vector<int> StoredValues(const std::string& path)
{
    PrefsStore store;
    std::string error;
    EXPECT_TRUE(store.Open(path, &error)) << error;
    std::vector<int> values;
    for (int i = 0; i < BatchKeys; ++i)
    {
        values.push_back(store.GetInt("Key" + std::to_string(i), -1));
    }
    return values;
}

TEST(PrefsBatch, KilledProcessLeavesAllOrNoneOfABatch)
{
    // Killed before the first write, halfway, after the last write but before the commit.
    for (const int killAfter : {0, BatchKeys / 2, BatchKeys})
    {
        TempFolder dir;
        const std::string path = dir.Path("profile.db");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The store is opened after the fork, since an SQLite connection must not be carried
            // into a child process.
            PrefsStore store;
            if (!store.Open(path, nullptr))
            {
                // _exit leaves without running the test program's exit handlers in the child. Code
                // 2 means the store did not open; code 3, further down, means the kill did not
                // happen, and the parent accepts neither.
                _exit(2);
            }
            // A complete batch of ones gives the file a known state. The interrupted batch of twos
            // must leave no trace, so the parent expects eight ones.
            WriteBatch(store, 1, -1);
            WriteBatch(store, 2, killAfter);
            _exit(3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killAfter " << killAfter;
        EXPECT_EQ(StoredValues(path), std::vector<int>(BatchKeys, 1)) << "killAfter " << killAfter;
    }
}

TEST(PrefsBatch, KillAtARandomInstantNeverTearsABatch)
{
    TempFolder dir;
    const std::string path = dir.Path("profile.db");
    // The rounds share one file, so each child opens what the previous kill left behind and
    // recovery is exercised as well. The waits grow from 1000 to 9500 microseconds.
    for (int round = 0; round < 6; ++round)
    {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(ready[0]);
            PrefsStore store;
            if (!store.Open(path, nullptr))
            {
                _exit(2);
            }
            const char signal = 'y';
            // Sent once the store is open, so the parent's wait is spent on batches rather than on
            // opening the file.
            if (write(ready[1], &signal, 1) != 1)
            {
                _exit(2);
            }
            for (int value = 1;; ++value)
            {
                WriteBatch(store, value, -1);
            }
        }
        // The parent gives up its copy of the write end; otherwise read would wait forever if the
        // child died without sending its byte.
        close(ready[1]);
        char signal = 0;
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        close(ready[0]);
        // A few milliseconds of batches, a different span each round, so the kill lands at varied points.
        usleep(static_cast<useconds_t>(1000 + round * 1700));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::vector<int> values = StoredValues(path);
        // Which value survived does not matter, only that all eight agree. A kill before the first
        // commit gives eight times -1, which passes too.
        EXPECT_EQ(values, std::vector<int>(BatchKeys, values[0])) << "round " << round << ": a batch was torn";
    }
}

} // namespace
} // namespace engine
