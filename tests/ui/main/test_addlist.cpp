// "Add Websites from List...": the list as the user writes it, pages fetched from a local
// server and learned into websites with guessed bindings, the problems the review table
// shows, the table's choices, a cancelled load that stores nothing, and the pages of one
// host fetched two at a time.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/elementflags.h"
#include "app/msgbox.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "engine/siteurls.h"
#include "extract/formscan.h"
#include "importlist/listfetch.h"
#include "importlist/listlearn.h"
#include "importlist/listpage.h"
#include "importlist/liststore.h"
#include "importlist/sitelist.h"
#include "net/transferloop.h"
#include "records/siterecord.h"
#include "tests/support/dbfixture.h"
#include "tests/support/gate.h"
#include "tests/support/testserver.h"
#include "tests/ui/common/modal.h"
#include "tests/ui/main/mainfixture.h"
#include "tests/ui/main/mainwindow.h"
#include "ui/common/elidedcombo.h"
#include "ui/main/addlistdialog.h"
#include "ui/site/usite.h"

using namespace mainfixture;
using namespace mainwindow;

namespace {

constexpr long long kPre = FlagMask(kFlagPreDefined), kGuessed = FlagMask(kFlagGuessed),
                    kLive = FlagMask(kFlagLive);

TEST(SiteList, ReadsAddressesNamesAndLoginAddresses) {
    const SiteList list = ParseSiteList(
        "\xEF\xBB\xBFname,address,login address\r\n"
        "https://www.example.com/post\r\n"
        "\n"
        "# a comment\n"
        "\"Ads, Inc.\" , http://ads.example.org:8080/new , http://ads.example.org:8080/login\n"
        "Plain,https://example.net/a,\n"
        "http://example.com/other\n"
        "http://www.example.com/third\n");
    struct Want {
        int line;
        const char *name, *address, *login;
    };
    const Want want[] = {
        {2, "example.com", "https://www.example.com/post", ""},
        {5, "Ads, Inc.", "http://ads.example.org:8080/new", "http://ads.example.org:8080/login"},
        {6, "Plain", "https://example.net/a", ""},
        {7, "example.com (2)", "http://example.com/other", ""},
        {8, "example.com (3)", "http://www.example.com/third", ""},
    };
    EXPECT_TRUE(list.bad.empty()) << list.bad.front().reason;
    ASSERT_EQ(list.sites.size(), std::size(want));
    for (std::size_t i = 0; i < list.sites.size(); ++i) {
        EXPECT_EQ(list.sites[i].line, want[i].line);
        EXPECT_EQ(list.sites[i].name, want[i].name);
        EXPECT_EQ(list.sites[i].address, want[i].address);
        EXPECT_EQ(list.sites[i].login, want[i].login);
    }
}

TEST(SiteList, BadLinesAreSkippedWithTheirReason) {
    struct Case {
        const char *line;
        const char *reason;  // the start of it
    };
    const Case cases[] = {
        {"example.com/post", "\"example.com/post\" is not a web address"},
        {"ftp://example.com/", "\"ftp://example.com/\" is not a web address"},
        {"Name only,", "no address"},
        {"a,http://a.example/,http://a.example/login,extra", "too many fields"},
        {"a,http://a.example/,mailto:me@a.example", "the login address \"mailto:me@a.example\""},
        {"\"open,http://a.example/", "a quote is not closed"},
        {"\"x\"y,http://a.example/", "there is text after a quoted field"},
        {"Ads, Inc.,http://ads.example/", "the name has a comma: put it in double quotes"},
        {"Again,http://good.example/", "the address is on line 1 already"},
        {"http://good.example", "the address is on line 1 already"},  // no "/": the same
    };
    std::string text = "http://good.example/\n";
    for (const Case &c : cases)
        text += std::string(c.line) + "\n";
    const SiteList list = ParseSiteList(text);
    ASSERT_EQ(list.sites.size(), 1u);
    ASSERT_EQ(list.bad.size(), std::size(cases));
    for (std::size_t i = 0; i < list.bad.size(); ++i) {
        EXPECT_EQ(list.bad[i].line, static_cast<int>(i) + 2);
        EXPECT_EQ(list.bad[i].text, cases[i].line);
        EXPECT_EQ(list.bad[i].reason.rfind(cases[i].reason, 0), 0u) << list.bad[i].reason;
    }
}

// A classified page: a search form first, then the ad form.
const char *const kAdsPage = R"(<html><body>
<form action="/find"><input type="search" name="q"><input type="submit" value="Search"></form>
<form action="/ads/post" method="post">
<label for="t">Ad title</label><input id="t" name="post_title">
<label>Price <input name="price" type="number"></label>
<textarea name="body" placeholder="Description"></textarea>
<input type="email" name="mail">
<input type="hidden" name="token" value="abc">
<input name="fax">
<input type="submit" value="Post">
</form></body></html>)";

const char *const kContactPage = R"(<html><body>
<form method="post" action="/contact/send"><input type="email" name="your-email">
<textarea name="your-message" aria-label="Message"></textarea><button>Send</button></form>
</body></html>)";

// An ad form with two traps for robots (hidden from people by a class and by a style), two
// fields that both take the description, and an action with a long path.
const char *const kTrapPage = R"(<html><body>
<form method="post" id="post-ad"
 action="/classifieds/members/area/post/new/listing/step/two/handler/submit.php">
<label>Ad title <input name="title"></label>
<label>Description <textarea name="desc"></textarea></label>
<label>Short description <input name="summary"></label>
<div class="d-none"><label>Website <input name="website"></label></div>
<p style="display:none"><label>Comments <textarea name="comments"></textarea></label></p>
<input type="submit" value="Post">
</form></body></html>)";

// A short registration form, passed over by the product's form chooser.
const char *const kJoinPage = R"(<html><body><h2>Sign up</h2>
<form method="post" action="/join/new"><input name="user_login" placeholder="Username">
<input type="email" name="user_email" placeholder="E-mail"><input type="password" name="pass">
<button>Create account</button></form></body></html>)";

const char *const kLoginPage = R"(<html><body>
<form method="post" action="/login"><label>User name <input name="username"></label>
<input type="password" name="pwd"><input type="submit" value="Log in"></form></body></html>)";

// A form is learned with Get Element's guesses: the product templet's attributes for a
// submit URL, the user templet's for a login URL, and none for a login form on a submit URL
// (a run would fill it from the product).
// A row keeps its page's first forms only: a page of many forms must not fill the memory.
TEST(ListPage, KeepsThePagesFirstFormsOnly) {
    HttpResponse r;
    r.ok = true;
    r.status = 200;
    r.contentType = "text/html";
    r.finalUrl = "http://site.test/";
    for (int i = 0; i < 1000; ++i)
        r.body += "<form action=/f" + std::to_string(i) + "><input name=q></form>";
    const ListPage page = ReadListPage(r, r.finalUrl);
    EXPECT_EQ(page.formCount, 1000u);
    ASSERT_EQ(page.forms.size(), ListPage::kMaxFormsKept);
    EXPECT_EQ(page.forms.back().action, "/f49");
}

TEST(ListLearn, BindsTheTempletThatGetElementWouldGuess) {
    ListTemplet templet;
    templet.product = {{11, "Title"}, {12, "Price"}, {13, "Description"}, {14, "Email"}};
    templet.user = {{21, "User Name"}, {22, "Password"}};
    const std::string mailLogin =
        R"(<form method="post" action="/in"><input type="email" name="email">
<input type="password" name="pwd"><input type="submit" value="Log in"></form>)";
    struct Case {
        std::string html;
        std::size_t form;
        int tag;
        std::vector<long long> iids;  // of the fields in page order, 0 for unbound ones
        std::vector<std::string> unbound;
        std::vector<std::string> imageCodes = {};
        std::string image = {};  // the address the field with the image mark reads
    };
    const std::string imageField =
        R"(<label>The characters on the image <input type="text" name="code"></label></form>)";
    const std::string imageForm =
        R"(<form method="post" action="/c"><label>Title <input name="title"></label>
<p><img src="/logo.png"><img src="/captcha.png?r=1#x" alt="validation image"></p>)" +
        imageField;
    // Two images, neither named as a validation image: the user chooses.
    const std::string unknownImage = R"(<form method="post" action="/c">
<label>Title <input name="title"></label><img src="/a.png"><img src="/b.png">)" +
                                     imageField;
    const Case cases[] = {
        {kAdsPage, 1, FormSubmit, {11, 12, 13, 14, 0, 0}, {"fax"}},
        {kLoginPage, 0, UserLogin, {21, 22}, {}},
        {mailLogin, 0, FormSubmit, {0, 0}, {"email", "pwd"}},
        {imageForm, 0, FormSubmit, {11, 0}, {}, {}, "http://example.com/captcha.png?r=1"},
        {unknownImage, 0, FormSubmit, {11, 0}, {}, {"code"}},
    };
    for (const Case &c : cases) {
        const PageScan scan = ScanPage(c.html, "http://example.com/p", "text/html");
        ASSERT_GT(scan.forms.size(), c.form);
        const LearnedUrl learned =
            LearnListUrl("http://example.com/p", scan.forms[c.form], c.tag, templet);
        std::vector<long long> iids;
        int guessed = 0;
        for (const TWElement &e : learned.url.elements) {
            iids.push_back(e.iid);
            if (e.flg & kGuessed) {
                ++guessed;
                EXPECT_EQ(e.flg & kPre, kPre) << e.nam;
                EXPECT_TRUE(e.val.empty()) << e.nam;
            }
        }
        EXPECT_EQ(iids, c.iids) << c.html;
        EXPECT_EQ(learned.bound, guessed);
        EXPECT_EQ(learned.unbound, c.unbound) << c.html;
        EXPECT_EQ(learned.imageCodes, c.imageCodes) << c.html;
        std::string image;
        for (const TWElement &e : learned.url.elements)
            if (e.flg & FlagMask(kFlagOnImage))
                image = e.val;
        EXPECT_EQ(image, c.image) << c.html;

        // A validation image stands in the way until the user marks its field.
        ListRow row;
        row.form = 0;
        row.submit = learned;
        const std::vector<std::string> problems = RowProblems(row);
        const bool imageProblem = std::any_of(
            problems.begin(), problems.end(),
            [](const std::string &p) { return p.find("validation image") != std::string::npos; });
        EXPECT_EQ(imageProblem, !c.imageCodes.empty()) << c.html;
        EXPECT_EQ(AcceptedByDefault(row), c.imageCodes.empty()) << c.html;
        EXPECT_EQ(FieldsText(row).find("an image to read") != std::string::npos, !c.image.empty())
            << FieldsText(row);
    }
}

TEST(ListStore, AnAddressIsStoredOnceWhateverItsTrailingSlash) {
    TestDatabase db;
    const long long tid = AddTemplet("Ads");
    std::vector<SiteRecord> sites(3);
    sites[0].nam = "A";
    sites[0].url = "http://h.example/a";
    sites[1].nam = "A again";
    sites[1].url = "http://h.example/a/";
    sites[2].nam = "B";
    sites[2].url = "http://h.example/b";
    const ListStoreResult result = StoreListSites(tid, sites);
    ASSERT_EQ(result.added.size(), 2u);
    EXPECT_EQ(result.added[1].nam, "B");
    EXPECT_EQ(result.skipped, std::vector<std::size_t>{1});
    EXPECT_EQ(Count("select count(*) from wsit"), 2);
}

class AddListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MsgBoxTesting::Enable();
        MsgBoxTesting::TakeShown();
        const std::pair<const char *, const char *> pages[] = {
            {"/ads", kAdsPage},
            {"/contact", kContactPage},
            {"/login", kLoginPage},
            {"/trap", kTrapPage},
            {"/join", kJoinPage},
            {"/empty", "<html><body><p>Nothing to fill in here.</p></body></html>"},
            {"/app",
             "<html><head><script src=\"/app.js\"></script></head>"
             "<body><div id=\"root\"></div></body></html>"},
            {"/scripted",
             "<html><body><div id=\"root\"></div><script>document.getElementById('root')"
             ".innerHTML='<label>Ad title <input id=\"t\"></label><label>Price <input "
             "id=\"p\"></label><button type=\"button\">Publish</button>';</script>"
             "</body></html>"},
        };
        for (const auto &[path, html] : pages) {
            const std::string body = html;
            server.Get(path, [body](const httplib::Request &, httplib::Response &res) {
                res.set_content(body, "text/html; charset=utf-8");
            });
        }
        server.Get(R"(/slow/.*)", [this](const httplib::Request &, httplib::Response &res) {
            gate.Wait();
            res.set_content(kAdsPage, "text/html");
        });
        server.Post(R"(/.*)", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("ok", "text/html");
        });
        server.Start();

        members = AddTemplet("Members", 2);
        for (const char *name : {"User Name", "Password", "Email"})
            Insert("insert into itms (tid,inam) values (?,?)", {members, std::string(name)});
        ads = AddTemplet("Ads", 1, members);
        for (const char *name : {"Title", "Price", "Description", "Email"})
            attrs.push_back(
                Insert("insert into itms (tid,inam) values (?,?)", {ads, std::string(name)}));
        stored = AddSite(ads, "Stored");
        AddUrl(stored, FormSubmit, server.Url("/stored"));
    }

    void TearDown() override { gate.Open(); }

    // Runs the list dialog from the main window with the templet "Ads" chosen.
    void RunDialog(TfrmMain &frm, const std::function<void(TfrmAddList &)> &drive) {
        Choose(frm, "Ads");
        bool ran = false;
        OnNextDialog<TfrmAddList>([&](TfrmAddList &dlg) {
            ran = true;
            drive(dlg);
        });
        frm.miAddListClick();
        EXPECT_TRUE(ran);
    }

    static void Fetch(TfrmAddList &dlg, const std::string &list) {
        dlg.edtList->setPlainText(QString::fromStdString(list));
        dlg.btnFetch->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.Loading(); }, 20000));
    }

    static QString Problems(TfrmAddList &dlg, int pos) {
        return dlg.twRows->item(pos, TfrmAddList::colProblems)->text();
    }

    // The database, with the program's network thread, ends first: the server then has no
    // connection left open to wait for.
    Gate gate;
    TestServer server;
    TestDatabase db;
    long long members = 0, ads = 0, stored = 0;
    std::vector<long long> attrs;  // Title, Price, Description, Email
};

const TWElement *Named(const TWUrl &url, const std::string &name) {
    for (const TWElement &e : url.elements)
        if (e.nam == name)
            return &e;
    return nullptr;
}

TEST_F(AddListTest, LearnsTheGoodPagesAndShowsWhatStandsInTheWayOfTheOthers) {
    TfrmMain frm;
    const std::string list = server.Url("/empty") + "\n" + server.Url("/app") + "\n" + "Gone," +
                             server.Url("/missing") + "\n" + server.Url("/stored") +
                             "\nnot an address\n" + "Classified," + server.Url("/ads") + "\n" +
                             "Contact," + server.Url("/contact") + "," + server.Url("/login");
    RunDialog(frm, [&](TfrmAddList &dlg) {
        Fetch(dlg, list);
        const auto shown = MsgBoxTesting::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].detail,
                  "Line 5: \"not an address\" is not a web address: it must start with "
                  "http:// or https://");
        // The line that could not be read stays, to be mended.
        EXPECT_EQ(dlg.edtList->toPlainText(), "not an address");

        ASSERT_EQ(dlg.RowCount(), 6);
        EXPECT_EQ(Problems(dlg, 0), "no form");
        EXPECT_EQ(Problems(dlg, 1), "JavaScript-only page: its form is not in the page's HTML");
        EXPECT_EQ(Problems(dlg, 2), "error status 404");
        EXPECT_EQ(Problems(dlg, 3), "already stored as website \"Stored\"");
        EXPECT_EQ(Problems(dlg, 4), "");
        EXPECT_EQ(Problems(dlg, 5), "");
        // The ad form, not the search form before it, with the field that took nothing.
        EXPECT_EQ(dlg.Row(4).form, 1);
        EXPECT_EQ(dlg.twRows->item(4, TfrmAddList::colFields)->text(), "4 bound, 1 unbound");
        EXPECT_EQ(dlg.twRows->item(5, TfrmAddList::colFields)->text(),
                  "2 bound, 0 unbound; login 2 bound, 0 unbound");
        for (int i = 0; i < dlg.RowCount(); ++i)
            EXPECT_EQ(dlg.twRows->item(i, TfrmAddList::colName)->checkState(),
                      i >= 4 ? Qt::Checked : Qt::Unchecked)
                << i;
        dlg.btnCreate->click();
    });

    // Two websites, at the list's end in the main window.
    EXPECT_EQ(Names(frm), QStringList({"Stored", "Classified", "Contact"}));
    EXPECT_EQ(Count("select count(*) from wsit"), 3);
    const std::vector<SiteRecord> sites = LoadTempletSites(ads);
    ASSERT_EQ(sites.size(), 3u);

    const SiteRecord &ad = sites[1];
    EXPECT_EQ(ad.url, server.Url("/ads"));
    ASSERT_EQ(ad.urls.size(), 1u);
    const TWUrl &post = ad.urls[0];
    EXPECT_EQ(post.tag, FormSubmit);
    EXPECT_EQ(post.met, 2);
    EXPECT_EQ(post.url, server.Url("/ads"));
    EXPECT_EQ(post.act, server.Url("/ads/post"));
    struct Bound {
        const char *field;
        long long iid;  // 0: unbound
    };
    const Bound bound[] = {{"post_title", attrs[0]}, {"price", attrs[1]}, {"body", attrs[2]},
                           {"mail", attrs[3]},       {"token", 0},        {"fax", 0}};
    for (const Bound &b : bound) {
        const TWElement *e = Named(post, b.field);
        ASSERT_NE(e, nullptr) << b.field;
        EXPECT_EQ(e->iid, b.iid) << b.field;
        // "Create" is where the user saw the bindings: they are no guesses any more.
        EXPECT_EQ(e->flg & (kPre | kGuessed), b.iid ? kPre : 0) << b.field;
    }
    EXPECT_EQ(Named(post, "token")->flg & kLive, kLive);
    EXPECT_EQ(Named(post, "token")->val, "abc");
    EXPECT_EQ(Named(post, "post_title")->meaning.label, "Ad title");

    const SiteRecord &contact = sites[2];
    ASSERT_EQ(contact.urls.size(), 2u);
    const TWUrl &login = contact.urls[0];
    EXPECT_EQ(login.tag, UserLogin);
    EXPECT_EQ(login.act, server.Url("/login"));
    const long long userName =
        Count("select iid from itms where tid=? and inam='User Name'", {members});
    const long long password =
        Count("select iid from itms where tid=? and inam='Password'", {members});
    EXPECT_EQ(Named(login, "username")->iid, userName);
    EXPECT_EQ(Named(login, "pwd")->iid, password);
    EXPECT_EQ(Named(login, "pwd")->flg & (kPre | kGuessed), kPre);
    EXPECT_EQ(contact.urls[1].tag, FormSubmit);
    EXPECT_EQ(Named(contact.urls[1], "your-message")->iid, attrs[2]);

    // The learned website sends the product's values.
    const long long bike = AddProduct(ads, "Bike");
    const char *values[] = {"Bike", "120", "Two wheels", "me@example.com"};
    for (std::size_t i = 0; i < attrs.size(); ++i)
        SetValue(bike, attrs[i], values[i]);
    server.ClearRequests();
    dm->http.SetEventPump([] { QCoreApplication::processEvents(); });
    EXPECT_EQ(RunSiteUrls(nullptr, bike, frm.SiteRow(1)->site.wid, FormSubmit), 1);
    dm->http.SetEventPump(nullptr);
    const std::vector<RecordedRequest> sent = server.Requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().target, "/ads/post");
    EXPECT_EQ(sent.back().body,
              "post_title=Bike&price=120&body=Two+wheels&mail=me%40example.com&token=abc&fax=");
}

// A page whose form its script builds is read in a browser too: the review says it becomes
// a Browser website, and it is stored as one, its fields bound by their labels.
TEST_F(AddListTest, AFormThatScriptsBuildIsProposedAsABrowserWebsite) {
    TfrmMain frm;
    RunDialog(frm, [&](TfrmAddList &dlg) {
        Fetch(dlg, "Scripted," + server.Url("/scripted"));
        ASSERT_EQ(dlg.RowCount(), 1);
        EXPECT_EQ(Problems(dlg, 0), "Browser website: its form is built by JavaScript");
        EXPECT_EQ(dlg.twRows->item(0, TfrmAddList::colFields)->text(), "2 bound, 0 unbound");
        EXPECT_EQ(dlg.twRows->item(0, TfrmAddList::colName)->checkState(), Qt::Checked);
        dlg.btnCreate->click();
    });
    const std::vector<SiteRecord> sites = LoadTempletSites(ads);
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_TRUE(sites[1].browser);
    EXPECT_FALSE(sites[0].browser);
    ASSERT_EQ(sites[1].urls.size(), 1u);
    EXPECT_EQ(Named(sites[1].urls[0], "#t")->iid, attrs[0]);
    EXPECT_EQ(Named(sites[1].urls[0], "#p")->iid, attrs[1]);
}

TEST_F(AddListTest, TheTableChoosesFormsDropsRowsAndOpensARow) {
    TfrmMain frm;
    RunDialog(frm, [&](TfrmAddList &dlg) {
        Fetch(dlg, "A," + server.Url("/ads") + "\nB," + server.Url("/contact") + "\nC," +
                       server.Url("/empty"));
        ASSERT_EQ(dlg.RowCount(), 3);
        // The search form chosen by hand binds nothing; the ad form again binds four.
        dlg.ChooseRowForm(0, 0);
        EXPECT_EQ(dlg.Row(0).form, 0);
        EXPECT_EQ(dlg.Row(0).submit.url.act, server.Url("/find"));
        EXPECT_EQ(dlg.Row(0).submit.bound, 0);
        dlg.ChooseRowForm(0, 1);
        EXPECT_EQ(dlg.Row(0).submit.bound, 4);

        // "B" is dropped; "C" has no form and is ticked by hand: it is stored to be learned
        // later in the website dialog.
        dlg.twRows->selectRow(1);
        dlg.btnDrop->click();
        ASSERT_EQ(dlg.RowCount(), 2);
        dlg.twRows->item(1, TfrmAddList::colName)->setCheckState(Qt::Checked);

        // Opening a row creates its website first.
        dlg.twRows->selectRow(0);
        OnNextDialog<TfrmSite>(&dlg, [](TfrmSite &site) {
            EXPECT_EQ(site.SiteName(), "A");
            EXPECT_EQ(site.UrlRowCount(), 1);
        });
        dlg.btnOpen->click();
        EXPECT_NE(dlg.Row(0).wid, 0);
        EXPECT_EQ(Problems(dlg, 0), "created");
        dlg.btnCreate->click();
    });
    EXPECT_EQ(Names(frm), QStringList({"Stored", "A", "C"}));
    const std::vector<SiteRecord> sites = LoadTempletSites(ads);
    ASSERT_EQ(sites.size(), 3u);
    EXPECT_EQ(sites[1].urls.at(0).act, server.Url("/ads/post"));
    ASSERT_EQ(sites[2].urls.size(), 1u);
    EXPECT_EQ(sites[2].urls[0].met, 0);
    EXPECT_EQ(sites[2].urls[0].url, server.Url("/empty"));
    EXPECT_TRUE(sites[2].urls[0].elements.empty());
}

// The review tells the truth: traps for robots are never bound, never called images and
// are sent as the page has them; an unsure proposal shows and is bound with one tick, and
// the binding is remembered; the form's drop-down list cuts the address in the middle and
// reads its choice whole, also to assistive technology, and opens from the keyboard; the
// table shows 15 rows and more; a registration page becomes the website's User Registry URL;
// the message after "Create" reads as it shows.
TEST_F(AddListTest, TheReviewShowsTrapsUnsureProposalsAndRegistrations) {
    QAccessible::setActive(true);
    TfrmMain frm;
    RunDialog(frm, [&](TfrmAddList &dlg) {
        Fetch(dlg, "Ads," + server.Url("/trap") + "\nClub," + server.Url("/join") + "\nMore," +
                       server.Url("/ads"));
        ASSERT_EQ(dlg.RowCount(), 3);
        const ListRow &ad = dlg.Row(0);
        EXPECT_EQ(ad.submit.traps, (std::vector<std::string>{"website", "comments"}));
        EXPECT_TRUE(ad.submit.imageCodes.empty());
        EXPECT_EQ(Problems(dlg, 0), "");
        EXPECT_EQ(dlg.twRows->item(0, TfrmAddList::colName)->checkState(), Qt::Checked);
        EXPECT_EQ(dlg.twRows->item(0, TfrmAddList::colFields)->text(), "2 bound, 1 unbound");
        const QString tip = dlg.twRows->item(0, TfrmAddList::colFields)->toolTip();
        EXPECT_TRUE(tip.contains("website: hidden from people")) << tip.toStdString();
        EXPECT_TRUE(tip.contains("title \u2192 Title")) << tip.toStdString();

        // One tick binds the unsure proposal of the row.
        QTableWidgetItem *unsure = dlg.twRows->item(0, TfrmAddList::colUnsure);
        EXPECT_EQ(unsure->text(), "summary \u2192 Description?");
        EXPECT_EQ(unsure->flags() & Qt::ItemIsUserCheckable, Qt::ItemIsUserCheckable);
        EXPECT_EQ(dlg.twRows->item(2, TfrmAddList::colUnsure)->text(), "");
        unsure->setCheckState(Qt::Checked);
        EXPECT_TRUE(dlg.Row(0).acceptUnsure);
        EXPECT_EQ(dlg.twRows->item(0, TfrmAddList::colFields)->text(), "3 bound, 0 unbound");

        // The form's drop-down list: cut in the middle, read whole.
        auto *combo =
            qobject_cast<ElidedComboBox *>(dlg.twRows->cellWidget(0, TfrmAddList::colForm));
        ASSERT_NE(combo, nullptr);
        dlg.show();
        dlg.twRows->setColumnWidth(TfrmAddList::colForm, 160);
        QCoreApplication::processEvents();
        const QString whole = combo->currentText();
        EXPECT_TRUE(whole.startsWith("post-ad: POST http://"));
        const QString shown = combo->ShownText();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith("post-ad")) << shown.toStdString();
        EXPECT_EQ(combo->toolTip(), whole);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(combo);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), whole);
        EXPECT_EQ(face->text(QAccessible::Description),
                  "Form of " + dlg.twRows->item(0, TfrmAddList::colName)->text());
        EXPECT_EQ(dlg.twRows->item(0, TfrmAddList::colForm)->text(), whole);
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        dlg.twRows->setCurrentCell(0, TfrmAddList::colForm);
        dlg.twRows->setFocus();
        QTest::keyClick(dlg.twRows, Qt::Key_F4);
        EXPECT_TRUE(combo->view()->isVisible());
        combo->hidePopup();
        EXPECT_TRUE(combo->hasFocus());

        // The table opens with room for 15 rows and more on a screen of 1600 by 1000.
        dlg.resize(TfrmAddList::WantedSize().boundedTo(QSize(1600, 1000) * 9 / 10));
        QCoreApplication::processEvents();
        EXPECT_GE(dlg.twRows->viewport()->height() / dlg.twRows->rowHeight(0), 15);

        // The registration page: its form is the website's registration URL.
        const ListRow &club = dlg.Row(1);
        EXPECT_EQ(club.form, -1);
        EXPECT_EQ(club.regForm, 0);
        EXPECT_EQ(Problems(dlg, 1), "");
        EXPECT_EQ(dlg.twRows->item(1, TfrmAddList::colFields)->text(),
                  "registration 3 bound, 0 unbound");
        dlg.btnCreate->click();
    });
    // The message after "Create" is what assistive technology reads.
    QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(frm.sbPanel3);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(QAccessible::Name), frm.sbPanel3->text());
    EXPECT_EQ(frm.sbPanel3->text(), "3 websites added from the list");
    QAccessible::setActive(false);

    const std::vector<SiteRecord> sites = LoadTempletSites(ads);
    ASSERT_EQ(sites.size(), 4u);
    const TWUrl &post = sites[1].urls.at(0);
    // Sent as a browser sends them: the page's own, empty values.
    for (const char *trap : {"website", "comments"}) {
        const TWElement *e = Named(post, trap);
        ASSERT_NE(e, nullptr) << trap;
        EXPECT_EQ(e->flg & (kPre | FlagMask(kFlagOnImage)), 0) << trap;
        EXPECT_EQ(e->val, "") << trap;
    }
    EXPECT_EQ(Named(post, "summary")->iid, attrs[2]);
    EXPECT_EQ(Named(post, "summary")->flg & (kPre | kGuessed), kPre);
    // The binding the user accepted is remembered for fields that say the same.
    EXPECT_EQ(Count("select count(*) from nvrem where caption='short description' and "
                    "inam='Description'"),
              1);
    const SiteRecord &club = sites[2];
    ASSERT_EQ(club.urls.size(), 1u);
    EXPECT_EQ(club.urls[0].tag, RegUser);
    EXPECT_EQ(club.urls[0].act, server.Url("/join/new"));
    EXPECT_EQ(Named(club.urls[0], "user_login")->iid,
              Count("select iid from itms where tid=? and inam='User Name'", {members}));
    EXPECT_EQ(Named(club.urls[0], "pass")->iid,
              Count("select iid from itms where tid=? and inam='Password'", {members}));
    EXPECT_EQ(Count("select tag from wsit where nam='Club'") & 1, 1);
}

TEST_F(AddListTest, LoadsAListFileAfterTheLinesTyped) {
    const std::string path = (db.Folder() / "list.csv").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "\xEF\xBB\xBFname,address\r\nCaf\xc3\xa9," << server.Url("/ads") << "\r\n";
    }
    TfrmAddList dlg(ads, RunLimits{});
    dlg.edtList->setPlainText("B," + QString::fromStdString(server.Url("/contact")));
    dlg.askListFile = [&] { return QString::fromStdString(path); };
    dlg.btnLoadClick();
    EXPECT_EQ(
        dlg.edtList->toPlainText().toStdString(),
        "B," + server.Url("/contact") + "\nname,address\nCaf\xc3\xa9," + server.Url("/ads") + "\n");
    dlg.btnFetchClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.Loading(); }, 20000));
    // The title line is passed over only at the top of the list.
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].detail.left(8), "Line 2: ");
    ASSERT_EQ(dlg.RowCount(), 2);
    EXPECT_EQ(dlg.Row(1).entry.name, "Caf\xc3\xa9");

    dlg.askListFile = [&] { return QString::fromStdString(path + ".missing"); };
    dlg.btnLoadClick();
    const auto missing = MsgBoxTesting::TakeShown();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].text, "The list could not be read.");
}

TEST_F(AddListTest, CancelWhileLoadingCreatesNothing) {
    TfrmMain frm;
    RunDialog(frm, [&](TfrmAddList &dlg) {
        dlg.edtList->setPlainText(QString::fromStdString(
            server.Url("/ads") + "\n" + server.Url("/slow/1") + "\n" + server.Url("/slow/2")));
        dlg.btnFetch->click();
        EXPECT_TRUE(dlg.Loading());
        EXPECT_FALSE(dlg.btnCreate->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.pbFetch->value() >= 1; }, 20000));
        dlg.btnStop->click();
        EXPECT_FALSE(dlg.Loading());
        EXPECT_EQ(Problems(dlg, 1), "not fetched: cancelled");
        EXPECT_EQ(Problems(dlg, 2), "not fetched: cancelled");
        // The page that came is kept, ticked; closing stores nothing.
        EXPECT_TRUE(dlg.Row(0).accepted);
        dlg.btnClose->click();
    });
    EXPECT_EQ(Count("select count(*) from wsit"), 1);
    EXPECT_EQ(Count("select count(*) from urls"), 1);
    EXPECT_EQ(Names(frm), QStringList({"Stored"}));
}

TEST(PageFetcher, KeepsTwoPagesOfAHostInFlightWhileOtherHostsGoAhead) {
    Gate gate;
    std::mutex mutex;
    int busy = 0, most = 0;
    TestServer slow, quick;
    slow.Get(R"(/.*)", [&](const httplib::Request &, httplib::Response &res) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            most = std::max(most, ++busy);
        }
        gate.Wait();
        std::lock_guard<std::mutex> lock(mutex);
        --busy;
        res.set_content("slow", "text/html");
    });
    quick.Get(R"(/.*)", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("quick", "text/html");
    });
    slow.Start();
    quick.Start();
    std::vector<std::string> bodies(5);
    int finished = 0;
    {
        TransferLoop loop;
        PageFetcher fetcher(loop, 8, 2);
        for (int i = 0; i < 4; ++i)
            fetcher.Add("s" + std::to_string(i), slow.Url("/" + std::to_string(i)));
        fetcher.Add("q", quick.Url("/"));
        fetcher.Start(
            [&](std::size_t job, ListPage page) {
                bodies.at(job) = page.Loaded() ? page.finalUrl : "failed";
            },
            [&] { ++finished; });
        // The quick host's page comes while the slow host holds two.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return bodies[4] == quick.Url("/") && slow.Requests().size() == 2; }, 20000));
        gate.Open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fetcher.Running(); }, 20000));
    }
    EXPECT_EQ(bodies, std::vector<std::string>({slow.Url("/0"), slow.Url("/1"), slow.Url("/2"),
                                                slow.Url("/3"), quick.Url("/")}));
    EXPECT_EQ(most, 2);  // never more on one host
    EXPECT_EQ(finished, 1);
}

}  // namespace
