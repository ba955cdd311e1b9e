#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "store/connection.h"
#include "store/dberror.h"
#include "store/query.h"
#include "store/schema.h"
#include "tests/support/dbfixture.h"

namespace {

class QueryTest : public ::testing::Test {
  protected:
    // The file is created first because Open refuses a missing one.
    void SetUp() override {
        CreateDatabaseFile(Path());
        conn.Open(Path());
    }
    std::string Path() const { return (folder.Path() / "data.mdb").string(); }

    // Declared before conn, so the connection is closed before the folder and the database in it
    // are removed.
    TempFolder folder;
    Connection conn;
};

TEST_F(QueryTest, TextRoundTripsUnchanged) {
    // Quotes and statement text must pass as plain data, and bytes that are not valid UTF-8 must
    // come back as they went in, with no conversion. The empty text must still give a row.
    const std::string values[] = {"it's a 'quoted' text",
                                  "line one\r\nline two\r\n",
                                  "caf\xe9 \xff\x80 bytes",
                                  "\xe4\xb8\xad\xe6\x96\x87",
                                  "",
                                  "'; drop table wsit; --"};
    Query q(conn);
    for (const auto &v : values) {
        q.Exec("insert into wsit (tid,nam,url,tag) values (?,?,?,?)", {1, v, v, 0});
        const auto wid = q.LastInsertId();
        q.Open("select nam,url from wsit where wid=?", {wid});
        ASSERT_FALSE(q.Eof());
        // Reads one field by name and the other by its zero-based position, so both ways of access
        // are covered.
        EXPECT_EQ(q.Str("nam"), v);
        EXPECT_EQ(q.Str(1), v);
    }
    // Six values gave six rows, which also shows that the last value was stored and not run as a
    // statement.
    q.Open("select count(*) from wsit");
    EXPECT_EQ(q.Int(0), 6);
}

TEST_F(QueryTest, InsertsReadBackTheirOwnKeysAndKeysAreNeverReused) {
    Query q(conn);
    q.Exec("insert into prds (tid,pnam) values (1,'a')");
    const auto first = q.LastInsertId();
    q.Exec("insert into prds (tid,pnam) values (1,'b')");
    const auto second = q.LastInsertId();
    EXPECT_NE(first, second);
    q.Open("select pnam from prds where pid=?", {second});
    EXPECT_EQ(q.Str(0), "b");

    // Deletes the highest key before inserting again. SQLite's default choice is the highest
    // remaining key plus one, which would hand out the deleted key a second time; the new key must
    // be larger instead.
    q.Exec("delete from prds where pid=?", {second});
    q.Exec("insert into prds (tid,pnam) values (1,'c')");
    EXPECT_GT(q.LastInsertId(), second);
}

TEST_F(QueryTest, ThreeQueriesHoldNestedResultSets) {
    Query m(conn), n(conn), l(conn);
    for (int t = 1; t <= 3; ++t) {
        m.Exec("insert into tmps (tnam,utid,uid,tag) values (?,0,0,1)", {"t" + std::to_string(t)});
        // Kept in a variable because the inserts in the inner loop move LastInsertId on to other
        // tables' keys.
        const auto tid = m.LastInsertId();
        for (int p = 1; p <= 2; ++p) {
            m.Exec("insert into prds (tid,pnam) values (?,?)", {tid, "p" + std::to_string(p)});
            // The argument is evaluated before Exec runs, so it is still the key of the prds row
            // just inserted. The value encodes both loops: t=2, p=1 gives "v21".
            m.Exec("insert into nvds (pid,iid,val) values (?,7,?)",
                   {m.LastInsertId(), "v" + std::to_string(t * 10 + p)});
        }
    }
    std::vector<std::string> seen;
    // The rows of m and n must survive while l is opened and executed again inside them; if the
    // queries shared a cursor, the loops would end early or skip values.
    for (m.Open("select tid from tmps order by tid"); !m.Eof(); m.Next()) {
        for (n.Open("select pid from prds where tid=? order by pid", {m.Int("tid")}); !n.Eof();
             n.Next()) {
            l.Open("select val from nvds where pid=? and iid=7", {n.Int(0)});
            ASSERT_FALSE(l.Eof());
            seen.push_back(l.Str(0));
            // Writing while all three are open is allowed on the one connection.
            l.Exec("insert into logs (pid,wid,swi,flg,dating) values (?,1,1,1,date('now'))",
                   {n.Int(0)});
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"v11", "v12", "v21", "v22", "v31", "v32"}));
    // Three outer rows with two inner rows each make six log inserts.
    m.Open("select count(*) from logs");
    EXPECT_EQ(m.Int(0), 6);
}

TEST_F(QueryTest, ErrorsCarrySqliteMessageAndStatement) {
    Query q(conn);
    try {
        q.Open("select nosuchcolumn from wsit");
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_NE(std::string(e.what()).find("no such column: nosuchcolumn"), std::string::npos);
        EXPECT_EQ(e.Statement(), "select nosuchcolumn from wsit");
    }
    EXPECT_THROW(q.Exec("insert into nosuchtable values (1)"), DbError);
    // An empty result is not an error in itself: Open succeeds at Eof, and reading a field is what
    // throws.
    q.Open("select wid from wsit");
    EXPECT_TRUE(q.Eof());
    EXPECT_THROW(q.Str(0), DbError);  // no row to read
}

TEST_F(QueryTest, IntegersReadAsTextAndBack) {
    Query q(conn);
    // val is written as text and the other two as numbers, so the reads below convert in both
    // directions.
    q.Exec("insert into nves (uid,nam,val,iid,flg) values (1,'n','42',17,96)");
    q.Open("select val,iid,flg from nves");
    EXPECT_EQ(q.Str("iid"), "17");
    EXPECT_EQ(q.Int("val"), 42);
    EXPECT_EQ(q.Int("FLG"), 96);  // field names in any letter case
}

TEST(Schema, NewFileHasTheNineTablesAndTheAddedOnes) {
    TempFolder folder;
    const auto path = (folder.Path() / "new.mdb").string();
    CreateDatabaseFile(path);
    Connection conn;
    conn.Open(path);
    Query q(conn);
    std::set<std::string> tables;
    for (q.Open("select name from sqlite_master where type='table' and name not like 'sqlite_%'");
         !q.Eof(); q.Next()) {
        tables.insert(q.Str(0));
    }
    std::vector<TableDef> all = SchemaTables();
    all.insert(all.end(), AddedTables().begin(), AddedTables().end());
    std::set<std::string> expected;
    for (const auto &t : all) {
        expected.insert(t.name);
        std::vector<std::string> columns;
        for (q.Open("select name from pragma_table_info(?) order by cid", {t.name}); !q.Eof();
             q.Next()) {
            columns.push_back(q.Str(0));
        }
        EXPECT_EQ(columns, t.columns) << t.name;
    }
    EXPECT_EQ(tables, expected);
    EXPECT_EQ(tables.size(), 18u);
}

TEST(Schema, CreatingRefusesAnExistingFile) {
    TempFolder folder;
    const auto path = (folder.Path() / "data.mdb").string();
    CreateDatabaseFile(path);
    {
        Connection conn;
        conn.Open(path);
        Query(conn).Exec("insert into tmps (tnam,utid,uid,tag) values ('keep',0,0,1)");
    }
    // The connection above is closed by now, so the refusal is due to the file being there and not
    // to someone using it. The row read back below shows the contents were left alone.
    EXPECT_THROW(CreateDatabaseFile(path), DbError);
    Connection conn;
    conn.Open(path);
    Query q(conn);
    q.Open("select tnam from tmps");
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Str(0), "keep");
}

// A file made before the added tables existed: they are created, the nine tables and their
// rows stay exactly as they were, and a second opening changes nothing. A table of that
// name with other columns is refused rather than used.
TEST(Schema, AddedTablesJoinAnOlderFileWithoutChangingIt) {
    TempFolder folder;
    const auto path = (folder.Path() / "old.mdb").string();
    Connection conn;
    conn.Open(path, /*create=*/true);
    CreateSchema(conn);
    Query q(conn);
    q.Exec("insert into urls (wid,url,act,met,tag,onu) values (1,'http://h/','http://h/',2,1,0)");
    const auto master = [&q] {
        std::vector<std::string> rows;
        for (q.Open("select type||' '||name||' '||coalesce(sql,'') from sqlite_master "
                    "where name not in ('urlchecks','rsns','rsns_wid','urlforms','nvmeta',"
                    "'wsengine','nvds_one','nvrem','nvrem_caption','hostuse','outcomeclass',"
                    "'outcomeclass_wid','answers','answers_wid','answers_age') "
                    "and name not like 'sqlite_autoindex_%' order by name");
             !q.Eof(); q.Next())
            rows.push_back(q.Str(0));
        return rows;
    };
    const auto before = master();

    CreateAddedTables(conn);
    CreateAddedTables(conn);
    EXPECT_EQ(master(), before);
    for (const auto &t : AddedTables()) {
        std::vector<std::string> columns;
        for (q.Open("select name from pragma_table_info(?) order by cid", {t.name}); !q.Eof();
             q.Next())
            columns.push_back(q.Str(0));
        EXPECT_EQ(columns, t.columns) << t.name;
    }
    q.Open("select count(*) from urls");
    EXPECT_EQ(q.Int(0), 1);
    q.Close();

    q.Exec("drop table urlchecks");
    q.Exec("create table urlchecks (uid integer primary key, note text)");
    try {
        CreateAddedTables(conn);
        ADD_FAILURE() << "a foreign urlchecks table was taken";
    } catch (const DbError &e) {
        EXPECT_EQ(e.Message(), "The column \"oktext\" of the table \"urlchecks\" is missing.");
    }
}

// An older file opened for reading only (a report beside a window that writes, or on a
// read-only file) reads the newer tables as empty, and is left as it was.
TEST(Schema, AnOlderFileReadOnlyReadsTheNewerTablesAsEmpty) {
    TempFolder folder;
    const std::string path = (folder.Path() / "old.mdb").string();
    {
        Connection conn;
        conn.Open(path, /*create=*/true);
        CreateSchema(conn);
    }
    Connection conn;
    conn.OpenForReading(path);
    ShadowMissingAddedTables(conn);
    Query q(conn);
    for (const TableDef &t : AddedTables()) {
        q.Open("select count(*) from " + t.name);
        EXPECT_EQ(q.Int(0), 0) << t.name;
        q.Close();
        q.Open("select count(*) from main.sqlite_master where name=?", {t.name});
        EXPECT_EQ(q.Int(0), 0) << t.name;
        q.Close();
    }
}

// A product holds one value per attribute. An older file with two for one keeps the one the
// product data editor showed (the last), so that the editor and a run agree; a second one
// can no longer be written.
TEST(Schema, TwoValuesOfOneAttributeBecomeTheOneTheEditorShowed) {
    TempFolder folder;
    Connection conn;
    conn.Open((folder.Path() / "old.mdb").string(), /*create=*/true);
    CreateSchema(conn);
    Query q(conn);
    q.Exec("drop index if exists nvds_one");  // as an older file has none
    for (const char *row : {"(1,10,'first')", "(1,11,'other')", "(1,10,'shown')", "(2,10,'x')"})
        q.Exec(std::string("insert into nvds(pid,iid,val) values") + row);
    CreateAddedTables(conn);
    std::vector<std::string> values;
    for (q.Open("select pid||':'||iid||'='||val from nvds order by pid,iid"); !q.Eof(); q.Next())
        values.push_back(q.Str(0));
    EXPECT_EQ(values, (std::vector<std::string>{"1:10=shown", "1:11=other", "2:10=x"}));
    EXPECT_THROW(q.Exec("insert into nvds(pid,iid,val) values(1,10,'again')"), DbError);
}

// Another program holds the database locked: the statement waits with window events
// running, goes on when the lock goes, and fails with "database is locked" after the limit.
TEST_F(QueryTest, LockedDatabaseWaitsWithEventsRunning) {
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    Query q(conn);
    Query nested(conn);
    int pumps = 0;
    std::string nestedError;
    // Runs from inside the wait of q.Exec. The third call tries a nested statement, which must
    // fail at once, and then commits the other handle's transaction so that the waiting insert can
    // go through.
    conn.SetEventPump([&] {
        if (++pumps == 3) {
            // A command chosen meanwhile is refused instead of re-entering the wait.
            try {
                nested.Exec("insert into tmps (tnam) values ('nested')");
            } catch (const DbError &e) {
                nestedError = e.Message();
            }
            sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
        }
    });
    q.Exec("insert into tmps (tnam) values ('waited')");
    EXPECT_GE(pumps, 3);
    EXPECT_EQ(nestedError, "The database is busy; try again.");
    q.Open("select tnam from tmps");
    EXPECT_EQ(q.Str(0), "waited");
    q.Close();

    ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    pumps = 0;
    // Replaces the pump as well as resetting the count, since the first one would release the lock
    // again at its third call.
    conn.SetEventPump([&] { ++pumps; });
    try {
        q.Exec("insert into tmps (tnam) values ('never')");
        FAIL() << "the statement went through a held lock";
    } catch (const DbError &e) {
        EXPECT_EQ(e.Message(), "database is locked");
    }
    // About one pump per sleep over the whole limit: the wait did not end early.
    EXPECT_GE(pumps, 100);
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST(Connection, OpeningNeverCreatesAMissingFileAndRejectsGarbage) {
    TempFolder folder;
    const auto missing = folder.Path() / "data.mdb";
    Connection conn;
    // Open must not fall back on SQLite's default of creating a file that is not there.
    EXPECT_THROW(conn.Open(missing.string()), DbError);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(conn.Connected());

    const auto garbage = folder.Path() / "garbage.mdb";
    FILE *f = fopen(garbage.c_str(), "wb");
    fputs("this is not a database file, just some text that is long enough", f);
    fclose(f);
    // sqlite3_open does not read the file's contents, so the error has to come from a first access
    // made within Open. The connection must then count as closed.
    EXPECT_THROW(conn.Open(garbage.string()), DbError);
    EXPECT_FALSE(conn.Connected());
}

}  // namespace
