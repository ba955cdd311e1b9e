// "Get Element" in the website dialog, against a local server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <cstddef>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/msgbox.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "engine/siteurls.h"
#include "store/siteengine.h"
#include "tests/support/dbfixture.h"
#include "tests/support/gate.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testserver.h"
#include "tests/ui/common/modal.h"
#include "tests/ui/common/views.h"
#include "tests/ui/main/mainfixture.h"
#include "ui/common/usel.h"
#include "ui/site/uinput.h"
#include "ui/site/usite.h"

using namespace mainfixture;

namespace {

const QString kStarted = "Start Extrating...";
const QString kStopped = "Extraction Completed!";
const QString kRead = "Extract completed.";
const QString kTimesOut = "Times out, please check the URL\nwait minutes and try again.";

constexpr const char *kOneForm = R"(<html><body><h1>Sign up</h1>
<form method="post" action="save.php?x=1">
 <label for="u">User name</label> <input type="text" id="u" name="user" value="me" placeholder="nick">
 <input type=hidden name=token value="t&amp;1">
 <input type="PASSWORD" name="pw">
 <input type="submit" value="Go">
 <select name="color"><option value="r">Red</option><option>Blue</select>
 <textarea name="note">hi</textarea>
</form></body></html>)";

// A search form, then two forms whose entries read the same.
constexpr const char *kThreeForms = R"(<form action="/search" method="get"><input name="q"></form>
<form method="post" action="/x"><input name="a"></form>
<FORM method=post action=/x ><input name="b"></FORM>)";

constexpr const char *kMembers = R"(<form method="post" action="/members/save">
<input name="motto"></form>)";

// The same form as a website stored it, and as the page holds it now.
constexpr const char *kRefetch = R"(<form method="post" action="/save">
<input type="email" name="email"><input name="title" value="">
<input name="phone"><input type="checkbox" name="agree"></form>)";

// A form with an upload behind a redirect, its action relative to where the page is.
constexpr const char *kUpload =
    R"(<form method="post" enctype="multipart/form-data" action="post.cgi">
<input name="title" value="Mountain bike"><input type="file" name="photo">
<input type="checkbox" name="gift" value="yes"><input type="submit" name="go" value="Publish">
<input type="submit" name="draft" value="Save"></form>)";

// A page in windows-1252, said by its Content-Type header only.
constexpr const char *kLatin =
    "<form method=post action=/latin><input name=city value=\"Z\xfcrich\">"
    "<input name=note></form>";

// An ad form whose fields say what they mean by their labels, names, placeholders and
// types, with a token and a search box that no attribute fills.
constexpr const char *kLabelled = R"(<form method="post" action="/ad/post">
<input type="hidden" name="token" value="abc">
<label for="t">Ad title</label> <input type="text" id="t" name="f1">
<label>Description <textarea name="f2"></textarea></label>
<input name="price" placeholder="Price">
<input type="email" name="contact" aria-label="Your e-mail">
<input name="homepage" value="http://mine">
<input type="search" name="q" placeholder="Search the ads">
<input type="submit" value="Publish"></form>)";

// A login form.
constexpr const char *kSignIn = R"(<form method="post" action="/signin">
<label>User name <input name="login"></label> <input type="password" name="pass">
<input type="submit" value="Sign in"></form>)";

// A listing form whose condition is a radio group with no option chosen on the page.
constexpr const char *kListing = R"(<form method="post" action="/listing/post">
<label>Title <input type="text" name="title"></label>
<p>Condition:
<label><input type="radio" name="condition" value="new"> New</label>
<label><input type="radio" name="condition" value="used"> Used</label></p>
<input type="submit" value="Publish"></form>)";

// A profile page of a community application: its settings as the account has them.
constexpr const char *kProfile = R"(<form id="your-profile" method="post" action="/profile/save">
<input type="hidden" name="_nonce" value="n1">
<label for="n">Nickname</label><input id="n" name="nickname" value="sam">
<label for="f">First name</label><input id="f" name="first_name" value="Sam">
<label for="e">Email</label><input id="e" type="email" name="email" value="sam@example.com">
<label for="d">Biographical info</label><textarea id="d" name="description">Hi</textarea>
<label for="p1">New password</label><input id="p1" type="password" name="pass1">
<label for="p2">Repeat new password</label><input id="p2" type="password" name="pass2">
<input type="submit" value="Update profile"></form>)";

void Page(const char *html, const httplib::Request &, httplib::Response &res) {
    res.set_content(html, "text/html");
}

// Get Element runs the window's events while it reads the page, before any dialog of its
// own comes up: these watch for dialogs for as long as context lives.

// Fails the test if a modal dialog other than context comes up.
void NoDialog(QObject *context) {
    auto *timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [context] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dlg && dlg != context) {
            ADD_FAILURE() << "unexpected dialog " << dlg->objectName().toStdString();
            dlg->reject();
        }
    });
    timer->start(1);
}

// Runs drive on the first modal T that comes up; any other modal dialog but context fails
// the test and is closed.
template <typename T>
void WhenShown(QObject *context, std::function<void(T &)> drive) {
    auto *timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [context, timer, drive] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == context)
            return;
        timer->stop();
        timer->deleteLater();
        DriveDialog<T>(w, drive);
    });
    timer->start(1);
}

class GetElement : public ::testing::Test {
  protected:
    void SetUp() override {
        MsgBoxTesting::TakeShown();
        server.Get("/dir/page.html",
                   [](const httplib::Request &q, httplib::Response &r) { Page(kOneForm, q, r); });
        server.Get("/ad/new",
                   [](const httplib::Request &q, httplib::Response &r) { Page(kLabelled, q, r); });
        server.Post("/ad/post", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("ok", "text/plain");
        });
        server.Get("/listing",
                   [](const httplib::Request &q, httplib::Response &r) { Page(kListing, q, r); });
        server.Post("/listing/post", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("ok", "text/plain");
        });
        server.Get("/signin",
                   [](const httplib::Request &q, httplib::Response &r) { Page(kSignIn, q, r); });
        server.Get("/profile",
                   [](const httplib::Request &q, httplib::Response &r) { Page(kProfile, q, r); });
        server.Post("/profile/save", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("saved", "text/plain");
        });
        server.Get("/big", [this](const httplib::Request &, httplib::Response &res) {
            res.set_content(bigPage, "text/html");
        });
        server.Get("/three", [](const httplib::Request &q, httplib::Response &r) {
            Page(kThreeForms, q, r);
        });
        server.Get("/refetch",
                   [](const httplib::Request &q, httplib::Response &r) { Page(kRefetch, q, r); });
        server.Get("/shop/new", [this](const httplib::Request &, httplib::Response &res) {
            res.status = 302;
            res.set_header("Location", server.Url("/shop/ad/form.html"));
        });
        server.Get("/shop/ad/form.html",
                   [](const httplib::Request &q, httplib::Response &r) { Page(kUpload, q, r); });
        server.Get("/latin.html", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(kLatin, "text/html; charset=windows-1252");
        });
        server.Post("/latin", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("ok", "text/plain");
        });
        // The upload as it arrives: its parts in their order, each with its bytes.
        server.Raw().Post("/shop/ad/post.cgi",
                          [this](const httplib::Request &req, httplib::Response &res,
                                 const httplib::ContentReader &read) {
                              std::vector<std::string> parts;
                              read(
                                  [&parts](const httplib::MultipartFormData &part) {
                                      parts.push_back(part.name + "|" + part.filename + "|" +
                                                      part.content_type + "|");
                                      return true;
                                  },
                                  [&parts](const char *data, std::size_t size) {
                                      parts.back().append(data, size);
                                      return true;
                                  });
                              std::lock_guard lock(uploadMutex);
                              uploads.push_back(req.get_header_value("Content-Type"));
                              for (const std::string &part : parts)
                                  uploads.back() += "\n[" + part + "]";
                              res.set_content("ok", "text/plain");
                          });
        server.Get("/login", [](const httplib::Request &, httplib::Response &res) {
            res.set_header("Set-Cookie", "sid=s1; Path=/");
            res.set_content("welcome", "text/html");
        });
        server.Get("/login-refused",
                   [](const httplib::Request &, httplib::Response &res) { res.status = 500; });
        server.Get("/members", [](const httplib::Request &req, httplib::Response &res) {
            if (req.get_header_value("Cookie") != "sid=s1") {
                res.status = 403;
                return;
            }
            res.set_content(kMembers, "text/html");
        });
        server.Get("/slow", [this](const httplib::Request &, httplib::Response &res) {
            slowStarted = true;
            gate.Wait();
            res.set_content(kMembers, "text/html");
        });
        server.Start();
        users = AddTemplet("Users", 2);
        user = AddProduct(users, "me");
        books = AddTemplet("Books", 1, users, user);
    }
    void TearDown() override {
        gate.Open();
        dm->http.SetEventPump(nullptr);
        MsgBoxTesting::TakeShown();
    }

    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        for (const auto &r : server.Requests())
            out.push_back(r.method + " " + r.target + " [" + r.Header("Cookie") + "]");
        return out;
    }

    // A website whose URL (of type FormSubmit, not yet posted) has one stored element "old".
    long long StoredUrl(long long wid, const std::string &path, long long onu = 0) {
        const long long uid = AddUrl(wid, FormSubmit, server.Url(path), 0, onu);
        AddElement(uid, "old", "1");
        return uid;
    }

    std::vector<std::string> Uploads() {
        std::lock_guard lock(uploadMutex);
        return uploads;
    }

    long long Attribute(long long tid, const std::string &name) {
        return Insert("insert into itms (tid,inam) values (?,?)", {tid, name});
    }

    Gate gate;
    std::string bigPage;
    std::atomic<bool> slowStarted{false};
    std::mutex uploadMutex;
    std::vector<std::string> uploads;
    TestServer server;
    // After the server, so the client closes its connections before the server stops.
    TestDatabase db;
    long long users = 0, user = 0, books = 0;
};

TEST_F(GetElement, OneFormFillsTheListAtOnceAndSavingReplacesTheStoredElements) {
    const long long wid = AddSite(books, "s");
    const long long uid = StoredUrl(wid, "/dir/page.html");
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
    UrlItem *row = dlg.SelectedUrl();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Column(dlg.lvNvs, colElementName), QStringList({"old"}));

    // The URL has an element: replacing it is asked, naming what is new and what is gone.
    NoDialog(&dlg);
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    dlg.btnGetElement->click();
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Confirm");
    EXPECT_EQ(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
    EXPECT_TRUE(
        shown[0].text.endsWith("\nNew fields: user, token, pw, color, note\n"
                               "Gone fields: old"))
        << shown[0].text.toStdString();
    EXPECT_EQ(dlg.lblNote->text(), kRead);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Content-Type"), "text/html");

    EXPECT_EQ(row->url.act, server.Url("/dir/save.php?x=1"));
    EXPECT_EQ(row->url.met, 2);
    EXPECT_TRUE(row->url.changed);
    EXPECT_EQ(row->text(colAction), QString::fromStdString(server.Url("/dir/save.php?x=1")));
    EXPECT_EQ(row->text(colUrlNotes), "FormSubmit Post");
    // In the page's order, which is the order a run sends; the nameless button sends nothing.
    EXPECT_EQ(Column(dlg.lvNvs, colElementName),
              QStringList({"user", "token", "pw", "color", "note"}));
    // A select's first option and a textarea's text are what the form sends at its defaults.
    EXPECT_EQ(Column(dlg.lvNvs, colValue), QStringList({"me", "t&1", "", "r", "hi"}));
    EXPECT_EQ(Column(dlg.lvNvs, colElementNotes),
              QStringList({"Text", "Hidden, Live", "Password", "Select", "Textarea"}));
    const TWElement &color = dlg.ElementRow(3)->element;
    ASSERT_EQ(color.options.size(), 2u);
    EXPECT_EQ(color.options[0].onam + "=" + color.options[0].oval, "Red=r");
    EXPECT_EQ(color.options[1].onam + "=" + color.options[1].oval, "Blue=Blue");
    // A hidden input is marked to take its value from the page when the form is sent.
    const TWElement &token = dlg.ElementRow(1)->element;
    EXPECT_EQ(token.flg, 4 + 128);
    EXPECT_EQ(token.eid, 0);
    EXPECT_EQ(dlg.ElementRow(0)->element.flg, 1);

    dlg.btnSaveForm->click();
    EXPECT_EQ(MsgBoxTesting::TakeShown().size(), 1u);
    EXPECT_FALSE(row->url.changed);
    EXPECT_EQ(Text("select act||' '||met from urls where uid=?", {uid}),
              server.Url("/dir/save.php?x=1") + " 2");
    EXPECT_EQ(Text("select group_concat(nam||'='||val||'/'||flg, ' ') from "
                   "(select * from nves where uid=? order by eid)",
                   {uid}),
              "user=me/1 token=t&1/132 pw=/5 color=r/2 note=hi/3");
    EXPECT_EQ(Text("select group_concat(onam||'='||oval, ' ') from (select * from opts "
                   "order by oid)",
                   {}),
              "Red=r Blue=Blue");
    // What the page says the field means is stored beside it; a urlencoded UTF-8 form needs no
    // encoding row.
    EXPECT_EQ(Text("select m.fid||'|'||m.label||'|'||m.placeholder from nvmeta m join nves n "
                   "on n.eid=m.eid where n.nam='user'",
                   {}),
              "u|User name|nick");
    EXPECT_EQ(Count("select count(*) from urlforms"), 0);
}

TEST_F(GetElement, SeveralFormsAreOfferedAndTheChosenOneIsRead) {
    const long long wid = AddSite(books, "s");
    const long long uid = StoredUrl(wid, "/three");
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
    UrlItem *row = dlg.SelectedUrl();

    // Cancel: the row and its elements stay as they were.
    WhenShown<TfrmSel>(&dlg, [](TfrmSel &sel) { sel.btnCancel->click(); });
    dlg.btnGetElement->click();
    EXPECT_EQ(dlg.lblNote->text(), kStopped);
    EXPECT_EQ(Column(dlg.lvNvs, colElementName), QStringList({"old"}));
    EXPECT_EQ(row->url.met, 0);
    EXPECT_EQ(row->url.act, server.Url("/three"));
    EXPECT_FALSE(row->url.changed);
    EXPECT_EQ(Count("select count(*) from nves where uid=?", {uid}), 1);

    // The third form is sent where the second is; its entry's number picks it.
    QStringList entries;
    WhenShown<TfrmSel>(&dlg, [&entries](TfrmSel &sel) {
        EXPECT_EQ(sel.lblNote->text(), "Please select a web form:");
        EXPECT_EQ(sel.Idx(), 0);
        for (int i = 0; i < sel.lbItems->count(); ++i)
            entries << sel.lbItems->item(i)->text();
        sel.lbItems->setCurrentRow(2);
        sel.btnOK->click();
    });
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    dlg.btnGetElement->click();
    // Each entry names the method, the address and the first fields.
    EXPECT_EQ(entries, QStringList({QString::fromStdString("GET " + server.Url("/search") + " - q"),
                                    QString::fromStdString("POST " + server.Url("/x") + " - a"),
                                    QString::fromStdString("POST " + server.Url("/x") + " - b")}));
    EXPECT_EQ(dlg.lblNote->text(), kRead);
    EXPECT_EQ(Column(dlg.lvNvs, colElementName), QStringList({"b"}));
    EXPECT_EQ(row->url.act, server.Url("/x"));
    EXPECT_EQ(row->url.met, 2);
    EXPECT_TRUE(row->url.changed);
    EXPECT_EQ(MsgBoxTesting::TakeShown().size(), 1u);  // the question before replacing
}

// Learning a stored form again asks first; No changes nothing, Yes keeps the user's bindings,
// typed values and ticks on the fields the page still has.
TEST_F(GetElement, ARefetchKeepsTheBindingsOfTheFieldsStillThere) {
    const long long email = Insert("insert into itms (tid,inam) values (?,?)", {books, "Email"});
    const long long wid = AddSite(books, "s");
    const long long uid = AddUrl(wid, FormSubmit, server.Url("/refetch"), 2, 0);
    AddElement(uid, "email", "", 1 | 32, email);
    AddElement(uid, "title", "My bike", 1);
    AddElement(uid, "gone", "x", 1);
    AddElement(uid, "agree", "yes", 6);  // stored before check boxes had marks: always sent
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
    UrlItem *row = dlg.SelectedUrl();
    const QStringList before = Column(dlg.lvNvs, colValue);
    EXPECT_EQ(before, QStringList({"[Email]", "My bike", "x", "yes"}));

    dlg.btnGetElement->click();  // answered No
    auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.endsWith("\nNew fields: phone\nGone fields: gone"))
        << shown[0].text.toStdString();
    EXPECT_EQ(dlg.lblNote->text(), kStopped);
    EXPECT_EQ(Column(dlg.lvNvs, colValue), before);
    EXPECT_FALSE(row->url.changed);

    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    dlg.btnGetElement->click();
    EXPECT_EQ(MsgBoxTesting::TakeShown().size(), 1u);
    EXPECT_EQ(Column(dlg.lvNvs, colElementName), QStringList({"email", "title", "phone", "agree"}));
    EXPECT_EQ(Column(dlg.lvNvs, colValue), QStringList({"[Email]", "My bike", "", "yes"}));
    EXPECT_EQ(Column(dlg.lvNvs, colElementNotes),
              QStringList({"Text", "Custom", "Custom", "Checkbox, Ticked"}));
    EXPECT_TRUE(row->url.changed);
    dlg.btnSaveForm->click();
    MsgBoxTesting::TakeShown();
    EXPECT_EQ(
        Text("select group_concat(nam||'='||val||'/'||iid||'/'||flg, ' ') from "
             "(select * from nves where uid=? order by eid)",
             {uid}),
        "email=/" + std::to_string(email) + "/33 title=My bike/0/0 phone=/0/0 agree=yes/0/774");
}

// A form learned at its defaults, saved and run, sends what a browser sends: an upload behind
// a redirect, and a page in windows-1252 with characters that it lacks.
TEST_F(GetElement, ALearnedFormSendsWhatABrowserSends) {
    TempFolder folder;
    const std::string photo = (folder.Path() / "bike.png").string();
    const std::string data("\x89PNG\r\n\x1a\n\0\xff", 10);
    std::ofstream(photo, std::ios::binary) << data;
    const long long pid = AddProduct(books, "Bike");
    const long long wid = AddSite(books, "shop");
    const long long upload = AddUrl(wid, FormSubmit, server.Url("/shop/new"), 0, 0);
    const long long latin = AddUrl(wid, FormSubmit, server.Url("/latin.html"), 0, 1);
    TfrmSite dlg;
    dlg.SetSiteID(wid);

    // Learns the selected row's form and gives one of its fields a value in the element
    // dialog.
    const auto learn = [&dlg](int url, const QString &field, const QString &value) {
        dlg.lvForms->setCurrentItem(dlg.UrlRow(url));
        dlg.btnGetElement->click();
        ASSERT_EQ(dlg.lblNote->text(), kRead);
        const int at = static_cast<int>(Column(dlg.lvNvs, colElementName).indexOf(field));
        ASSERT_GE(at, 0);
        dlg.lvNvs->clearSelection();
        dlg.lvNvs->setCurrentItem(dlg.ElementRow(at));
        OnNextDialog<TfrmInput>(&dlg, [value](TfrmInput &in) {
            in.cbCustom->setEditText(value);
            in.btnOK->click();
        });
        dlg.lvNvsDblClick();
        dlg.btnSaveForm->click();
        EXPECT_EQ(MsgBoxTesting::TakeShown().size(), 1u);
    };
    learn(0, "photo", QString::fromStdString(photo));
    learn(1, "note", QString::fromUtf8("\xce\xa9 \xe2\x82\xac"));  // Greek Omega, euro sign
    EXPECT_EQ(Text("select group_concat(uid||'|'||enctype||'|'||charset, ' ') from urlforms", {}),
              std::to_string(upload) + "|multipart/form-data| " + std::to_string(latin) +
                  "||windows-1252");

    server.ClearRequests();
    SiteOutcome outcome;
    EXPECT_EQ(RunSiteUrls(&dlg, pid, wid, FormSubmit, &outcome), 1) << outcome.reason;
    const auto got = Uploads();
    ASSERT_EQ(got.size(), 1u);
    // The action was relative to the page reached by the redirect; the parts come in page
    // order, the file as it is on disk; the unticked box and the button not pressed send
    // nothing.
    const std::string type = "multipart/form-data; boundary=";
    ASSERT_EQ(got[0].compare(0, type.size(), type), 0) << got[0];
    EXPECT_EQ(got[0].substr(got[0].find('\n')),
              "\n[title|||Mountain bike]\n[photo|bike.png|image/png|" + data + "]\n[go|||Publish]");
    std::vector<std::string> posts;
    for (const auto &r : server.Requests())
        if (r.method == "POST")
            posts.push_back(r.target + " " + r.body);
    EXPECT_EQ(posts, std::vector<std::string>{"/latin city=Z%FCrich&note=%26%23937%3B+%80"});
}

TEST_F(GetElement, AFailedFetchShowsTheCauseAndKeepsTheRows) {
    TestServer gone;
    gone.Start();
    const std::string unreachable = gone.Url("/page");
    gone.Stop();
    struct Case {
        const char *what;
        std::string url;
        const char *cause;
        bool wholeLine;  // the visible cause line is exactly the cause
    };
    const Case cases[] = {{"404", server.Url("/missing"), "HTTP status 404", true},
                          {"unreachable port", unreachable, "connect", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const long long wid = AddSite(books, c.what);
        const long long uid = AddUrl(wid, FormSubmit, c.url, 1, 0);
        AddElement(uid, "old", "1");
        TfrmSite dlg;
        dlg.SetSiteID(wid);
        dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
        UrlItem *row = dlg.SelectedUrl();
        NoDialog(&dlg);
        dlg.btnGetElement->click();
        const auto shown = MsgBoxTesting::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, kTimesOut);
        EXPECT_EQ(shown[0].title, "Error");
        EXPECT_EQ(shown[0].icon, QMessageBox::Warning);
        EXPECT_EQ(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_TRUE(shown[0].detail.contains(c.cause, Qt::CaseInsensitive))
            << shown[0].detail.toStdString();
        // The cause is the box's visible second line, not only behind "Show Details...".
        if (c.wholeLine)
            EXPECT_EQ(shown[0].cause, c.cause);
        else
            EXPECT_TRUE(shown[0].cause.contains(c.cause, Qt::CaseInsensitive))
                << shown[0].cause.toStdString();
        EXPECT_EQ(dlg.lblNote->text(), kStopped);
        EXPECT_EQ(Column(dlg.lvNvs, colElementName), QStringList({"old"}));
        EXPECT_EQ(row->url.act, c.url);
        EXPECT_EQ(row->url.met, 1);
        EXPECT_FALSE(row->url.changed);
    }
}

// A login is offered whenever the website has a stored login URL, whatever its registration
// state, except while the page learned is the login page itself.
TEST_F(GetElement, ALoginIsOfferedWheneverTheWebsiteHasLoginUrls) {
    const QString ask = "Need login before access this URL?";
    struct Case {
        const char *what;
        long long tag;      // the website's state bits (2: registered)
        bool regUser;       // a registration URL comes first
        const char *login;  // the login URL's address; nullptr: none
        const char *page;   // the address of the URL learned
        int learned;        // 0: a URL of its own, learned last; 1: the login URL
        QMessageBox::StandardButton answer;
        std::vector<std::string> requests;
        std::vector<QString> shown;
        QString detail;  // of the error box, when there is one
        QStringList elements;
    };
    const std::vector<Case> cases = {
        {"never registered, no registration URL",
         0,
         false,
         "/login",
         "/members",
         0,
         QMessageBox::Yes,
         {"GET /login? []", "GET /members [sid=s1]"},
         {ask},
         {},
         {"motto"}},
        {"registered",
         3,
         true,
         "/login",
         "/members",
         0,
         QMessageBox::Yes,
         {"GET /login? []", "GET /members [sid=s1]"},
         {ask},
         {},
         {"motto"}},
        {"login refused",
         1,
         true,
         "/login-refused",
         "/members",
         0,
         QMessageBox::Yes,
         {"GET /login-refused? []"},
         {ask, kTimesOut},
         "login URL",
         {}},
        {"no login wanted",
         0,
         false,
         "/login",
         "/members",
         0,
         QMessageBox::No,
         {"GET /members []"},
         {ask, kTimesOut},
         "HTTP status 403",
         {}},
        {"no login URL",
         3,
         true,
         nullptr,
         "/dir/page.html",
         0,
         QMessageBox::Yes,
         {"GET /dir/page.html []"},
         {},
         {},
         {"user", "token", "pw", "color", "note"}},
        {"the login page itself",
         0,
         false,
         "/three",
         "/three",
         1,
         QMessageBox::Yes,
         {"GET /three []"},
         {},
         {},
         {"q"}},
        {"a URL at the login page's address",
         0,
         false,
         "/three",
         "/three",
         0,
         QMessageBox::Yes,
         {"GET /three []"},
         {},
         {},
         {"q"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.ClearRequests();
        const long long wid = AddSite(books, c.what, c.tag);
        if (c.regUser)
            AddUrl(wid, RegUser, server.Url("/register"), 2, 0);
        if (c.login)
            AddUrl(wid, UserLogin, server.Url(c.login), 1, 1);
        if (c.learned == 0)
            AddUrl(wid, FormSubmit, server.Url(c.page), 0, 2);
        TfrmSite dlg;
        dlg.SetSiteID(wid);
        dlg.lvForms->setCurrentItem(dlg.UrlRow(dlg.UrlRowCount() - 1));
        // An answer is queued only for a question that comes, so that none is left over.
        if (!c.shown.empty())
            MsgBoxTesting::QueueAnswer(c.answer);
        // Of several forms, the first.
        WhenShown<TfrmSel>(&dlg, [](TfrmSel &sel) { sel.btnOK->click(); });
        dlg.btnGetElement->click();
        EXPECT_EQ(Requests(), c.requests);
        const auto shown = MsgBoxTesting::TakeShown();
        std::vector<QString> texts;
        for (const auto &s : shown)
            texts.push_back(s.text);
        EXPECT_EQ(texts, c.shown);
        if (!c.detail.isEmpty() && !shown.empty()) {
            EXPECT_TRUE(shown.back().detail.contains(c.detail, Qt::CaseInsensitive))
                << shown.back().detail.toStdString();
        }
        EXPECT_EQ(Column(dlg.lvNvs, colElementName), c.elements);
        EXPECT_EQ(dlg.lblNote->text(), c.elements.isEmpty() ? kStopped : kRead);
    }
}

// Closing the dialog while the login or the page is on its way stops the request and
// closes; a second press meanwhile starts nothing.
TEST_F(GetElement, ClosingDuringAFetchStopsItAndASecondPressStartsNothing) {
    struct Case {
        const char *what;
        QMessageBox::StandardButton answer;
        const char *login;
        const char *page;
    };
    const Case cases[] = {{"page", QMessageBox::No, "/login", "/slow"},
                          {"login", QMessageBox::Yes, "/slow", "/members"}};
    dm->http.SetEventPump([] { QCoreApplication::processEvents(); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.ClearRequests();
        slowStarted = false;
        const long long wid = AddSite(books, c.what, 2);  // registered; bit 1 set on closing
        AddUrl(wid, RegUser, server.Url("/register"), 2, 0);
        AddUrl(wid, UserLogin, server.Url(c.login), 1, 1);
        StoredUrl(wid, c.page, 2);
        TfrmSite dlg;
        dlg.SetSiteID(wid);
        dlg.lvForms->setCurrentItem(dlg.UrlRow(2));

        std::vector<MsgBoxTesting::Shown> shownDuring;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, &dlg, [&] {
            if (!slowStarted)
                return;
            watch.stop();
            dlg.btnGetElement->click();
            shownDuring = MsgBoxTesting::TakeShown();
            dlg.reject();
        });
        // Should the request not stop, the server answers after a while and the test fails
        // instead of hanging.
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [this] { gate.Open(); });
        QTimer::singleShot(0, &dlg, [&] {
            MsgBoxTesting::QueueAnswer(c.answer);
            watch.start();
            safety.start(10000);
            dlg.btnGetElement->click();
        });
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        EXPECT_TRUE(safety.isActive()) << "the request was not stopped";
        safety.stop();
        EXPECT_FALSE(dlg.isVisible());
        // Only the first press asked and fetched; nothing was reported after the close.
        EXPECT_EQ(shownDuring.size(), 1u);
        EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
        EXPECT_EQ(Requests().size(), 1u) << ::testing::PrintToString(Requests());
        EXPECT_EQ(Column(dlg.lvNvs, colElementName), QStringList({"old"}));
        EXPECT_EQ(SiteTag(wid), 3);  // the closing work ran
        EXPECT_FALSE(dm->http.Busy());
    }
    // The client is free for the next request.
    gate.Open();
    EXPECT_NO_THROW(dm->http.Get(server.Url("/dir/page.html")));
}

// While the login and the page are on their way, the dialog's editing controls are
// disabled (the login walks the URL list on the shared query objects, so an edit or a save
// must not run under it) and come back as they were. A row chosen meanwhile from code is
// still noticed: the page then belongs to no row that is shown, and nothing is changed.
TEST_F(GetElement, EditingWaitsForTheFetchAndARowChosenMeanwhileIsLeftAlone) {
    dm->http.SetEventPump([] { QCoreApplication::processEvents(); });
    slowStarted = false;
    gate.Close();
    const long long wid = AddSite(books, "busy");
    const long long other = AddUrl(wid, FormSubmit, server.Url("/other"), 1, 0);
    AddElement(other, "kept", "1");
    const long long uid = StoredUrl(wid, "/slow", 1);
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    dlg.lvForms->setCurrentItem(dlg.UrlRow(1));
    const std::vector<QWidget *> editing{
        dlg.edtName, dlg.lvForms, dlg.lvNvs,         dlg.btnAddForm,    dlg.btnDelForm,
        dlg.btnUp,   dlg.btnDown, dlg.btnGetElement, dlg.btnDelElement, dlg.btnSaveForm};
    std::vector<bool> before;
    for (QWidget *w : editing)
        before.push_back(w->isEnabled());

    std::vector<bool> during;
    bool closeEnabled = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, &dlg, [&] {
        if (!slowStarted)
            return;
        watch.stop();
        for (QWidget *w : editing)
            during.push_back(w->isEnabled());
        closeEnabled = dlg.btnClose->isEnabled();
        // A press on the disabled Delete Form asks nothing.
        dlg.btnDelForm->click();
        dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
        gate.Open();
    });
    watch.start();
    dlg.btnGetElement->click();
    EXPECT_EQ(during, std::vector<bool>(editing.size(), false));
    EXPECT_TRUE(closeEnabled);
    std::vector<bool> after;
    for (QWidget *w : editing)
        after.push_back(w->isEnabled());
    EXPECT_EQ(after, before);

    EXPECT_EQ(dlg.lblNote->text(), kStopped);
    ASSERT_EQ(dlg.UrlRowCount(), 2);
    ASSERT_NE(dlg.SelectedUrl(), nullptr);
    EXPECT_EQ(dlg.SelectedUrl()->url.uid, other);
    EXPECT_FALSE(dlg.SelectedUrl()->url.changed);
    EXPECT_EQ(Column(dlg.lvNvs, colElementName), QStringList({"kept"}));
    EXPECT_EQ(Count("select count(*) from nves where uid=?", {uid}), 1);
    EXPECT_EQ(dlg.UrlRow(1)->url.met, 0);
    EXPECT_FALSE(dlg.UrlRow(1)->url.changed);
    EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
}

// Get Element binds the fields that say what they mean to the templet's attributes and marks
// them guessed; the token and the search box stay unbound, a weak proposal is only offered
// and says so. No guess goes into a run unseen: Save Form asks whether to keep the guesses
// (No leaves the fields as the page has them, Yes makes the bindings the user's), editing an
// element makes its binding the user's, Accept Proposals binds the offered one, and a guess
// stored without being seen fails the run before anything is sent.
TEST_F(GetElement, GuessesAreKeptOrClearedBeforeTheyAreStored) {
    const long long title = Attribute(books, "Title");
    const long long text = Attribute(books, "Description");
    const long long price = Attribute(books, "Price");
    const long long email = Attribute(books, "Email");
    const long long reciprocal = Attribute(books, "Reciprocal URL");
    const long long pid = AddProduct(books, "Bike");
    SetValue(pid, title, "Red bike");
    SetValue(pid, text, "Fast");
    SetValue(pid, price, "100");
    SetValue(pid, email, "me@x.org");
    SetValue(pid, reciprocal, "http://back");
    const long long wid = AddSite(books, "ads");
    const long long uid = AddUrl(wid, FormSubmit, server.Url("/ad/new"), 0, 0);
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
    EXPECT_FALSE(dlg.btnAcceptGuesses->isEnabled());
    EXPECT_FALSE(dlg.btnClearGuesses->isEnabled());
    EXPECT_FALSE(dlg.btnAcceptProposals->isEnabled());

    NoDialog(&dlg);
    dlg.btnGetElement->click();
    EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
    EXPECT_EQ(dlg.lblNote->text(), kRead);
    EXPECT_EQ(Column(dlg.lvNvs, colElementName),
              QStringList({"token", "f1", "f2", "price", "contact", "homepage", "q"}));
    EXPECT_EQ(Column(dlg.lvNvs, colValue), QStringList({"abc", "[Title]", "[Description]",
                                                        "[Price]", "[Email]", "http://mine", ""}));
    EXPECT_EQ(Column(dlg.lvNvs, colElementNotes),
              QStringList({"Hidden, Live", "Text, Guessed", "Textarea, Guessed", "Custom, Guessed",
                           "Text, Guessed", "Custom, Unsure: Reciprocal URL?", "Text"}));
    // Each proposal says how sure it is and which words led to it.
    EXPECT_EQ(dlg.ElementRow(1)->toolTip(colElementName).left(36),
              "Sure: Title, by the label \"Ad title\"");
    EXPECT_TRUE(dlg.ElementRow(5)->toolTip(colElementName).startsWith("Unsure ("));
    EXPECT_TRUE(dlg.ElementRow(5)->toolTip(colElementName).contains("Reciprocal URL?"));
    EXPECT_TRUE(dlg.btnAcceptGuesses->isEnabled());
    EXPECT_TRUE(dlg.btnAcceptProposals->isEnabled());

    // The user confirms the price's binding: it is no longer a guess.
    dlg.lvNvs->clearSelection();
    dlg.lvNvs->setCurrentItem(dlg.ElementRow(3));
    OnNextDialog<TfrmInput>(&dlg, [](TfrmInput &in) { in.btnOK->click(); });
    dlg.lvNvsDblClick();
    EXPECT_EQ(dlg.ElementRow(3)->text(colValue), "[Price]");
    EXPECT_EQ(dlg.ElementRow(3)->text(colElementNotes), "Custom");

    // Save Form asks about the three guesses; No clears them.
    MsgBoxTesting::QueueAnswer(QMessageBox::No);
    dlg.btnSaveForm->click();
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "3 fields are bound by guess (f1, f2, contact). Keep the guesses?");
    const auto stored = [&] {
        return Text(
            "select group_concat(nam||'/'||iid||'/'||(flg & ~31), ' ') from "
            "(select * from nves where uid=? order by eid)",
            {uid});
    };
    EXPECT_EQ(stored(), "token/0/128 f1/0/0 f2/0/0 price/" + std::to_string(price) +
                            "/32 contact/0/0 homepage/0/0 q/0/0");
    SiteOutcome outcome;
    const auto posts = [&] {
        std::vector<std::string> bodies;
        for (const auto &r : server.Requests())
            if (r.method == "POST")
                bodies.push_back(r.body);
        return bodies;
    };
    EXPECT_EQ(RunSiteUrls(&dlg, pid, wid, FormSubmit, &outcome), 1) << outcome.reason;
    EXPECT_EQ(posts(), std::vector<std::string>{
                           "token=abc&f1=&f2=&price=100&contact=&homepage=http%3A%2F%2Fmine&q="});

    // Fetched again, the fields the user left are guessed again; Yes keeps them as the
    // user's own, and the run sends the product's values.
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    dlg.btnGetElement->click();
    EXPECT_EQ(MsgBoxTesting::TakeShown().size(), 1u);
    EXPECT_EQ(Column(dlg.lvNvs, colElementNotes),
              QStringList({"Hidden, Live", "Text, Guessed", "Textarea, Guessed", "Custom",
                           "Text, Guessed", "Custom, Unsure: Reciprocal URL?", "Text"}));
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    dlg.btnSaveForm->click();
    EXPECT_EQ(MsgBoxTesting::TakeShown().size(), 2u);
    EXPECT_EQ(Count("select count(*) from nves where uid=? and flg & 32", {uid}), 4);
    EXPECT_EQ(Count("select count(*) from nves where uid=? and flg & 4096", {uid}), 0);
    server.ClearRequests();
    EXPECT_EQ(RunSiteUrls(&dlg, pid, wid, FormSubmit, &outcome), 1) << outcome.reason;
    EXPECT_EQ(posts(),
              std::vector<std::string>{"token=abc&f1=Red+bike&f2=Fast&price=100&contact=me%"
                                       "40x.org&homepage=http%3A%2F%2Fmine&q="});

    // Accept Proposals binds the offered one, as the user's own.
    dlg.btnAcceptProposals->click();
    EXPECT_EQ(dlg.ElementRow(5)->text(colValue), "[Reciprocal URL]");
    EXPECT_EQ(dlg.ElementRow(5)->text(colElementNotes), "Custom");
    EXPECT_FALSE(dlg.btnAcceptProposals->isEnabled());
    dlg.btnSaveForm->click();
    EXPECT_EQ(MsgBoxTesting::TakeShown().size(), 1u);  // nothing guessed to ask about
    EXPECT_EQ(Count("select iid from nves where uid=? and nam='homepage'", {uid}), reciprocal);

    // A guess stored without being seen (a file of an older version) sends nothing.
    Insert("update nves set flg=flg|4096 where uid=? and nam='f1'", {uid});
    server.ClearRequests();
    EXPECT_EQ(RunSiteUrls(&dlg, pid, wid, FormSubmit, &outcome), 2);
    EXPECT_NE(outcome.reason.find("the field f1 is bound by guess"), std::string::npos)
        << outcome.reason;
    EXPECT_TRUE(posts().empty());
}

// A radio group that chooses nothing on the page and is bound by guess sends the attribute's
// value once the guess is kept; clearing the guess makes it send nothing again. The focus
// stays on the button pressed, or goes to the elements when that button turns itself off,
// never to "Close".
TEST_F(GetElement, AGuessedRadioGroupSendsItsValueAndTheFocusStaysWhereTheUserWorks) {
    const long long title = Attribute(books, "Title");
    const long long condition = Attribute(books, "Condition");
    const long long pid = AddProduct(books, "Bike");
    SetValue(pid, title, "Red bike");
    SetValue(pid, condition, "used");
    const long long wid = AddSite(books, "ads");
    AddUrl(wid, FormSubmit, server.Url("/listing"), 0, 0);
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
    NoDialog(&dlg);
    dlg.btnGetElement->setFocus();
    dlg.btnGetElement->click();
    EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
    EXPECT_EQ(QApplication::focusWidget(), dlg.btnGetElement);
    EXPECT_EQ(Column(dlg.lvNvs, colValue), QStringList({"[Title]", "[Condition]"}));
    EXPECT_EQ(Column(dlg.lvNvs, colElementNotes),
              QStringList({"Text, Guessed", "Radio, 2 options, Guessed"}));

    dlg.btnClearGuesses->setFocus();
    dlg.btnClearGuesses->click();
    EXPECT_EQ(Column(dlg.lvNvs, colElementNotes),
              QStringList({"Text", "Radio, 2 options, None chosen"}));
    EXPECT_EQ(QApplication::focusWidget(), dlg.lvNvs);

    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);  // replace the elements
    dlg.btnGetElement->click();
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);  // keep the guesses
    dlg.btnSaveForm->click();
    EXPECT_EQ(MsgBoxTesting::TakeShown().size(), 3u);
    SiteOutcome outcome;
    EXPECT_EQ(RunSiteUrls(&dlg, pid, wid, FormSubmit, &outcome), 1) << outcome.reason;
    std::vector<std::string> posts;
    for (const auto &r : server.Requests())
        if (r.method == "POST")
            posts.push_back(r.body);
    EXPECT_EQ(posts, std::vector<std::string>{"title=Red+bike&condition=used"});
}

// A profile page, as the user met it: the fields that change the account (the new password
// and its repeat, the e-mail address beside them) are never bound by guess; the user binds
// only the first name, saves, answers No to keeping the guesses, and the run sends every other
// field as the page had it.
TEST_F(GetElement, AProfilePageIsSentAsThePageHadItButForWhatTheUserBound) {
    const long long first = Attribute(books, "First Name");
    for (const char *name : {"Nickname", "Email", "Description", "Password"})
        Attribute(books, name);
    const long long pid = AddProduct(books, "Bike");
    SetValue(pid, first, "Samuel");
    const long long wid = AddSite(books, "community");
    AddUrl(wid, FormSubmit, server.Url("/profile"), 0, 0);
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
    NoDialog(&dlg);
    dlg.btnGetElement->click();
    EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
    EXPECT_EQ(Column(dlg.lvNvs, colElementName),
              QStringList(
                  {"_nonce", "nickname", "first_name", "email", "description", "pass1", "pass2"}));
    EXPECT_EQ(Column(dlg.lvNvs, colValue).mid(3, 4),
              QStringList({"sam@example.com", "[Description]", "", ""}));
    EXPECT_TRUE(
        dlg.ElementRow(5)->toolTip(colElementName).startsWith("Never bound: changes the account"));

    // The user binds the first name by hand.
    dlg.lvNvs->clearSelection();
    dlg.lvNvs->setCurrentItem(dlg.ElementRow(2));
    OnNextDialog<TfrmInput>(&dlg, [first](TfrmInput &in) {
        in.SetIsPredef(true);
        in.SetIID(first);
        in.btnOK->click();
    });
    dlg.lvNvsDblClick();
    EXPECT_EQ(dlg.ElementRow(2)->text(colValue), "[First Name]");

    MsgBoxTesting::QueueAnswer(QMessageBox::No);
    dlg.btnSaveForm->click();
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text,
              "2 fields are bound by guess (nickname, description). Keep the guesses?");
    SiteOutcome outcome;
    EXPECT_EQ(RunSiteUrls(&dlg, pid, wid, FormSubmit, &outcome), 1) << outcome.reason;
    std::vector<std::string> posts;
    for (const auto &r : server.Requests())
        if (r.method == "POST")
            posts.push_back(r.body);
    EXPECT_EQ(posts, std::vector<std::string>{
                         "_nonce=n1&nickname=sam&first_name=Samuel&email=sam%40example.com&"
                         "description=Hi&pass1=&pass2="});
    // The binding the user made by hand is remembered.
    EXPECT_EQ(Count("select count(*) from nvrem where caption='first name' and inam='First Name'"),
              1);
}

// Bindings made by hand come first on another website, until the user forgets them.
TEST_F(GetElement, RememberedBindingsComeFirstUntilTheyAreForgotten) {
    const long long nick = Attribute(books, "Nickname");
    const long long bio = Attribute(books, "Description");
    const long long wid = AddSite(books, "first");
    const long long uid = AddUrl(wid, FormSubmit, server.Url("/profile"), 0, 0);
    Insert(
        "insert into nvrem (caption,placeholder,nam,inam) values "
        "('biographical info','','description','Nickname')",
        {});
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
    NoDialog(&dlg);
    dlg.btnGetElement->click();
    EXPECT_EQ(dlg.ElementRow(4)->element.iid, nick);
    EXPECT_TRUE(dlg.ElementRow(4)->toolTip(colElementName).contains("you bound a field"));

    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    dlg.btnForgetBindings->click();
    EXPECT_EQ(MsgBoxTesting::TakeShown().at(0).text,
              "Forget the binding you made by hand? Proposals on every website no longer "
              "follow it.");
    EXPECT_EQ(Count("select count(*) from nvrem"), 0);
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);  // replace the elements
    dlg.btnGetElement->click();
    MsgBoxTesting::TakeShown();
    EXPECT_EQ(dlg.ElementRow(4)->element.iid, bio);
    EXPECT_EQ(Count("select count(*) from nves where uid=?", {uid}), 0);  // nothing saved
}

// A login form binds to the user templet's attributes on a login or registration URL; on a
// URL that a run fills from the product, nothing is bound.
TEST_F(GetElement, ALoginFormBindsToTheUserTemplet) {
    const long long userName = Attribute(users, "Username");
    const long long password = Attribute(users, "Password");
    Attribute(books, "Username");
    Attribute(books, "Title");
    struct Case {
        TActType type;
        QStringList values;
        std::vector<long long> iids;
    };
    const Case cases[] = {
        {UserLogin, {"[Username]", "[Password]"}, {userName, password}},
        {RegUser, {"[Username]", "[Password]"}, {userName, password}},
        {FormSubmit, {"", ""}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const long long wid = AddSite(books, "club " + std::to_string(c.type));
        AddUrl(wid, c.type, server.Url("/signin"), 0, 0);
        TfrmSite dlg;
        dlg.SetSiteID(wid);
        dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
        NoDialog(&dlg);
        dlg.btnGetElement->click();
        EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
        EXPECT_EQ(Column(dlg.lvNvs, colElementName), QStringList({"login", "pass"}));
        EXPECT_EQ(Column(dlg.lvNvs, colValue), c.values);
        ASSERT_EQ(dlg.ElementRowCount(), 2);
        EXPECT_EQ(dlg.ElementRow(0)->element.iid, c.iids[0]);
        EXPECT_EQ(dlg.ElementRow(1)->element.iid, c.iids[1]);
    }
}

// A large page is read while the window goes on: a timer fires during the reading, the
// editing controls wait for it, and a close asked meanwhile closes the dialog once the reading
// has ended, changing nothing.
TEST_F(GetElement, TheWindowGoesOnWhileALargePageIsRead) {
    const QString scanning = "Reading the page's forms...";
    const std::string filler = "<p>Lorem <b>ipsum</b> dolor sit amet, <i>consectetur</i></p>\n";
    bigPage.reserve(16 << 20);
    while (bigPage.size() < (16u << 20))
        bigPage += filler;
    bigPage += kMembers;
    struct Case {
        const char *what;
        bool close;
        QStringList elements;
    };
    const Case cases[] = {{"read", false, {"motto"}}, {"closed meanwhile", true, {"old"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const long long wid = AddSite(books, c.what);
        const long long uid = AddUrl(wid, FormSubmit, server.Url("/big"), 0, 0);
        if (c.close)
            AddElement(uid, "old", "1");
        TfrmSite dlg;
        dlg.SetSiteID(wid);
        dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
        int ticksWhileReading = 0;
        bool editingDisabled = true;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &dlg, [&] {
            if (dlg.lblNote->text() != scanning)
                return;
            ++ticksWhileReading;
            editingDisabled = editingDisabled && !dlg.btnGetElement->isEnabled() &&
                              !dlg.lvNvs->isEnabled() && !dlg.btnSaveForm->isEnabled();
            if (c.close)
                dlg.reject();
        });
        watch.start(0);
        dlg.btnGetElement->click();
        watch.stop();
        EXPECT_GT(ticksWhileReading, 0);
        EXPECT_TRUE(editingDisabled);
        EXPECT_EQ(Column(dlg.lvNvs, colElementName), c.elements);
        // Closed: no question about replacing the elements came.
        EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
        EXPECT_EQ(dlg.result(), c.close ? QDialog::Rejected : 0);
        EXPECT_EQ(dlg.lblNote->text().toStdString(), (c.close ? scanning : kRead).toStdString());
    }
}

}  // namespace

// A form that the page's script builds, without names: a Browser website reads it from the
// live page, each control found by its selector.
constexpr const char *kScripted = R"(<div id="app"></div><script>
document.getElementById('app').innerHTML =
  '<label for="t">Title</label><input id="t"><button type="button">Publish</button>';
</script>)";

class GetElementInBrowser : public GetElement {
  protected:
    void SetUp() override {
        GetElement::SetUp();
        scripted.Get(
            "/ad", [](const httplib::Request &q, httplib::Response &r) { Page(kScripted, q, r); });
        // It stops before the client closes its connections: none is kept open.
        scripted.Raw().set_keep_alive_max_count(1);
        scripted.Start();
    }
    TestServer scripted;
};

TEST_F(GetElementInBrowser, ABrowserWebsiteReadsTheFormThatScriptsBuild) {
    const long long wid = AddSite(books, "s");
    StoreSiteEngine(dm->qryM, wid, PageEngine::Browser);
    AddUrl(wid, FormSubmit, scripted.Url("/ad"), 0, 0);
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    EXPECT_EQ(dlg.cbEngine->currentText(), "Browser");
    dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
    NoDialog(&dlg);
    dlg.btnGetElement->click();
    EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
    EXPECT_EQ(dlg.lblNote->text(), kRead);
    EXPECT_EQ(Column(dlg.lvNvs, colElementName),
              QStringList({"#t", "#app > button:nth-of-type(1)"}));
    EXPECT_EQ(Column(dlg.lvNvs, colElementNotes),
              QStringList({"Custom, Selector", "Submit, Pressed, Selector"}));
    EXPECT_EQ(dlg.ElementRow(0)->element.meaning.label, "Title");
    EXPECT_EQ(dlg.SelectedUrl()->url.met, 2);
}

// A plain website whose page shows its form only when its script runs: Get Element proposes
// a Browser website, and the user's Yes stores it so.
TEST_F(GetElementInBrowser, APlainWebsiteWhoseFormScriptsBuildIsProposedAsABrowserOne) {
    const long long wid = AddSite(books, "s");
    AddUrl(wid, FormSubmit, scripted.Url("/ad"), 0, 0);
    TfrmSite dlg;
    dlg.SetSiteID(wid);
    EXPECT_EQ(dlg.cbEngine->currentText(), "Plain HTTP");
    dlg.lvForms->setCurrentItem(dlg.UrlRow(0));
    NoDialog(&dlg);
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    dlg.btnGetElement->click();
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith("The page shows its form only when its JavaScript runs"))
        << shown[0].text.toStdString();
    EXPECT_EQ(dlg.cbEngine->currentText(), "Browser");
    EXPECT_EQ(LoadSiteEngine(dm->qryM, wid), PageEngine::Browser);
    EXPECT_EQ(Column(dlg.lvNvs, colElementName).size(), 2);
}
