/*
 * Tests SQLiteDB against real database files in a fresh temporary folder. Every log line is
 * captured by FakeSystemLog. open may take a wait in milliseconds for locked databases. run
 * executes a statement with bound values, and query turns each row into a value through a reader
 * such as text, optionalText, integer or a lambda. transaction runs a body and keeps its writes
 * only if it succeeds. Failures come back as errors whose message is SQLite's own, and they are
 * logged with a "SQLiteDB: " prefix and the statement text.
 */
#include "profiles/SQLiteDB.h"

#include "platform/fake/FakeSystemLog.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Each test gets its own folder and log. open() calls value(), so tests whose subject is a failed
// open call SQLiteDB::open directly.
class SQLiteDBTest : public ::testing::Test {
protected:
    std::filesystem::path dbPath() const { return folder.path() / "profiles.db"; }
    std::unique_ptr<SQLiteDB> open() { return SQLiteDB::open(dbPath(), log).value(); }

    TemporaryFolder folder;
    FakeSystemLog log;
};

// The missing parent folder makes open fail with exactly one log line. After the folder is
// created, the same path opens, and a successful open and statement add no log lines.
TEST_F(SQLiteDBTest, OpeningWhereTheFolderIsMissingFailsWithOneLineAndWorksOnceItExists) {
    const auto path = folder.path() / "missing" / "profiles.db";
    const auto failed = SQLiteDB::open(path, log);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "cannot open " + path.string() + ": unable to open database file");
    EXPECT_THAT(log.lines(),
                ElementsAre("SQLiteDB: cannot open " + path.string() + ": unable to open database file"));

    std::filesystem::create_directory(folder.path() / "missing");
    auto db = SQLiteDB::open(path, log).value();
    EXPECT_TRUE(db->run("CREATE TABLE t(x)"));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(SQLiteDBTest, ValuesAreBoundAsParametersAndReadBack) {
    auto db = open();
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(db->run("CREATE TABLE t(id TEXT, n INTEGER, r REAL)"));
    // The hostile text is bound as a parameter, so it is stored verbatim and the table survives. 1
    // << 40 is 1099511627776, a value that needs more than 32 bits.
    const std::string hostile = "x'); DROP TABLE t; --";
    ASSERT_TRUE(db->run("INSERT INTO t VALUES(?,?,?)", {hostile, std::int64_t{1} << 40, 2.5}));
    ASSERT_TRUE(
        db->run("INSERT INTO t VALUES(?,?,?)", {SQLiteDB::Null{}, SQLiteDB::Null{}, SQLiteDB::Null{}}));

    // A NULL column reads as nullopt through optionalText, "" through text and 0 through integer.
    EXPECT_THAT(db->query("SELECT id FROM t ORDER BY rowid", {}, SQLiteDB::optionalText).value(),
                ElementsAre(std::optional<std::string>(hostile), std::nullopt));
    EXPECT_THAT(db->query("SELECT id FROM t ORDER BY rowid", {}, SQLiteDB::text).value(),
                ElementsAre(hostile, ""));
    EXPECT_THAT(db->query("SELECT n FROM t ORDER BY rowid", {}, SQLiteDB::integer).value(),
                ElementsAre(std::int64_t{1} << 40, 0));
    // Row::text reads the REAL 2.5 as the string "2.5".
    EXPECT_THAT(db->query("SELECT r FROM t WHERE id = ?", {hostile},
                          [](const SQLiteDB::Row& row) { return row.text(0); })
                    .value(),
                ElementsAre("2.5"));
    EXPECT_THAT(log.lines(), IsEmpty());
}

// An aggregate over an empty table still yields one row holding NULL, and integer reads it as 0.
TEST_F(SQLiteDBTest, MaximumOfAnEmptyTableIsOneRowReadingZero) {
    auto db = open();
    ASSERT_TRUE(db->run("CREATE TABLE t(position INTEGER)"));
    EXPECT_THAT(db->query("SELECT MAX(position) FROM t", {}, SQLiteDB::integer).value(), ElementsAre(0));
}

TEST_F(SQLiteDBTest, RunStepsOnceAndCountsARowAsSuccess) {
    auto db = open();
    ASSERT_TRUE(db->run("CREATE TABLE t(x)"));
    ASSERT_TRUE(db->run("INSERT INTO t VALUES(1)"));
    ASSERT_TRUE(db->run("INSERT INTO t VALUES(2)"));
    // run steps once, and a statement that yields a row counts as success, not as an error.
    EXPECT_TRUE(db->run("SELECT x FROM t"));
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(SQLiteDBTest, FailuresAreLoggedWithTheStatementAndSQLitesMessage) {
    auto db = open();
    ASSERT_TRUE(db->run("CREATE TABLE t(x INTEGER NOT NULL)"));

    // The log shows where each statement failed. A constraint breach fails at step, while an
    // unknown column or bad syntax fails at prepare, whether through run or query.
    EXPECT_FALSE(db->run("INSERT INTO t VALUES(?)", {SQLiteDB::Null{}}));
    EXPECT_FALSE(db->query("SELECT y FROM t", {}, SQLiteDB::integer));
    EXPECT_FALSE(db->run("SELEC 1"));
    EXPECT_THAT(log.lines(),
                ElementsAre("SQLiteDB: step failed for INSERT INTO t VALUES(?): NOT NULL constraint "
                            "failed: t.x",
                            "SQLiteDB: prepare failed for SELECT y FROM t: no such column: y",
                            "SQLiteDB: prepare failed for SELEC 1: near \"SELEC\": syntax error"));
}

TEST_F(SQLiteDBTest, AFileThatIsNoDatabaseFailsAsUnreadable) {
    {
        // 4096 'x' bytes make a file that is not a database. open still succeeds, and the error
        // only appears at the first statement.
        std::ofstream garbage(dbPath(), std::ios::binary);
        garbage << std::string(4096, 'x');
    }
    auto db = open();
    const auto rows = db->query("SELECT id FROM profiles", {}, SQLiteDB::text);
    ASSERT_FALSE(rows);
    EXPECT_TRUE(rows.error().unreadable);
    EXPECT_EQ(rows.error().message, "file is not a database");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], StartsWith("SQLiteDB: prepare failed for SELECT id FROM profiles: "));
}

TEST_F(SQLiteDBTest, ALockHeldByAnotherConnectionIsWaitedForThenFailsAsLockedNotUnreadable) {
    ASSERT_TRUE(open()->run("CREATE TABLE t(x)"));
    // holder keeps an exclusive lock. db waits at most 100 ms for it before failing as locked, and
    // the lock is not flagged as unreadable.
    auto holder = open();
    ASSERT_TRUE(holder->run("BEGIN EXCLUSIVE"));
    auto db = SQLiteDB::open(dbPath(), log, 100).value();

    const auto started = std::chrono::steady_clock::now();
    const auto rows = db->query("SELECT x FROM t", {}, SQLiteDB::integer);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.error().message, "database is locked");
    EXPECT_FALSE(rows.error().unreadable);
    EXPECT_FALSE(db->run("INSERT INTO t VALUES(1)"));

    // Let go within the wait, the lock only delays the statement.
    auto patient = SQLiteDB::open(dbPath(), log, 10'000).value();
    // The lock is released after 200 ms while patient waits up to 10 s, so its insert succeeds.
    // Only that one row exists afterwards, because the earlier insert by db failed.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_TRUE(holder->run("COMMIT"));
    });
    EXPECT_TRUE(patient->run("INSERT INTO t VALUES(1)"));
    release.join();
    EXPECT_THAT(patient->query("SELECT x FROM t", {}, SQLiteDB::integer).value(), ElementsAre(1));
}

TEST_F(SQLiteDBTest, ATransactionStoresAllOrNothing) {
    auto db = open();
    ASSERT_TRUE(db->run("CREATE TABLE t(x INTEGER NOT NULL)"));
    // The body's second insert breaks NOT NULL. transaction returns that error and the first
    // insert is undone, leaving the table empty.
    const auto failed = db->transaction([&]() -> SQLiteDB::Result<void> {
        if (auto first = db->run("INSERT INTO t VALUES(1)"); !first) {
            return first;
        }
        return db->run("INSERT INTO t VALUES(NULL)");
    });
    ASSERT_FALSE(failed);
    EXPECT_THAT(failed.error().message, StartsWith("NOT NULL constraint failed"));
    EXPECT_THAT(db->query("SELECT x FROM t", {}, SQLiteDB::integer).value(), IsEmpty());

    EXPECT_TRUE(db->transaction([&] { return db->run("INSERT INTO t VALUES(2)"); }));
    EXPECT_THAT(db->query("SELECT x FROM t", {}, SQLiteDB::integer).value(), ElementsAre(2));
    // A failed BEGIN, here inside a transaction already, runs nothing of the body.
    ASSERT_TRUE(db->run("BEGIN"));
    bool ran = false;
    EXPECT_FALSE(db->transaction([&]() -> SQLiteDB::Result<void> {
        ran = true;
        return {};
    }));
    EXPECT_FALSE(ran);
}

TEST_F(SQLiteDBTest, ReopeningKeepsTheRows) {
    {
        auto db = open();
        // CREATE TABLE IF NOT EXISTS is harmless on the second open, and the row written by the
        // first connection is still there.
        ASSERT_TRUE(db->run("CREATE TABLE IF NOT EXISTS t(x TEXT)"));
        ASSERT_TRUE(db->run("INSERT INTO t VALUES(?)", {std::string("kept")}));
    }
    auto db = open();
    ASSERT_TRUE(db->run("CREATE TABLE IF NOT EXISTS t(x TEXT)"));
    EXPECT_THAT(db->query("SELECT x FROM t", {}, SQLiteDB::text).value(), ElementsAre("kept"));
}

} // namespace
} // namespace fw
