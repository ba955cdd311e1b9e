// The website dialog's logic without widgets: notes texts, the closing state bits and
// storing a web form.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/udm.h"
#include "app/upublic.h"
#include "store/dberror.h"
#include "tests/support/dbfixture.h"
#include "tests/ui/main/mainfixture.h"
#include "ui/site/unotes.h"
#include "ui/site/usitestore.h"

using namespace mainfixture;

namespace {

// The tag picks the first word and the method the second, where 1 is Get and 2 is Post. Any other
// method here adds nothing, not even a space, so tag 4 with method 3 reads "ClickLink". The space
// belongs to the method word, which is why tag 0 with method 1 gives " Get" with a leading space.
TEST(SiteNotes, UrlNotes) {
    const std::tuple<int, int, const char *> cases[] = {{1, 2, "FormSubmit Post"},
                                                        {2, 0, "RegUser"},
                                                        {3, 1, "UserLogin Get"},
                                                        {4, 3, "ClickLink"},
                                                        {1, 3, "FormSubmit"},
                                                        {0, 1, " Get"},
                                                        {7, 0, ""}};
    for (const auto &[tag, met, text] : cases) {
        TWUrl u;
        u.tag = tag;
        u.met = met;
        EXPECT_EQ(UrlNotes(u), text) << tag << "/" << met;
    }
}

TEST(SiteNotes, ElementNotesAndKindLookup) {
    const std::pair<long long, const char *> cases[] = {{0, "Custom"},
                                                        {64, "Custom, Img"},
                                                        {1 | 64, "Text, Img"},
                                                        {2 | 32, "Select"},
                                                        {12, "File"},
                                                        {13, ""},
                                                        {31 | 64, ", Img"},
                                                        {2 | 128, "Select, Live"},
                                                        {5 | 32 | 64, "Password, Img"},
                                                        {4 | 64 | 128, "Hidden, Img, Live"},
                                                        {256, "Custom"}};
    for (const auto &[flg, text] : cases) {
        TWElement e;
        e.flg = flg;
        EXPECT_EQ(ElementNotes(e), text) << flg;
    }
    EXPECT_EQ(KindNames().size(), 13u);
    EXPECT_EQ(KindIndex("PASSWORD"), 5);
    EXPECT_EQ(KindIndex("textarea"), 3);
    EXPECT_EQ(KindIndex("email"), -1);
    EXPECT_EQ(KindIndex(""), -1);
    EXPECT_EQ(KindIndex(std::string("Text\0x", 6)), -1);
}

// The second number is how many registration URLs the site has; only zero or not zero matters.
// With 12 and one URL the result is 12 + 1 = 13, and with 15 and none it is 15 - 1 - 2 = 12. A URL
// being present never turns bit 2 on: 12 becomes 13, not 15, and 3 stays 3.
TEST(SiteNotes, ClosingTagChangesOnlyTheMembershipBits) {
    // bits: 1 membership, 2 registered, 3 by hand, 4 unavailable
    const std::tuple<long long, int, long long> cases[] = {
        {0, 1, 1},   {12, 1, 13}, {4, 3, 5},   // first RegUser URL: bit 1 on
        {15, 0, 12}, {13, 0, 12}, {1, 0, 0},   // last one gone: bits 1 and 2 off
        {15, 2, 15}, {12, 0, 12}, {3, 1, 3}};  // nothing to change
    for (const auto &[tag, regUser, after] : cases)
        EXPECT_EQ(ClosingSiteTag(tag, regUser), after) << tag << " with " << regUser;
}

// One row of nves or opts as text, for comparing whole tables.
std::vector<std::string> Rows(const char *sql) {
    std::vector<std::string> rows;
    // This is the data module's shared query, not a local one. The rows are copied out and the
    // query is closed before returning, so calls can follow each other, but nothing run inside the
    // loop may use qryL.
    Query &q = dm->qryL;
    for (q.Open(sql); !q.Eof(); q.Next()) {
        std::string row;
        for (int i = 0; i < q.FieldCount(); ++i)
            row += (i ? "|" : "") + q.Str(i);
        rows.push_back(row);
    }
    q.Close();
    return rows;
}

// The element ids are left out because they differ from run to run, yet they give the order, so
// rows come back in the order they were inserted. The URL's id stays in, so a row stored under the
// wrong URL shows up.
std::vector<std::string> Elements() {
    return Rows("select uid,nam,val,iid,flg from nves order by eid");
}
// Ordering by rowid gives the options in the order they were inserted, and the element id in front
// ties each to its owner.
std::vector<std::string> Options() {
    return Rows("select eid,onam,oval from opts order by rowid");
}

// A page's elements as extraction leaves them: nothing stored yet.
std::vector<TWElement> Extracted() {
    TWElement custom{0, "user'name", "O'Brien caf\xc3\xa9", 5, 1, {}};
    TWElement predef{0, "email", "stale", 7, 1 | 32, {}};
    TWElement select{0, "c", "1", 0, 2, {{"One", "1"}, {"Two's \xe9", "2'"}}};
    return {custom, predef, select};
}

// StoreWebForm takes pointers because it writes the new ids back into the caller's records. They
// point into the vector, so it must outlive them and must not grow or shrink while they are in
// use; the tests therefore build the list anew for each save.
std::vector<TWElement *> Pointers(std::vector<TWElement> &elements) {
    std::vector<TWElement *> out;
    for (auto &e : elements)
        out.push_back(&e);
    return out;
}

// Members are constructed in the order they are declared, so db must stay above wid, whose
// initialiser already adds a template and a site. The test framework makes a new fixture for each
// test, so no rows carry over from one to the next.
class WebForm : public ::testing::Test {
  protected:
    TestDatabase db;
    long long wid = AddSite(AddTemplet("Books"), "site");
};

TEST_F(WebForm, StoresANewUrlWithItsElementsAndOptions) {
    TWUrl url{0, "http://h/it's/\xc3\xbc", "http://h/post?a='1'", 2, 1, 4, true, {}, {}};
    auto elements = Extracted();
    StoreWebForm(wid, url, Pointers(elements));

    EXPECT_GT(url.uid, 0);
    EXPECT_FALSE(url.changed);
    EXPECT_EQ(Rows("select wid,url,act,met,tag,onu from urls"),
              std::vector<std::string>{std::to_string(wid) +
                                       "|http://h/it's/\xc3\xbc|http://h/post?a='1'|2|1|4"});
    const std::string u = std::to_string(url.uid);
    // Custom: its value and no attribute; pre-defined: no value and its attribute.
    EXPECT_EQ(Elements(), (std::vector<std::string>{u + "|user'name|O'Brien caf\xc3\xa9|0|1",
                                                    u + "|email||7|33", u + "|c|1|0|2"}));
    const std::string sel = std::to_string(elements[2].eid);
    EXPECT_EQ(Options(), (std::vector<std::string>{sel + "|One|1", sel + "|Two's \xe9|2'"}));
    for (const auto &e : elements)
        EXPECT_GT(e.eid, 0);

    // Saving the stored form again updates in place; options are never written twice.
    elements[2].val = "2'";
    url.url = "http://h/new";
    StoreWebForm(wid, url, Pointers(elements));
    EXPECT_EQ(Count("select count(*) from urls"), 1);
    EXPECT_EQ(Rows("select url from urls"), std::vector<std::string>{"http://h/new"});
    EXPECT_EQ(Elements()[2], u + "|c|2'|0|2");
    EXPECT_EQ(Options().size(), 2u);

    // A list filled anew replaces the stored elements and their options.
    auto again = Extracted();
    again.pop_back();
    again[0].val = "second";
    StoreWebForm(wid, url, Pointers(again));
    EXPECT_EQ(Elements(),
              (std::vector<std::string>{u + "|user'name|second|0|1", u + "|email||7|33"}));
    EXPECT_TRUE(Options().empty());
}

TEST_F(WebForm, KeepsUnknownFlagBits) {
    TWUrl url{0, "http://h/", "", 0, 1, 0, true, {}, {}};
    std::vector<TWElement> elements{{0, "live", "v", 0, 1 | 128, {}}};
    StoreWebForm(wid, url, Pointers(elements));
    EXPECT_EQ(Rows("select flg from nves"), std::vector<std::string>{"129"});
}

// The live bit of an element and the URL's success check survive saving and loading, in
// a new form and a stored one; a check emptied is removed, and a deleted URL takes it along.
TEST_F(WebForm, LiveBitAndSuccessCheckSurviveSavingAndLoading) {
    TWUrl url{0, "http://h/", "http://h/post", 2, 1, 0, true, "saved|thank", "token.*match"};
    std::vector<TWElement> elements{{0, "token", "abc", 0, 4 | 128, {}},
                                    {0, "title", "", 9, 1 | 32, {}}};
    StoreWebForm(wid, url, Pointers(elements));
    const auto load = [this] {
        const auto urls = LoadUrls(wid);
        std::vector<std::string> out;
        for (const TWUrl &u : urls) {
            out.push_back(u.oktext + "|" + u.failtext);
            for (const TStoredElement &s : LoadElements(u.uid))
                out.push_back(s.element.nam + "|" + std::to_string(s.element.flg));
        }
        return out;
    };
    EXPECT_EQ(load(),
              (std::vector<std::string>{"saved|thank|token.*match", "token|132", "title|33"}));
    ASSERT_TRUE(LoadStoredUrl(url.uid));
    EXPECT_EQ(LoadStoredUrl(url.uid)->failtext, "token.*match");

    // Saved again as stored records, with the check changed and then emptied.
    url.oktext.clear();
    StoreWebForm(wid, url, Pointers(elements));
    EXPECT_EQ(load()[0], "|token.*match");
    url.failtext.clear();
    StoreWebForm(wid, url, Pointers(elements));
    EXPECT_EQ(load(), (std::vector<std::string>{"|", "token|132", "title|33"}));
    EXPECT_EQ(Count("select count(*) from urlchecks"), 0);

    url.failtext = "error";
    StoreWebForm(wid, url, Pointers(elements));
    EXPECT_EQ(Count("select count(*) from urlchecks"), 1);
    DeleteUrl(url.uid);
    EXPECT_EQ(Count("select count(*) from urlchecks"), 0);
}

TEST_F(WebForm, AFailingStatementLeavesDatabaseAndRecordsAsTheyWere) {
    // A stored URL with two stored elements, one a select with an option.
    TWUrl stored{0, "http://h/a", "", 2, 1, 0, true, {}, {}};
    std::vector<TWElement> old{{0, "a", "1", 0, 1, {}}, {0, "s", "x", 0, 2, {{"X", "x"}}}};
    StoreWebForm(wid, stored, Pointers(old));
    const auto urlsBefore = Rows("select uid,url,act,met,tag,onu from urls");
    const auto elementsBefore = Elements();
    const auto optionsBefore = Options();

    // The second element insert of any save fails.
    dm->conn.ExecScript(
        "create trigger fail_second before insert on nves "
        "when (select count(*) from nves where uid=new.uid) >= 1 "
        "begin select raise(abort,'refused'); end");
    auto fresh = Extracted();
    TWUrl newUrl{0, "http://h/b", "", 1, 1, 1, true, {}, {}};
    EXPECT_THROW(StoreWebForm(wid, newUrl, Pointers(fresh)), DbError);
    EXPECT_EQ(newUrl.uid, 0);
    EXPECT_TRUE(newUrl.changed);
    for (const auto &e : fresh)
        EXPECT_EQ(e.eid, 0);

    // Replacing the stored elements fails after the old ones were deleted: all come back.
    auto refill = Extracted();
    stored.changed = true;
    EXPECT_THROW(StoreWebForm(wid, stored, Pointers(refill)), DbError);
    EXPECT_TRUE(stored.changed);
    EXPECT_EQ(Rows("select uid,url,act,met,tag,onu from urls"), urlsBefore);
    EXPECT_EQ(Elements(), elementsBefore);
    EXPECT_EQ(Options(), optionsBefore);

    dm->conn.ExecScript("drop trigger fail_second");
    StoreWebForm(wid, newUrl, Pointers(fresh));
    StoreWebForm(wid, newUrl, Pointers(fresh));
    EXPECT_EQ(Count("select count(*) from urls"), 2);
    EXPECT_EQ(Count("select count(*) from nves where uid=?", {newUrl.uid}), 3);
    EXPECT_EQ(Count("select count(*) from opts where eid=?", {fresh[2].eid}), 2);
}

TEST_F(WebForm, DeletesAndClosingState) {
    TWUrl a{0, "http://h/a", "", 0, 2, 0, true, {}, {}};
    TWUrl b{0, "http://h/b", "", 0, 1, 1, true, {}, {}};
    std::vector<TWElement> ea{{0, "s", "", 0, 2, {{"X", "x"}}}, {0, "t", "", 0, 1, {}}};
    std::vector<TWElement> eb{{0, "s", "", 0, 2, {{"Y", "y"}}}};
    StoreWebForm(wid, a, Pointers(ea));
    StoreWebForm(wid, b, Pointers(eb));

    DeleteElements({ea[0].eid});
    EXPECT_EQ(Count("select count(*) from nves"), 2);
    EXPECT_EQ(Count("select count(*) from opts where eid=?", {ea[0].eid}), 0);
    DeleteUrl(a.uid);
    EXPECT_EQ(Rows("select uid from urls"), std::vector<std::string>{std::to_string(b.uid)});
    EXPECT_EQ(Count("select count(*) from nves"), 1);
    EXPECT_EQ(Options(), std::vector<std::string>{std::to_string(eb[0].eid) + "|Y|y"});

    // A URL not yet stored keeps its place in the numbering.
    StoreUrlOrder({0, b.uid});
    EXPECT_EQ(Rows("select onu from urls"), std::vector<std::string>{"1"});
}

// The membership bit follows the registration URLs that are stored, whatever the dialog's
// rows hold; the marks stay.
TEST_F(WebForm, ClosingTagCountsStoredRegistrationUrls) {
    dm->qryM.Exec("update wsit set tag=12 where wid=?", {wid});
    // No registration URL is stored yet, so 12 stays 12. Once one is added, the same argument
    // gives 13, which shows that the count comes from the database at each call.
    EXPECT_EQ(StoreClosingTag(wid, 12), 12);
    const long long reg = AddUrl(wid, RegUser, "http://h/reg");
    EXPECT_EQ(StoreClosingTag(wid, 12), 13);
    EXPECT_EQ(SiteTag(wid), 13);
    // The marks come from the argument and not from the stored tag: the row holds 13, yet passing
    // 15 gives 15. After the URL is deleted, the same 15 loses bits 1 and 2 and gives 12. Reading
    // SiteTag checks that the result was also written and not just returned.
    EXPECT_EQ(StoreClosingTag(wid, 15), 15);
    DeleteUrl(reg);
    EXPECT_EQ(StoreClosingTag(wid, 15), 12);
    EXPECT_EQ(SiteTag(wid), 12);
}

}  // namespace
