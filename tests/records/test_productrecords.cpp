// The editors' statements without windows: the deletions with everything that refers to
// what they delete, all or nothing; saving product values and their marks.
#include <gtest/gtest.h>

#include <QString>

#include "records/deleteuse.h"
#include "records/products.h"
#include "records/productvalues.h"
#include "records/templets.h"
#include "records/valuetext.h"
#include "store/dberror.h"
#include "tests/records/recordsfixture.h"

namespace {

constexpr long long kBound = 32;

// Two product templets, Books (the one deleted) and Music, sharing the user templet Users.
// Every table holds rows of both, so a deletion that reaches too far shows.
class TwoTemplets : public RecordsTest {
  protected:
    void SetUp() override {
        users = AddTemplet("Users", 2);
        alice = AddProduct(users, "alice");
        books = AddTemplet("Books", 1, users, alice);
        music = AddTemplet("Music", 1, users, alice);
        title = AddAttribute(books, "title");
        author = AddAttribute(books, "author");
        genre = AddAttribute(music, "genre");
        novel = AddProduct(books, "Novel");
        atlas = AddProduct(books, "Atlas");
        album = AddProduct(music, "Album");
        SetValue(novel, title, "War");
        SetValue(atlas, author, "Ortelius");
        SetValue(album, genre, "Jazz");
        bookSite = AddSite(books, "bookshop");
        musicSite = AddSite(music, "records");
        bookUrl = AddUrl(bookSite, 1, "http://b/");
        const long long musicUrl = AddUrl(musicSite, 1, "http://m/");
        titleElement = AddElement(bookUrl, "t", "", kBound, title);
        fixedElement = AddElement(bookUrl, "f", "x");
        genreElement = AddElement(musicUrl, "g", "", kBound, genre);
        AddOption(fixedElement, "opt");
        AddLog(novel, bookSite, 1, "2026-01-02");
        AddLog(atlas, bookSite, 2, "2026-01-03");
        AddLog(album, musicSite, 1, "2026-01-04");
        for (long long uid : {bookUrl, musicUrl}) {
            Insert("insert into urlchecks (uid,oktext,failtext) values (?,'ok','')", {uid});
            Insert("insert into urlforms (uid,charset) values (?,'windows-1252')", {uid});
        }
        for (long long eid : {titleElement, genreElement})
            Insert("insert into nvmeta (eid,label) values (?,'Label')", {eid});
        Insert("insert into rsns (pid,wid,url,txt) values (?,?,'http://b/','refused')",
               {atlas, bookSite});
        Insert("insert into rsns (pid,wid,url,txt) values (?,?,'http://m/','')",
               {album, musicSite});
        // A submission of Music's product to Books' website, as an earlier version could
        // list it.
        AddLog(album, bookSite, 2, "2026-01-05");
    }

    // The rows that refer to a row that no longer exists, named by the reference; none in a
    // sound database.
    std::vector<std::string> Orphans();

    long long users = 0, alice = 0, books = 0, music = 0, title = 0, author = 0, genre = 0;
    long long novel = 0, atlas = 0, album = 0, bookSite = 0, musicSite = 0;
    long long titleElement = 0, fixedElement = 0, genreElement = 0, bookUrl = 0;
};

std::vector<std::string> TwoTemplets::Orphans() {
    const std::pair<const char *, const char *> refs[] = {
        {"itms.tid", "select count(*) from itms where tid not in (select tid from tmps)"},
        {"prds.tid", "select count(*) from prds where tid not in (select tid from tmps)"},
        {"nvds.pid", "select count(*) from nvds where pid not in (select pid from prds)"},
        {"nvds.iid", "select count(*) from nvds where iid not in (select iid from itms)"},
        {"wsit.tid", "select count(*) from wsit where tid not in (select tid from tmps)"},
        {"urls.wid", "select count(*) from urls where wid not in (select wid from wsit)"},
        {"urlchecks.uid", "select count(*) from urlchecks where uid not in (select uid from urls)"},
        {"urlforms.uid", "select count(*) from urlforms where uid not in (select uid from urls)"},
        {"nvmeta.eid", "select count(*) from nvmeta where eid not in (select eid from nves)"},
        {"nves.uid", "select count(*) from nves where uid not in (select uid from urls)"},
        {"nves.iid",
         "select count(*) from nves where iid<>0 and iid not in (select iid from itms)"},
        {"opts.eid", "select count(*) from opts where eid not in (select eid from nves)"},
        {"logs.pid", "select count(*) from logs where pid not in (select pid from prds)"},
        {"logs.wid", "select count(*) from logs where wid not in (select wid from wsit)"},
        {"rsns.pid", "select count(*) from rsns where pid not in (select pid from prds)"},
        {"rsns.wid", "select count(*) from rsns where wid not in (select wid from wsit)"},
    };
    std::vector<std::string> out;
    for (const auto &[ref, sql] : refs) {
        if (Count(sql) > 0)
            out.push_back(ref);
    }
    return out;
}

TEST_F(TwoTemplets, DeletingATempletRemovesExactlyItsRowsAndLeavesNoOrphans) {
    ASSERT_EQ(Orphans(), std::vector<std::string>{});
    EXPECT_EQ(CountTempletWebsites(q, books), 1);
    DeleteTemplet(conn, books);

    EXPECT_EQ(Orphans(), std::vector<std::string>{});
    EXPECT_EQ(Count("select count(*) from tmps where tid=?", {books}), 0);
    EXPECT_EQ(Count("select count(*) from itms where tid=?", {books}), 0);
    EXPECT_EQ(Count("select count(*) from prds where tid=?", {books}), 0);
    EXPECT_EQ(Count("select count(*) from nvds where pid in (?,?)", {novel, atlas}), 0);
    // Its website goes with everything of it: no window could reach it any more.
    EXPECT_EQ(Count("select count(*) from wsit where wid=?", {bookSite}), 0);
    EXPECT_EQ(Count("select count(*) from urls where wid=?", {bookSite}), 0);
    EXPECT_EQ(Count("select count(*) from urlchecks where uid=?", {bookUrl}), 0);
    EXPECT_EQ(Count("select count(*) from nves where eid in (?,?)", {titleElement, fixedElement}),
              0);
    EXPECT_EQ(Count("select count(*) from opts"), 0);
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {bookSite}), 0);
    EXPECT_EQ(Count("select count(*) from rsns where wid=?", {bookSite}), 0);
    // Nothing of the other templets changes.
    EXPECT_EQ(Count("select count(*) from tmps"), 2);
    EXPECT_EQ(Count("select count(*) from itms"), 1);
    EXPECT_EQ(Count("select count(*) from prds"), 2);
    EXPECT_EQ(Text("select val from nvds where pid=?", {album}), "Jazz");
    EXPECT_EQ(Count("select count(*) from logs where pid=?", {album}), 1);
    EXPECT_EQ(Count("select count(*) from rsns where pid=?", {album}), 1);
    EXPECT_EQ(Text("select tid from wsit where wid=?", {musicSite}), std::to_string(music));
    EXPECT_EQ(Count("select count(*) from urlchecks"), 1);
    EXPECT_EQ(Count("select count(*) from urlforms"), 1);
    EXPECT_EQ(Count("select count(*) from nvmeta"), 1);
    EXPECT_EQ(Text("select iid from nves where eid=?", {genreElement}), std::to_string(genre));
}

TEST_F(TwoTemplets, DeletingAUserTempletLeavesTheProductTempletsThatNameIt) {
    DeleteTemplet(conn, users);
    EXPECT_EQ(Count("select count(*) from prds where pid=?", {alice}), 0);
    EXPECT_EQ(Text("select utid||','||uid from tmps where tid=?", {books}),
              std::to_string(users) + "," + std::to_string(alice));
}

TEST_F(TwoTemplets, DeletingAnAttributeUnbindsItsElementsAndRemovesItsValues) {
    // A custom element that once named the attribute is not bound to it.
    AddElement(bookUrl, "stale", "x", 1, title);
    EXPECT_EQ(CountBoundElements(q, title), 1);
    EXPECT_EQ(CountBoundElements(q, author), 0);
    DeleteAttribute(conn, title);
    EXPECT_EQ(Count("select count(*) from itms where iid=?", {title}), 0);
    EXPECT_EQ(Count("select count(*) from nvds where iid=?", {title}), 0);
    EXPECT_EQ(Text("select iid from nves where eid=?", {titleElement}), "0");
    EXPECT_EQ(Text("select val from nvds where iid=?", {author}), "Ortelius");
    EXPECT_EQ(Text("select iid from nves where eid=?", {genreElement}), std::to_string(genre));
}

TEST_F(TwoTemplets, DeletingAProductRemovesItsValuesAndLogRows) {
    DeleteProduct(conn, atlas);
    EXPECT_EQ(Count("select count(*) from prds where pid=?", {atlas}), 0);
    EXPECT_EQ(Count("select count(*) from nvds where pid=?", {atlas}), 0);
    EXPECT_EQ(Count("select count(*) from logs where pid=?", {atlas}), 0);
    EXPECT_EQ(Count("select count(*) from rsns where pid=?", {atlas}), 0);
    EXPECT_EQ(Count("select count(*) from nvds"), 2);
    EXPECT_EQ(Count("select count(*) from logs"), 3);
    EXPECT_EQ(Count("select count(*) from rsns"), 1);
}

TEST_F(TwoTemplets, TheTempletsThatNameAUser) {
    EXPECT_EQ(TempletsNamingUser(q, alice), (std::vector<std::string>{"Books", "Music"}));
    EXPECT_EQ(TempletsNamingUser(q, novel), std::vector<std::string>{});
}

// A refusal at the last statement of each deletion leaves every table as it was.
TEST_F(TwoTemplets, AFailedDeletionChangesNothing) {
    struct Case {
        const char *name;
        const char *refused;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"templet", "before delete on tmps", [&] { DeleteTemplet(conn, books); }},
        {"attribute", "before delete on itms", [&] { DeleteAttribute(conn, title); }},
        {"product", "before delete on prds", [&] { DeleteProduct(conn, novel); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Snapshot();
        Refuse(c.refused);
        EXPECT_THROW(c.run(), DbError);
        EXPECT_EQ(Snapshot(), before);
        StopRefusing();
    }
    // The connection is usable again afterwards.
    DeleteProduct(conn, novel);
    EXPECT_EQ(Count("select count(*) from prds where pid=?", {novel}), 0);
}

TEST_F(TwoTemplets, ListsCarryTheirKeysAndNames) {
    const long long orphan = AddTemplet("Films", 1, users, 999);  // its user was deleted
    const auto entries = ReadTempletEntries(q);
    ASSERT_EQ(entries.size(), 4u);
    std::vector<std::string> texts;
    for (const auto &e : entries)
        texts.push_back(TempletEntryText(e.tnam, e.pnam));
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Users", "Books (alice)", "Music (alice)", "Films"}));
    EXPECT_EQ(entries[3].tid, orphan);
    EXPECT_EQ(ReadUserTemplets(q), (std::vector<NamedKey>{{users, "Users"}}));
    EXPECT_EQ(ReadAttributes(q, books),
              (std::vector<NamedKey>{{title, "title"}, {author, "author"}}));
    // A product whose templet is gone is not listed by the product editor.
    AddProduct(12345, "stray");
    const auto products = ReadProductRows(q);
    ASSERT_EQ(products.size(), 4u);
    EXPECT_EQ(products[1].pnam, "Novel");
    EXPECT_EQ(products[1].tnam, "Books");
    EXPECT_EQ(products[1].tid, books);
    EXPECT_EQ(ReadProductEntries(q).size(), 5u);  // the data editor lists every product
}

// Rows of templet Books for product Novel: title stored ("War"), author not stored.
class Values : public TwoTemplets {
  protected:
    std::vector<ValueRow> Rows() { return LoadValueRows(q, novel, books); }
    std::string Stored(long long iid) {
        return Text("select val from nvds where pid=? and iid=?", {novel, iid});
    }
};

// (A second row for one attribute can no longer be written: see the schema's tests.)
TEST_F(Values, LoadingMarksStoredRows) {
    SetValue(novel, genre, "not an attribute of Books");
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].iid, title);
    EXPECT_EQ(rows[0].inam, "title");
    EXPECT_EQ(rows[0].val, "War");
    EXPECT_TRUE(rows[0].stored);
    EXPECT_EQ(rows[1].val, "");
    EXPECT_FALSE(rows[1].stored);
    EXPECT_FALSE(rows[0].changed || rows[1].changed);
    EXPECT_TRUE(LoadValueRows(q, novel, users).empty());
}

TEST_F(Values, SaveInsertsOrUpdatesChangedRowsOnlyAndKeepsTheMarksTrue) {
    CountValueWrites();
    auto rows = Rows();
    SaveValues(conn, novel, rows);  // nothing changed
    EXPECT_EQ(ValueWrites(), 0);

    struct Case {
        const char *name;
        std::string title, author;
        bool setTitle, setAuthor;
        long long writes;
    };
    const Case cases[] = {
        {"insert a new value, keep the other", "War", "Tolstoy", false, true, 1},
        {"update both, one empty", "", "O'Brien", true, true, 3},
        {"an unchanged value is written again when set", "", "O'Brien", true, false, 4},
        {"multi-line and non-ASCII", "a\r\nb", "Caf\xc3\xa9", true, true, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rows[0].val = c.title;
        rows[0].changed = c.setTitle;
        rows[1].val = c.author;
        rows[1].changed = c.setAuthor;
        SaveValues(conn, novel, rows);
        EXPECT_EQ(ValueWrites(), c.writes);
        EXPECT_EQ(Stored(title), c.title);
        EXPECT_EQ(Stored(author), c.author);
        for (const auto &row : rows) {
            EXPECT_TRUE(row.stored);
            EXPECT_FALSE(row.changed);
        }
        EXPECT_EQ(Count("select count(*) from nvds where pid=?", {novel}), 2);
        EXPECT_EQ(Rows()[0].val, c.title);
    }
}

// A refusal part-way writes nothing and keeps the marks; the next save writes each row once.
TEST_F(Values, AFailurePartWayLeavesDatabaseAndMarksConsistent) {
    const long long year = AddAttribute(books, "year");
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (auto &row : rows) {
        row.val = "v" + row.inam;
        row.changed = true;
    }
    const std::string before = Snapshot();
    Refuse("before insert on nvds", "new.iid=" + std::to_string(year));
    EXPECT_THROW(SaveValues(conn, novel, rows), DbError);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ((std::vector<bool>{rows[0].stored, rows[1].stored, rows[2].stored}),
              (std::vector<bool>{true, false, false}));
    for (const auto &row : rows)
        EXPECT_TRUE(row.changed);

    StopRefusing();
    SaveValues(conn, novel, rows);
    SaveValues(conn, novel, rows);
    for (long long iid : {title, author, year}) {
        EXPECT_EQ(Count("select count(*) from nvds where pid=? and iid=?", {novel, iid}), 1);
    }
    EXPECT_EQ(Stored(title), "vtitle");
    EXPECT_EQ(Stored(year), "vyear");
}

TEST(ValueText, LineBreaksAreCrLfInStoreAndPlainInTheField) {
    struct Case {
        std::string stored;
        QString shown;
    };
    const Case cases[] = {
        {"one line", "one line"},
        {"a\r\nb\r\n\r\nc", "a\nb\n\nc"},
        {"Caf\xc3\xa9\r\n", QString::fromUtf8("Caf\xc3\xa9\n")},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ValueFieldText(c.stored), c.shown);
        EXPECT_EQ(FieldTextValue(c.shown), c.stored);
    }
    EXPECT_EQ(ValueFieldText("Caf\xe9"), QString::fromUtf8("Caf\xc3\xa9"));  // Latin-1 shown
}

TEST(ValueText, PasswordAttributesByName) {
    const std::pair<const char *, bool> cases[] = {
        {"Password", true},     {"passwd", true},   {"User PWD", true}, {"pass", true},
        {"PassCode", true},     {"user", false},    {"title", false},   {"", false},
        {"pw", false},          {"p-a-s-s", false}, {"Kennwort", true}, {"Senha", true},
        {"Secret answer", true}};
    for (const auto &[name, password] : cases)
        EXPECT_EQ(IsPasswordAttribute(name), password) << name;
}

// The deletion questions: the question stays as it is, what uses the row follows it.
TEST(DeleteUse, TheQuestionSaysWhatUsesTheRow) {
    EXPECT_EQ(QuestionWithUse("Delete?", ""), "Delete?");
    EXPECT_EQ(QuestionWithUse("Delete?", "Used."), "Delete?\n\nUsed.");
    EXPECT_EQ(TempletWebsitesText(0), "");
    EXPECT_EQ(TempletWebsitesText(1),
              "1 website belongs to this templet; it would be deleted "
              "with its URLs, elements and logs.");
    EXPECT_EQ(TempletWebsitesText(3),
              "3 websites belong to this templet; they would be deleted "
              "with their URLs, elements and logs.");
    EXPECT_EQ(BoundElementsText(0), "");
    EXPECT_EQ(BoundElementsText(1), "1 form element is bound to this attribute.");
    EXPECT_EQ(BoundElementsText(2), "2 form elements are bound to this attribute.");
    EXPECT_EQ(UserOfTempletsText({}), "");
    EXPECT_EQ(UserOfTempletsText({"Books"}),
              "The product templet Books registers and logs in with this user.");
    EXPECT_EQ(UserOfTempletsText({"Books", "Caf\xc3\xa9"}),
              QString::fromUtf8("The product templets Books, Caf\xc3\xa9 register and log in with "
                                "this user."));
}

}  // namespace
