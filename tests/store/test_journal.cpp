// The database file's journal: write-ahead log with full sync on every connection, readers
// beside a read transaction, and the library settings made before the first connection.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "store/connection.h"
#include "store/dbsettings.h"
#include "store/query.h"
#include "store/readtxn.h"
#include "store/schema.h"
#include "tests/support/tempfolder.h"

namespace {

// The file format versions in the header (bytes 18 and 19): 1 rollback journal, 2 WAL.
std::string HeaderVersions(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    char bytes[20] = {};
    in.read(bytes, sizeof bytes);
    return std::to_string(bytes[18]) + std::to_string(bytes[19]);
}

long long One(Query &q, const char *sql) {
    q.Open(sql);
    const long long n = q.Int(0);
    q.Close();
    return n;
}

class JournalTest : public ::testing::Test {
  protected:
    std::string Path() const { return (folder.Path() / "data.mdb").string(); }
    TempFolder folder;
};

// Every connection of this program goes through Connection::Open, so the library settings
// are in place before the first one.
TEST_F(JournalTest, NewFileUsesTheLogWithFullSyncInSingleThreadMode) {
    CreateDatabaseFile(Path());
    EXPECT_EQ(HeaderVersions(Path()), "22");
    Connection conn;
    conn.Open(Path());
    Query q(conn);
    EXPECT_EQ(JournalMode(conn.Handle()), "wal");
    EXPECT_EQ(One(q, "pragma synchronous"), 2);  // FULL
    // No mutex guards a connection in single-thread mode; without memory statistics the
    // library counts no allocations.
    EXPECT_EQ(sqlite3_db_mutex(conn.Handle()), nullptr);
    EXPECT_EQ(sqlite3_memory_used(), 0);
}

TEST_F(JournalTest, AnOlderRollbackFileIsSwitchedOnOpenAndKeepsItsRows) {
    {
        CreateDatabaseFile(Path());
        Connection conn;
        conn.Open(Path());
        conn.ExecScript("pragma journal_mode=delete; insert into tmps (tnam) values ('kept')");
    }
    ASSERT_EQ(HeaderVersions(Path()), "11");
    {
        Connection conn;
        conn.Open(Path());
        EXPECT_EQ(JournalMode(conn.Handle()), "wal");
        Query q(conn);
        EXPECT_EQ(One(q, "select count(*) from tmps where tnam='kept'"), 1);
    }
    EXPECT_EQ(HeaderVersions(Path()), "22");
}

// A run reads inside one transaction while the network waits: another connection (another
// copy of the program, a backup) reads and writes meanwhile without waiting for it, and the
// run sees one snapshot until its transaction ends.
TEST_F(JournalTest, OthersReadAndWriteBesideAReadTransaction) {
    CreateDatabaseFile(Path());
    Connection run, other;
    run.Open(Path());
    other.Open(Path());
    sqlite3_busy_timeout(other.Handle(), 0);  // waiting would be a failure here
    Query qr(run), qo(other);
    qo.Exec("insert into wsit (nam) values ('before')");
    {
        ReadTransaction snapshot(run);
        EXPECT_EQ(One(qr, "select count(*) from wsit"), 1);
        EXPECT_FALSE(sqlite3_get_autocommit(run.Handle()));
        EXPECT_EQ(One(qo, "select count(*) from wsit"), 1);
        qo.Exec("insert into wsit (nam) values ('during')");
        EXPECT_EQ(One(qr, "select count(*) from wsit"), 1);  // still the run's snapshot
        snapshot.End();
        EXPECT_TRUE(sqlite3_get_autocommit(run.Handle()));
    }
    qo.Exec("insert into wsit (nam) values ('after')");
    EXPECT_EQ(One(qr, "select count(*) from wsit"), 3);
}

TEST_F(JournalTest, ReadTransactionEndsOnEveryWayOut) {
    CreateDatabaseFile(Path());
    Connection conn;
    conn.Open(Path());
    Query q(conn);
    EXPECT_THROW(
        {
            ReadTransaction snapshot(conn);
            q.Open("select count(*) from wsit");
            throw std::runtime_error("the request failed");
        },
        std::runtime_error);
    EXPECT_TRUE(sqlite3_get_autocommit(conn.Handle()));

    // A statement error inside, then the way out: nothing is left open.
    EXPECT_ANY_THROW({
        ReadTransaction snapshot(conn);
        q.Open("select nosuchcolumn from wsit");
    });
    EXPECT_TRUE(sqlite3_get_autocommit(conn.Handle()));

    // Ending twice, or after the way out, is harmless; the connection writes afterwards.
    {
        ReadTransaction snapshot(conn);
        snapshot.End();
        snapshot.End();
    }
    q.Exec("insert into wsit (nam) values ('x')");
    EXPECT_EQ(One(q, "select count(*) from wsit"), 1);
}

}  // namespace
