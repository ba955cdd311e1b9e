// The database file's journal: write-ahead log with full sync on every connection, readers
// beside a read transaction, and the library settings made before the first connection.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "store/connection.h"
#include "store/dberror.h"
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

namespace {

// What a user can act on is said in plain words, without the statement: a full disk, a file
// that can not be written.
TEST_F(JournalTest, AFullDiskAndAReadOnlyFileSayWhatIsWrong) {
    CreateDatabaseFile(Path());
    Connection writer;
    writer.Open(Path());
    Query q(writer);
    q.Exec("pragma max_page_count=" + std::to_string(One(q, "pragma page_count")));
    Connection reader;
    reader.OpenForReading(Path());
    const struct {
        Connection *conn;
        std::string message;
    } cases[] = {{&writer, "The disk is full."}, {&reader, "The file is read-only."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        try {
            Query w(*c.conn);
            for (int i = 0; i < 1000; ++i)
                w.Exec("insert into tmps(tnam,tag) values(?,1)", {std::string(4000, 'x')});
            FAIL() << "written";
        } catch (const DbError &e) {
            EXPECT_STREQ(e.what(), c.message.c_str());
            EXPECT_EQ(e.Statement(), "");
        }
    }
}

// A database opened for reading reads beside a program in the middle of a write, and a file
// the process may not write is read too, as long as no log of writes is left beside it.
TEST_F(JournalTest, ReadingNeedsNoWriteAccessAndWaitsForNoWriter) {
    CreateDatabaseFile(Path());
    {
        Connection writer;
        writer.Open(Path());
        Query w(writer);
        w.Exec("insert into tmps(tnam,tag) values('kept',1)");
        w.Exec("begin immediate");
        w.Exec("insert into tmps(tnam,tag) values('not yet',1)");
        Connection reader;
        reader.OpenForReading(Path());
        Query r(reader);
        EXPECT_EQ(One(r, "select count(*) from tmps"), 1);
        w.Exec("commit");
    }
    ASSERT_FALSE(std::filesystem::exists(Path() + "-wal"));
    std::filesystem::permissions(Path(), std::filesystem::perms::owner_read |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec |
                                                    std::filesystem::perms::others_read |
                                                    std::filesystem::perms::others_exec);
    // Root may write anything: the read runs as a user who may not.
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        try {
            Connection reader;
            reader.OpenForReading(Path());
            Query r(reader);
            _exit(One(r, "select count(*) from tmps") == 2 ? 0 : 1);
        } catch (const std::exception &) {
            _exit(2);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
