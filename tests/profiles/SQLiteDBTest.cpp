#include "profiles/SQLiteDB.h"

#include "platform/fake/FakeSystemLog.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class SQLiteDBTest : public ::testing::Test {
protected:
    std::filesystem::path dbPath() const { return folder.path() / "profiles.db"; }
    std::unique_ptr<SQLiteDB> open() { return SQLiteDB::open(dbPath(), log); }

    TemporaryFolder folder;
    FakeSystemLog log;
};

TEST_F(SQLiteDBTest, OpeningWhereTheFolderIsMissingFailsWithOneLineAndWorksOnceItExists) {
    const auto path = folder.path() / "missing" / "profiles.db";
    EXPECT_EQ(SQLiteDB::open(path, log), nullptr);
    EXPECT_THAT(log.lines(),
                ElementsAre("SQLiteDB: cannot open " + path.string() + ": unable to open database file"));

    std::filesystem::create_directory(folder.path() / "missing");
    auto db = SQLiteDB::open(path, log);
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(db->run("CREATE TABLE t(x)"));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(SQLiteDBTest, ValuesAreBoundAsParametersAndReadBack) {
    auto db = open();
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(db->run("CREATE TABLE t(id TEXT, n INTEGER, r REAL)"));
    const std::string hostile = "x'); DROP TABLE t; --";
    ASSERT_TRUE(db->run("INSERT INTO t VALUES(?,?,?)", {hostile, std::int64_t{1} << 40, 2.5}));
    ASSERT_TRUE(
        db->run("INSERT INTO t VALUES(?,?,?)", {SQLiteDB::Null{}, SQLiteDB::Null{}, SQLiteDB::Null{}}));

    EXPECT_THAT(db->query("SELECT id FROM t ORDER BY rowid", {}, SQLiteDB::optionalText),
                ElementsAre(std::optional<std::string>(hostile), std::nullopt));
    EXPECT_THAT(db->query("SELECT id FROM t ORDER BY rowid", {}, SQLiteDB::text), ElementsAre(hostile, ""));
    EXPECT_THAT(db->query("SELECT n FROM t ORDER BY rowid", {}, SQLiteDB::integer),
                ElementsAre(std::int64_t{1} << 40, 0));
    EXPECT_THAT(db->query("SELECT r FROM t WHERE id = ?", {hostile},
                          [](const SQLiteDB::Row& row) { return row.text(0); }),
                ElementsAre("2.5"));
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(SQLiteDBTest, MaximumOfAnEmptyTableIsOneRowReadingZero) {
    auto db = open();
    ASSERT_TRUE(db->run("CREATE TABLE t(position INTEGER)"));
    EXPECT_THAT(db->query("SELECT MAX(position) FROM t", {}, SQLiteDB::integer), ElementsAre(0));
}

TEST_F(SQLiteDBTest, RunStepsOnceAndCountsARowAsSuccess) {
    auto db = open();
    ASSERT_TRUE(db->run("CREATE TABLE t(x)"));
    ASSERT_TRUE(db->run("INSERT INTO t VALUES(1)"));
    ASSERT_TRUE(db->run("INSERT INTO t VALUES(2)"));
    EXPECT_TRUE(db->run("SELECT x FROM t"));
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(SQLiteDBTest, FailuresAreLoggedWithTheStatementAndSQLitesMessage) {
    auto db = open();
    ASSERT_TRUE(db->run("CREATE TABLE t(x INTEGER NOT NULL)"));

    EXPECT_FALSE(db->run("INSERT INTO t VALUES(?)", {SQLiteDB::Null{}}));
    EXPECT_THAT(db->query("SELECT y FROM t", {}, SQLiteDB::integer), IsEmpty());
    EXPECT_FALSE(db->run("SELEC 1"));
    EXPECT_THAT(log.lines(),
                ElementsAre("SQLiteDB: step failed for INSERT INTO t VALUES(?): NOT NULL constraint "
                            "failed: t.x",
                            "SQLiteDB: prepare failed for SELECT y FROM t: no such column: y",
                            "SQLiteDB: prepare failed for SELEC 1: near \"SELEC\": syntax error"));
}

TEST_F(SQLiteDBTest, ADamagedFileFailsToPrepareAndYieldsNoRows) {
    {
        std::ofstream garbage(dbPath(), std::ios::binary);
        garbage << std::string(4096, 'x');
    }
    auto db = open();
    ASSERT_NE(db, nullptr);
    EXPECT_THAT(db->query("SELECT id FROM profiles", {}, SQLiteDB::text), IsEmpty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], StartsWith("SQLiteDB: prepare failed for SELECT id FROM profiles: "));
}

TEST_F(SQLiteDBTest, ReopeningKeepsTheRows) {
    {
        auto db = open();
        ASSERT_TRUE(db->run("CREATE TABLE IF NOT EXISTS t(x TEXT)"));
        ASSERT_TRUE(db->run("INSERT INTO t VALUES(?)", {std::string("kept")}));
    }
    auto db = open();
    ASSERT_TRUE(db->run("CREATE TABLE IF NOT EXISTS t(x TEXT)"));
    EXPECT_THAT(db->query("SELECT x FROM t", {}, SQLiteDB::text), ElementsAre("kept"));
}

} // namespace
} // namespace fw
