// The website dialog's logic without widgets: notes texts, the closing state bits and
// storing a web form.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "app/upublic.h"
#include "extract/formscan.h"
#include "learn/guess.h"
#include "learn/learnform.h"
#include "records/elementnotes.h"
#include "records/siteread.h"
#include "records/sitestore.h"
#include "store/dberror.h"
#include "tests/records/recordsfixture.h"

namespace {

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
    // Flag bits: 6 pre-defined (32), 7 on an image (64), 8 live (128), 9 toggle (256), 10 on
    // (512), 11 submitter (1024), 12 pressed (2048), 13 guessed (4096).
    const std::tuple<long long, std::size_t, const char *> cases[] = {
        {0, 0, "Custom"},
        {64, 0, "Custom, Img"},
        {1 | 64, 0, "Text, Img"},
        {2 | 32, 0, "Select"},
        {12, 0, "File"},
        {13, 0, ""},
        {31 | 64, 0, ", Img"},
        {2 | 128, 0, "Select, Live"},
        {5 | 32 | 64, 0, "Password, Img"},
        {4 | 64 | 128, 0, "Hidden, Img, Live"},
        // Without the send marks, elements read as they always did.
        {6, 0, "Checkbox"},
        {9, 0, "Radio"},
        {11, 0, "Submit"},
        {6 | 256 | 512, 0, "Checkbox, Ticked"},
        {6 | 256, 0, "Checkbox, Unticked"},
        {9 | 256 | 512, 3, "Radio, 3 options"},
        {9 | 256 | 128, 1, "Radio, 1 option, None chosen, Live"},
        {2 | 256, 2, "Select, None chosen"},
        {11 | 1024 | 2048, 0, "Submit, Pressed"},
        {11 | 1024, 0, "Submit, Not pressed"},
        {8 | 1024 | 2048, 0, "Image, Pressed"},
        {1 | 32 | 4096, 0, "Text, Guessed"},
        {4 | 128 | 4096, 0, "Hidden, Live, Guessed"}};
    for (const auto &[flg, options, text] : cases) {
        TWElement e;
        e.flg = flg;
        e.options.resize(options);
        EXPECT_EQ(ElementNotes(e), text) << flg;
    }
    EXPECT_EQ(KindNames().size(), 13u);
    EXPECT_EQ(KindIndex("PASSWORD"), 5);
    EXPECT_EQ(KindIndex("textarea"), 3);
    EXPECT_EQ(KindIndex("email"), -1);
    EXPECT_EQ(KindIndex(""), -1);
    EXPECT_EQ(KindIndex(std::string("Text\0x", 6)), -1);
}

TEST(SiteNotes, ClosingTagChangesOnlyTheMembershipBits) {
    // bits: 1 membership, 2 registered, 3 by hand, 4 unavailable
    const std::tuple<long long, int, long long> cases[] = {
        {0, 1, 1},   {12, 1, 13}, {4, 3, 5},   // first RegUser URL: bit 1 on
        {15, 0, 12}, {13, 0, 12}, {1, 0, 0},   // last one gone: bits 1 and 2 off
        {15, 2, 15}, {12, 0, 12}, {3, 1, 3}};  // nothing to change
    for (const auto &[tag, regUser, after] : cases)
        EXPECT_EQ(ClosingSiteTag(tag, regUser), after) << tag << " with " << regUser;
}

// A page's elements as extraction leaves them: nothing stored yet.
std::vector<TWElement> Extracted() {
    TWElement custom{0, "user'name", "O'Brien caf\xc3\xa9", 5, 1, {}, {}, {}};
    TWElement predef{0, "email", "stale", 7, 1 | 32, {}, {}, {}};
    TWElement select{0, "c", "1", 0, 2, {{"One", "1"}, {"Two's \xe9", "2'"}}, {}, {}};
    return {custom, predef, select};
}

std::vector<TWElement *> Pointers(std::vector<TWElement> &elements) {
    std::vector<TWElement *> out;
    for (auto &e : elements)
        out.push_back(&e);
    return out;
}

class WebForm : public RecordsTest {
  protected:
    std::vector<std::string> Elements() {
        return Rows("select uid,nam,val,iid,flg from nves order by eid");
    }
    std::vector<std::string> Options() {
        return Rows("select eid,onam,oval from opts order by rowid");
    }
    // The rows of the added tables whose URL or element is gone; none in a sound database.
    long long AddedOrphans() {
        return Count("select count(*) from urlforms where uid not in (select uid from urls)") +
               Count("select count(*) from nvmeta where eid not in (select eid from nves)");
    }

    long long wid = AddSite(AddTemplet("Books"), "site");
};

TEST_F(WebForm, StoresANewUrlWithItsElementsAndOptions) {
    TWUrl url{0, "http://h/it's/\xc3\xbc", "http://h/post?a='1'", 2, 1, 4, true, {}, {}, {}, {},
              {}};
    auto elements = Extracted();
    StoreWebForm(conn, wid, url, Pointers(elements));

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
    StoreWebForm(conn, wid, url, Pointers(elements));
    EXPECT_EQ(Count("select count(*) from urls"), 1);
    EXPECT_EQ(Rows("select url from urls"), std::vector<std::string>{"http://h/new"});
    EXPECT_EQ(Elements()[2], u + "|c|2'|0|2");
    EXPECT_EQ(Options().size(), 2u);

    // A list filled anew replaces the stored elements and their options.
    auto again = Extracted();
    again.pop_back();
    again[0].val = "second";
    StoreWebForm(conn, wid, url, Pointers(again));
    EXPECT_EQ(Elements(),
              (std::vector<std::string>{u + "|user'name|second|0|1", u + "|email||7|33"}));
    EXPECT_TRUE(Options().empty());
}

TEST_F(WebForm, KeepsUnknownFlagBits) {
    TWUrl url{0, "http://h/", "", 0, 1, 0, true, {}, {}, {}, {}, {}};
    std::vector<TWElement> elements{{0, "live", "v", 0, 1 | 128, {}, {}, {}}};
    StoreWebForm(conn, wid, url, Pointers(elements));
    EXPECT_EQ(Rows("select flg from nves"), std::vector<std::string>{"129"});
}

// The live bit of an element and the URL's success check survive saving and loading, in
// a new form and a stored one; a check emptied is removed, and a deleted URL takes it along.
TEST_F(WebForm, LiveBitAndSuccessCheckSurviveSavingAndLoading) {
    TWUrl url{0,    "http://h/",   "http://h/post", 2,  1,  0,
              true, "saved|thank", "token.*match",  {}, {}, {}};
    std::vector<TWElement> elements{{0, "token", "abc", 0, 4 | 128, {}, {}, {}},
                                    {0, "title", "", 9, 1 | 32, {}, {}, {}}};
    StoreWebForm(conn, wid, url, Pointers(elements));
    const auto load = [this] {
        const auto urls = ReadUrls(q, wid);
        std::vector<std::string> out;
        for (const TWUrl &u : urls) {
            out.push_back(u.oktext + "|" + u.failtext);
            for (const TWElement &e : ReadElements(q, u.uid))
                out.push_back(e.nam + "|" + std::to_string(e.flg));
        }
        return out;
    };
    EXPECT_EQ(load(),
              (std::vector<std::string>{"saved|thank|token.*match", "token|132", "title|33"}));
    ASSERT_TRUE(ReadUrl(q, url.uid));
    EXPECT_EQ(ReadUrl(q, url.uid)->failtext, "token.*match");

    // Saved again as stored records, with the check changed and then emptied.
    url.oktext.clear();
    StoreWebForm(conn, wid, url, Pointers(elements));
    EXPECT_EQ(load()[0], "|token.*match");
    url.failtext.clear();
    StoreWebForm(conn, wid, url, Pointers(elements));
    EXPECT_EQ(load(), (std::vector<std::string>{"|", "token|132", "title|33"}));
    EXPECT_EQ(Count("select count(*) from urlchecks"), 0);

    url.failtext = "error";
    StoreWebForm(conn, wid, url, Pointers(elements));
    EXPECT_EQ(Count("select count(*) from urlchecks"), 1);
    DeleteUrl(conn, url.uid);
    EXPECT_EQ(Count("select count(*) from urlchecks"), 0);
}

TEST_F(WebForm, AFailingStatementLeavesDatabaseAndRecordsAsTheyWere) {
    // A stored URL with two stored elements, one a select with an option.
    TWUrl stored{0, "http://h/a", "", 2, 1, 0, true, {}, {}, {}, {}, {}};
    std::vector<TWElement> old{{0, "a", "1", 0, 1, {}, {}, {}},
                               {0, "s", "x", 0, 2, {{"X", "x"}}, {}, {}}};
    StoreWebForm(conn, wid, stored, Pointers(old));
    const auto urlsBefore = Rows("select uid,url,act,met,tag,onu from urls");
    const auto elementsBefore = Elements();
    const auto optionsBefore = Options();

    // The second element insert of any save fails.
    conn.ExecScript(
        "create trigger fail_second before insert on nves "
        "when (select count(*) from nves where uid=new.uid) >= 1 "
        "begin select raise(abort,'refused'); end");
    auto fresh = Extracted();
    TWUrl newUrl{0, "http://h/b", "", 1, 1, 1, true, {}, {}, {}, {}, {}};
    EXPECT_THROW(StoreWebForm(conn, wid, newUrl, Pointers(fresh)), DbError);
    EXPECT_EQ(newUrl.uid, 0);
    EXPECT_TRUE(newUrl.changed);
    for (const auto &e : fresh)
        EXPECT_EQ(e.eid, 0);

    // Replacing the stored elements fails after the old ones were deleted: all come back.
    auto refill = Extracted();
    stored.changed = true;
    EXPECT_THROW(StoreWebForm(conn, wid, stored, Pointers(refill)), DbError);
    EXPECT_TRUE(stored.changed);
    EXPECT_EQ(Rows("select uid,url,act,met,tag,onu from urls"), urlsBefore);
    EXPECT_EQ(Elements(), elementsBefore);
    EXPECT_EQ(Options(), optionsBefore);

    conn.ExecScript("drop trigger fail_second");
    StoreWebForm(conn, wid, newUrl, Pointers(fresh));
    StoreWebForm(conn, wid, newUrl, Pointers(fresh));
    EXPECT_EQ(Count("select count(*) from urls"), 2);
    EXPECT_EQ(Count("select count(*) from nves where uid=?", {newUrl.uid}), 3);
    EXPECT_EQ(Count("select count(*) from opts where eid=?", {fresh[2].eid}), 2);
}

TEST_F(WebForm, DeletesAndClosingState) {
    TWUrl a{0, "http://h/a", "", 0, 2, 0, true, {}, {}, {}, {}, {}};
    TWUrl b{0, "http://h/b", "", 0, 1, 1, true, {}, {}, {}, {}, {}};
    std::vector<TWElement> ea{{0, "s", "", 0, 2, {{"X", "x"}}, {}, {}},
                              {0, "t", "", 0, 1, {}, {}, {}}};
    std::vector<TWElement> eb{{0, "s", "", 0, 2, {{"Y", "y"}}, {}, {}}};
    StoreWebForm(conn, wid, a, Pointers(ea));
    StoreWebForm(conn, wid, b, Pointers(eb));

    DeleteElements(conn, {ea[0].eid});
    EXPECT_EQ(Count("select count(*) from nves"), 2);
    EXPECT_EQ(Count("select count(*) from opts where eid=?", {ea[0].eid}), 0);
    DeleteUrl(conn, a.uid);
    EXPECT_EQ(Rows("select uid from urls"), std::vector<std::string>{std::to_string(b.uid)});
    EXPECT_EQ(Count("select count(*) from nves"), 1);
    EXPECT_EQ(Options(), std::vector<std::string>{std::to_string(eb[0].eid) + "|Y|y"});

    // A URL not yet stored keeps its place in the numbering.
    StoreUrlOrder(conn, {0, b.uid});
    EXPECT_EQ(Rows("select onu from urls"), std::vector<std::string>{"1"});
}

// A URL's encoding and its elements' meanings and radio options are stored with them, read
// back with them, and go with them.
TEST_F(WebForm, EncodingMeaningsAndRadioOptionsGoWithTheirRows) {
    TWUrl url;
    url.url = "http://h/form";
    url.met = 2;
    url.tag = 1;
    url.enctype = "multipart/form-data";
    url.charset = "windows-1252";
    std::vector<TWElement> elements(3);
    elements[0] = {0, "title", "", 0, 1, {}, {"t", "Title", "Ad title", "The title", "Short"}, {}};
    elements[1] = {0, "rate", "2", 0, 9 | 256 | 512, {{"One", "1"}, {"Two", "2"}}, {}, {}};
    elements[2] = {0, "agree", "on", 0, 6 | 256, {}, {"", "I agree", "", "", ""}, {}};
    StoreWebForm(conn, wid, url, Pointers(elements));
    const std::string u = std::to_string(url.uid);
    EXPECT_EQ(Rows("select uid,enctype,charset from urlforms"),
              std::vector<std::string>{u + "|multipart/form-data|windows-1252"});
    EXPECT_EQ(Rows("select fid,label,placeholder,arialabel,title from nvmeta order by eid"),
              (std::vector<std::string>{"t|Title|Ad title|The title|Short", "|I agree|||"}));
    EXPECT_EQ(Options().size(), 2u);

    const auto loaded = ReadUrls(q, wid);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].enctype + "|" + loaded[0].charset, "multipart/form-data|windows-1252");
    EXPECT_EQ(ReadUrl(q, url.uid)->charset, "windows-1252");
    const auto stored = ReadElements(q, url.uid);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].meaning.label, "Title");
    EXPECT_EQ(stored[0].meaning.placeholder, "Ad title");
    EXPECT_EQ(stored[1].options.size(), 2u);
    EXPECT_EQ(ElementNotes(stored[1]), "Radio, 2 options");
    EXPECT_EQ(stored[2].meaning.label, "I agree");

    // Back to a urlencoded UTF-8 form: no row, as for a URL stored before encodings were.
    url.enctype.clear();
    url.charset.clear();
    StoreWebForm(conn, wid, url, Pointers(elements));
    EXPECT_EQ(Count("select count(*) from urlforms"), 0);

    // Deleting an element takes its meaning; a list learned anew replaces the others'.
    DeleteElements(conn, {elements[2].eid});
    EXPECT_EQ(Count("select count(*) from nvmeta"), 1);
    std::vector<TWElement> fresh{{0, "title", "", 0, 1, {}, {"t2", "", "", "", ""}, {}}};
    StoreWebForm(conn, wid, url, Pointers(fresh));
    EXPECT_EQ(Rows("select fid from nvmeta"), std::vector<std::string>{"t2"});
    EXPECT_TRUE(Options().empty());
    EXPECT_EQ(AddedOrphans(), 0);

    // A list emptied by the page replaces the stored elements too.
    StoreWebForm(conn, wid, url, {});
    EXPECT_EQ(Count("select count(*) from nves"), 0);
    EXPECT_EQ(Count("select count(*) from nvmeta"), 0);

    url.charset = "iso-8859-2";
    StoreWebForm(conn, wid, url, Pointers(fresh));
    DeleteUrl(conn, url.uid);
    EXPECT_EQ(Count("select count(*) from urlforms"), 0);
    EXPECT_EQ(Count("select count(*) from nvmeta"), 0);
}

// A form as a page holds it becomes a URL's target and element rows.
TEST(LearnForm, TakesTheTargetEncodingFieldsAndMeanings) {
    const std::string page =
        "<form id=f method=post enctype=\"MULTIPART/form-data\" accept-charset=latin1 "
        "action=\"save?x=1\"><label for=t>Ad <b>title</b></label>"
        "<input id=t name=title placeholder=\"Ad title\" title=\"Short\">"
        "<input type=hidden name=tok value=1>"
        "<label><input type=radio name=r value=a> A</label><input type=radio name=r value=b "
        "checked>"
        "<input type=checkbox name=news aria-label=\"Send news\"><input type=file name=photo>"
        "<input type=submit name=go value=Send><input type=submit name=later></form>"
        "<form action=\"/find?old=1\"><input name=q></form>";
    const PageScan scan = ScanPage(page, "http://h/dir/page.html");
    ASSERT_EQ(scan.forms.size(), 2u);
    const LearnedForm learned = LearnForm(scan.forms[0]);
    EXPECT_EQ(learned.act, "http://h/dir/save?x=1");
    EXPECT_EQ(learned.met, 2);
    EXPECT_EQ(learned.enctype, "multipart/form-data");
    EXPECT_EQ(learned.charset, "windows-1252");
    std::vector<std::string> rows;
    for (const TWElement &e : learned.elements)
        rows.push_back(e.nam + "=" + e.val + "/" + std::to_string(e.flg) + "/" +
                       std::to_string(e.options.size()) + "/" + e.meaning.id + "|" +
                       e.meaning.label + "|" + e.meaning.placeholder + "|" + e.meaning.arialabel +
                       "|" + e.meaning.title);
    // In page order (no type: kind Custom); a hidden input is live; the radio group is one
    // element with its options.
    EXPECT_EQ(rows, (std::vector<std::string>{"title=/0/0/t|Ad title|Ad title||Short",
                                              "tok=1/132/0/||||", "r=b/777/2/||||",
                                              "news=on/262/0/|||Send news|", "photo=/12/0/||||",
                                              "go=Send/3083/0/||||", "later=Submit/1035/0/||||"}));
    EXPECT_EQ(learned.elements[2].options[0].onam, "A");

    // A GET form's own query is replaced when it is sent, so it is not kept.
    TWUrl url;
    url.met = 0;
    TakeFormTarget(url, LearnForm(scan.forms[1]));
    EXPECT_EQ(url.act + " " + std::to_string(url.met), "http://h/find 1");
    EXPECT_EQ(url.enctype + url.charset, "");
}

// One field as "name=value/flags/attribute", with its options' values.
TWElement Field(const std::string &name, const std::string &val, long long flg, long long iid = 0,
                std::initializer_list<const char *> options = {}) {
    TWElement e;
    e.nam = name;
    e.val = val;
    e.flg = flg;
    e.iid = iid;
    for (const char *o : options)
        e.options.push_back({o, o});
    return e;
}

std::string Shown(const TWElement &e) {
    return e.nam + "=" + e.val + "/" + std::to_string(e.flg) + "/" + std::to_string(e.iid);
}

// Learning a form again keeps what the user set on the fields the page still has. Flag bits:
// 32 bound, 64 on an image, 128 live, 256 toggle, 512 on, 1024 submitter, 2048 pressed.
TEST(LearnForm, ARefetchKeepsWhatTheUserSet) {
    struct Case {
        const char *what;
        std::vector<TWElement> before, page;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"a binding, a typed value, the image and live marks",
         {Field("email", "", 1 | 32, 7), Field("title", "Mine", 1),
          Field("code", "http://h/img", 1 | 64), Field("tok", "typed", 4)},
         {Field("email", "x", 1), Field("title", "", 1), Field("code", "", 1),
          Field("tok", "new", 4 | 128)},
         {"email=x/33/7", "title=Mine/1/0", "code=http://h/img/65/0", "tok=typed/4/0"}},
        {"a value the options no longer hold gives way to the page's",
         {Field("c", "zz", 2), Field("d", "b", 2)},
         {Field("c", "a", 2, 0, {"a", "b"}), Field("d", "a", 2, 0, {"a", "b"})},
         {"c=a/2/0", "d=b/2/0"}},
        {"a value typed for another kind of field is not kept",
         {Field("q", "hello", 1), Field("mail", "me@h", 0)},
         {Field("q", "", 12), Field("mail", "", 1)},
         {"q=/12/0", "mail=me@h/1/0"}},
        {"a check box or radio group that was sent stays ticked or chosen",
         {Field("agree", "yes", 6), Field("news", "on", 6 | 256), Field("r", "1", 9),
          Field("r", "2", 9)},
         {Field("agree", "on", 6 | 256), Field("news", "on", 6 | 256 | 512),
          Field("r", "3", 9 | 256 | 512, 0, {"1", "2", "3"})},
         {"agree=yes/774/0", "news=on/262/0", "r=1/777/0"}},
        {"the button pressed before stays the only one pressed",
         {Field("a", "A", 11 | 1024), Field("b", "B", 11 | 1024 | 2048)},
         {Field("a", "A", 11 | 1024 | 2048), Field("b", "B", 11 | 1024),
          Field("c", "C", 11 | 1024)},
         {"a=A/1035/0", "b=B/3083/0", "c=C/1035/0"}},
        {"a pressed button that is gone leaves the page's first pressed",
         {Field("a", "A", 11 | 1024), Field("b", "B", 11 | 1024 | 2048)},
         {Field("a", "A", 11 | 1024 | 2048), Field("c", "C", 11 | 1024)},
         {"a=A/3083/0", "c=C/1035/0"}},
        {"fields of one name are matched in order",
         {Field("x", "1", 1), Field("x", "2", 1 | 32, 5)},
         {Field("x", "", 1), Field("x", "", 1), Field("x", "", 1)},
         {"x=1/1/0", "x=/33/5", "x=/1/0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> got;
        for (const TWElement &e : KeepUserSettings(c.before, c.page).elements)
            got.push_back(Shown(e));
        EXPECT_EQ(got, c.want);
    }

    // What the user set is theirs; a value the page has, or a guess, is not.
    const Relearned own =
        KeepUserSettings({Field("bound", "", 1 | 32, 7), Field("guessed", "", 1 | 32 | 4096, 7),
                          Field("typed", "Mine", 1), Field("same", "p", 1), Field("empty", "", 1)},
                         {Field("bound", "", 1), Field("guessed", "", 1), Field("typed", "", 1),
                          Field("same", "p", 1), Field("empty", "", 1), Field("new", "", 1)});
    EXPECT_EQ(own.usersOwn, (std::vector<bool>{true, false, true, false, false, false}));
    EXPECT_EQ(Shown(own.elements[1]), "guessed=/4129/7");

    const Relearned r = KeepUserSettings(
        {Field("a", "", 1), Field("gone", "", 1), Field("gone", "", 1), Field("old", "", 1)},
        {Field("new", "", 1), Field("a", "", 1)});
    EXPECT_EQ(r.added, std::vector<std::string>{"new"});
    EXPECT_EQ(r.gone, (std::vector<std::string>{"gone", "old"}));
    EXPECT_EQ(RelearnQuestion(r),
              "This URL already has elements. Replace them with the fields of the page's form?\n"
              "What you set for the fields that the page still has is kept.\n"
              "New fields: new\nGone fields: gone, old");
}

// Bindings guessed for the open fields of a list; flag bits: 32 bound, 64 on an image, 128
// live, 4096 guessed.
TEST(GuessBindings, OnlyOpenFieldsAreGuessedAndAUsersBindingIsNotRepeated) {
    const std::vector<TempletAttribute> attributes = {
        {11, "Title"}, {12, "Description"}, {13, "Email"}, {14, "Price"}};
    const auto facts = [](const char *name, const char *label, const char *type = "text") {
        FieldFacts f;
        f.name = name;
        f.label = label;
        f.type = type;
        f.kind = 1;
        return f;
    };
    struct Case {
        const char *what;
        std::vector<TWElement> elements;
        std::vector<FieldFacts> facts;
        std::vector<bool> open;
        std::vector<std::string> want;     // the elements afterwards
        std::vector<std::string> guesses;  // field, attribute, applied
    };
    const std::vector<Case> cases = {
        {"labelled fields are bound and marked",
         {Field("f1", "", 1), Field("f2", "x", 1)},
         {facts("f1", "Ad title"), facts("f2", "Price")},
         {},
         {"f1=/4129/11", "f2=x/4129/14"},
         {"f1 Title 1", "f2 Price 1"}},
        {"a field the user bound keeps it; another one for its attribute is only offered",
         {Field("headline", "", 1 | 32, 11), Field("subject", "", 1)},
         {facts("headline", "Headline"), facts("subject", "Title")},
         {},
         {"headline=/33/11", "subject=/1/0"},
         {"subject Title 0"}},
        {"an e-mail address may be typed twice",
         {Field("email", "", 1 | 32, 13), Field("email2", "", 1)},
         {facts("email", "E-mail", "email"), facts("email2", "Confirm e-mail", "email")},
         {},
         {"email=/33/13", "email2=/4129/13"},
         {"email2 Email 1"}},
        {"a guess the field no longer supports is removed",
         {Field("zq", "v", 1 | 32 | 4096, 12)},
         {facts("zq", "")},
         {},
         {"zq=v/1/0"},
         {}},
        {"fields not open, and values from an image or the page, are left",
         {Field("title", "a", 1), Field("code", "", 1 | 64), Field("desc", "", 1 | 128)},
         {facts("title", "Title"), facts("code", "Title"), facts("desc", "Description")},
         {false, true, true},
         {"title=a/1/0", "code=/65/0", "desc=/129/0"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TWElement> elements = c.elements;
        std::vector<std::string> guesses;
        for (const Guess &g : GuessBindings(elements, c.facts, attributes, c.open))
            guesses.push_back(g.field + " " + g.attrName + " " + (g.applied ? "1" : "0"));
        std::vector<std::string> got;
        for (const TWElement &e : elements)
            got.push_back(Shown(e));
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(guesses, c.guesses);
    }

    // Accepting keeps the binding as the user's; clearing gives the field its value back.
    TWElement e = Field("f", "own", 1 | 32 | 4096, 11);
    AcceptGuess(e);
    EXPECT_EQ(Shown(e), "f=own/33/11");
    e = Field("f", "own", 1 | 32 | 4096, 11);
    ClearGuess(e);
    EXPECT_EQ(Shown(e), "f=own/1/0");
}

// The membership bit follows the registration URLs that are stored, whatever the dialog's
// rows hold; the marks stay.
TEST_F(WebForm, ClosingTagCountsStoredRegistrationUrls) {
    q.Exec("update wsit set tag=12 where wid=?", {wid});
    EXPECT_EQ(StoreClosingTag(q, wid, 12), 12);
    const long long reg = AddUrl(wid, RegUser, "http://h/reg");
    EXPECT_EQ(StoreClosingTag(q, wid, 12), 13);
    EXPECT_EQ(SiteTag(wid), 13);
    EXPECT_EQ(StoreClosingTag(q, wid, 15), 15);
    DeleteUrl(conn, reg);
    EXPECT_EQ(StoreClosingTag(q, wid, 15), 12);
    EXPECT_EQ(SiteTag(wid), 12);
}

}  // namespace
