// The editors' statements without windows: the deletions with everything that refers to
// what they delete, all or nothing; saving product values and their marks.
#include <gtest/gtest.h>

#include <QString>

#include "store/dberror.h"
#include "tests/support/dbfixture.h"
#include "tests/ui/product/productfixture.h"
#include "ui/product/udatadb.h"
#include "ui/product/uproductdb.h"
#include "ui/product/utempletdb.h"
#include "ui/product/uvaluetext.h"

using namespace productfixture;

namespace {

// The value AddElement gets together with an attribute key to make an element count as bound.
// Naming the attribute is not enough: an element with the same key but the value 1 stays out of
// CountBoundElements.
constexpr long long kBound = 32;

// Two product templets, Books (the one deleted) and Music, sharing the user templet Users.
// Every table holds rows of both, so a deletion that reaches too far shows.
class TwoTemplets : public ::testing::Test {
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
        const long long bookUrl = AddUrl(bookSite, 1, "http://b/");
        const long long musicUrl = AddUrl(musicSite, 1, "http://m/");
        titleElement = AddElement(bookUrl, "t", "", kBound, title);
        fixedElement = AddElement(bookUrl, "f", "x");
        genreElement = AddElement(musicUrl, "g", "", kBound, genre);
        AddOption(fixedElement, "opt");
        AddLog(novel, bookSite, 1, "2026-01-02");
        AddLog(atlas, bookSite, 2, "2026-01-03");
        AddLog(album, musicSite, 1, "2026-01-04");
    }

    TestDatabase db;
    long long users = 0, alice = 0, books = 0, music = 0, title = 0, author = 0, genre = 0;
    long long novel = 0, atlas = 0, album = 0, bookSite = 0, musicSite = 0;
    long long titleElement = 0, fixedElement = 0, genreElement = 0;
};

TEST_F(TwoTemplets, DeletingATempletRemovesExactlyItsRows) {
    DeleteTemplet(books);

    EXPECT_EQ(Count("select count(*) from tmps where tid=?", {books}), 0);
    EXPECT_EQ(Count("select count(*) from itms where tid=?", {books}), 0);
    EXPECT_EQ(Count("select count(*) from prds where tid=?", {books}), 0);
    EXPECT_EQ(Count("select count(*) from nvds where pid in (?,?)", {novel, atlas}), 0);
    EXPECT_EQ(Count("select count(*) from logs where pid in (?,?)", {novel, atlas}), 0);
    // Its website stays with its URL, elements and options, unbound and without templet.
    EXPECT_EQ(Text("select tid from wsit where wid=?", {bookSite}), "0");
    EXPECT_EQ(Count("select count(*) from urls where wid=?", {bookSite}), 1);
    EXPECT_EQ(Text("select iid from nves where eid=?", {titleElement}), "0");
    EXPECT_EQ(Text("select flg from nves where eid=?", {titleElement}), "32");
    EXPECT_EQ(Count("select count(*) from opts where eid=?", {fixedElement}), 1);
    // Nothing of the other templets changes.
    EXPECT_EQ(Count("select count(*) from tmps"), 2);
    EXPECT_EQ(Count("select count(*) from itms"), 1);
    EXPECT_EQ(Count("select count(*) from prds"), 2);
    EXPECT_EQ(Text("select val from nvds where pid=?", {album}), "Jazz");
    EXPECT_EQ(Count("select count(*) from logs where pid=?", {album}), 1);
    EXPECT_EQ(Text("select tid from wsit where wid=?", {musicSite}), std::to_string(music));
    EXPECT_EQ(Text("select iid from nves where eid=?", {genreElement}), std::to_string(genre));
}

TEST_F(TwoTemplets, DeletingAUserTempletLeavesTheProductTempletsThatNameIt) {
    // The user alice is a product of this templet and goes with it. Books keeps both keys in utid
    // and uid although they now point to nothing, so code that reads templets has to cope with
    // such keys.
    DeleteTemplet(users);
    EXPECT_EQ(Count("select count(*) from prds where pid=?", {alice}), 0);
    EXPECT_EQ(Text("select utid||','||uid from tmps where tid=?", {books}),
              std::to_string(users) + "," + std::to_string(alice));
}

TEST_F(TwoTemplets, DeletingAnAttributeUnbindsItsElementsAndRemovesItsValues) {
    DeleteAttribute(title);
    EXPECT_EQ(Count("select count(*) from itms where iid=?", {title}), 0);
    EXPECT_EQ(Count("select count(*) from nvds where iid=?", {title}), 0);
    EXPECT_EQ(Text("select iid from nves where eid=?", {titleElement}), "0");
    EXPECT_EQ(Text("select val from nvds where iid=?", {author}), "Ortelius");
    EXPECT_EQ(Text("select iid from nves where eid=?", {genreElement}), std::to_string(genre));
}

TEST_F(TwoTemplets, DeletingAProductRemovesItsValuesAndLogRows) {
    DeleteProduct(novel);
    EXPECT_EQ(Count("select count(*) from prds where pid=?", {novel}), 0);
    EXPECT_EQ(Count("select count(*) from nvds where pid=?", {novel}), 0);
    EXPECT_EQ(Count("select count(*) from logs where pid=?", {novel}), 0);
    EXPECT_EQ(Count("select count(*) from nvds"), 2);
    EXPECT_EQ(Count("select count(*) from logs"), 2);
}

// A refusal at the last statement of each deletion leaves every table as it was.
TEST_F(TwoTemplets, AFailedDeletionChangesNothing) {
    // The deletion is held as a function, so that it runs inside EXPECT_THROW after the refusal
    // has been set up. The lambdas capture the fixture by reference and are used only within this
    // test.
    struct Case {
        const char *name;
        const char *refused;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"templet", "before delete on tmps", [&] { DeleteTemplet(books); }},
        {"attribute", "before delete on itms", [&] { DeleteAttribute(title); }},
        {"product", "before delete on prds", [&] { DeleteProduct(novel); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Snapshot();
        Refuse(c.refused);
        EXPECT_THROW(c.run(), DbError);
        // The rows that refer to the deleted one are removed by earlier statements, so an equal
        // snapshot means those statements were rolled back too.
        EXPECT_EQ(Snapshot(), before);
        // The refusal has to be lifted in each round: the last one blocks deletes on prds, and the
        // DeleteProduct after the loop would fail on it.
        StopRefusing();
    }
    // The connection is usable again afterwards.
    DeleteProduct(novel);
    EXPECT_EQ(Count("select count(*) from prds where pid=?", {novel}), 0);
}

TEST_F(TwoTemplets, ListsCarryTheirKeysAndNames) {
    // No product has the key 999, so the entry is still read but with an empty user name, and its
    // text becomes "Films" without parentheses.
    const long long orphan = AddTemplet("Films", 1, users, 999);  // its user was deleted
    const auto entries = ReadTempletEntries();
    ASSERT_EQ(entries.size(), 4u);
    std::vector<std::string> texts;
    for (const auto &e : entries)
        texts.push_back(TempletEntryText(e.tnam, e.pnam));
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Users", "Books (alice)", "Music (alice)", "Films"}));
    // The dangling user must not cost the entry its own key, since that key is what the editor
    // works with.
    EXPECT_EQ(entries[3].tid, orphan);
    EXPECT_EQ(ReadUserTemplets(), (std::vector<TNamedKey>{{users, "Users"}}));
    EXPECT_EQ(ReadAttributes(books),
              (std::vector<TNamedKey>{{title, "title"}, {author, "author"}}));
    // A product whose templet is gone is not listed by the product editor.
    AddProduct(12345, "stray");
    // The rows are alice, Novel, Atlas and Album in the order they were added, so index 1 is
    // Novel. The stray product would have made a fifth row.
    const auto products = ReadProductRows();
    ASSERT_EQ(products.size(), 4u);
    EXPECT_EQ(products[1].pnam, "Novel");
    EXPECT_EQ(products[1].tnam, "Books");
    EXPECT_EQ(products[1].tid, books);
    EXPECT_EQ(ReadProductEntries().size(), 5u);  // the data editor lists every product
}

// Rows of templet Books for product Novel: title stored ("War"), author not stored.
class Values : public TwoTemplets {
  protected:
    // Reads the database anew on each call, so comparing with it shows what was stored and not
    // what a test still holds in memory.
    std::vector<TNvRow> Rows() { return LoadValueRows(novel, books); }
    std::string Stored(long long iid) {
        return Text("select val from nvds where pid=? and iid=?", {novel, iid});
    }
};

TEST_F(Values, LoadingMarksStoredRowsAndTheLastDuplicateWins) {
    // Novel now has a value for an attribute of Music. The rows come from the attributes of Books,
    // so this value must not add a third row.
    SetValue(novel, genre, "not an attribute of Books");
    SetValue(novel, title, "Peace");  // a second row for one attribute
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].iid, title);
    EXPECT_EQ(rows[0].inam, "title");
    EXPECT_EQ(rows[0].val, "Peace");
    EXPECT_TRUE(rows[0].stored);
    // An attribute without a value still gets a row, with empty text and stored false; that mark
    // is what tells it apart from a value stored as empty.
    EXPECT_EQ(rows[1].val, "");
    EXPECT_FALSE(rows[1].stored);
    EXPECT_FALSE(rows[0].changed || rows[1].changed);
    // The templet Users has no attributes, so there are no rows even though the product has
    // values.
    EXPECT_TRUE(LoadValueRows(novel, users).empty());
}

TEST_F(Values, SaveInsertsOrUpdatesChangedRowsOnlyAndKeepsTheMarksTrue) {
    // Counting starts after the set-up, so its three inserts are not included. ValueWrites gives a
    // running total that is not reset between the cases.
    CountValueWrites();
    auto rows = Rows();
    SaveValues(novel, rows);  // nothing changed
    EXPECT_EQ(ValueWrites(), 0);

    struct Case {
        const char *name;
        std::string title, author;
        bool setTitle, setAuthor;
        long long writes;
    };
    // The cases build on each other. The writes add up as 0+1=1, 1+2=3, 3+1=4 and 4+2=6, and each
    // text not marked as set repeats what the case before left in the database. Changing or
    // reordering one case shifts the totals after it.
    const Case cases[] = {
        {"insert a new value, keep the other", "War", "Tolstoy", false, true, 1},
        {"update both, one empty", "", "O'Brien", true, true, 3},
        {"an unchanged value is written again when set", "", "O'Brien", true, false, 4},
        {"multi-line and non-ASCII", "a\r\nb", "Caf\xc3\xa9", true, true, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The text is assigned even where the mark is false. SaveValues goes by the mark alone and
        // does not compare texts, which the third case shows by counting a write for an unchanged
        // title.
        rows[0].val = c.title;
        rows[0].changed = c.setTitle;
        rows[1].val = c.author;
        rows[1].changed = c.setAuthor;
        SaveValues(novel, rows);
        EXPECT_EQ(ValueWrites(), c.writes);
        EXPECT_EQ(Stored(title), c.title);
        EXPECT_EQ(Stored(author), c.author);
        // SaveValues corrects the marks in the caller's rows. After the first case author counts
        // as stored, so the second case must update it; a further insert would raise the count
        // below from 2 to 3.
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
    // A third attribute makes room for a failure after other rows: title already has a value and
    // needs an update, while author and year need inserts.
    const long long year = AddAttribute(books, "year");
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (auto &row : rows) {
        row.val = "v" + row.inam;
        row.changed = true;
    }
    const std::string before = Snapshot();
    // The condition limits the refusal to the insert for year, so the writes for title and author
    // are not refused themselves. They still must not remain once the save has failed.
    Refuse("before insert on nvds", "new.iid=" + std::to_string(year));
    EXPECT_THROW(SaveValues(novel, rows), DbError);
    EXPECT_EQ(Snapshot(), before);
    // The mark of author must stay false even if its insert went through before the rollback.
    // Otherwise the next save would update a row that does not exist and lose the value.
    EXPECT_EQ((std::vector<bool>{rows[0].stored, rows[1].stored, rows[2].stored}),
              (std::vector<bool>{true, false, false}));
    for (const auto &row : rows)
        EXPECT_TRUE(row.changed);

    StopRefusing();
    SaveValues(novel, rows);
    // The second save finds all marks cleared and must write nothing; a mark left standing as
    // unstored and changed would insert a duplicate here.
    SaveValues(novel, rows);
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
    // Each case is checked in both directions, so text that is only shown and written back keeps
    // its stored form, including a line break at the end.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ValueFieldText(c.stored), c.shown);
        EXPECT_EQ(FieldTextValue(c.shown), c.stored);
    }
    // The byte E9 alone is not valid UTF-8, so the text is read as Latin-1. This case stands
    // outside the table because it does not round trip: the field text would be written back as
    // UTF-8.
    EXPECT_EQ(ValueFieldText("Caf\xe9"), QString::fromUtf8("Caf\xc3\xa9"));  // Latin-1 shown
}

}  // namespace
