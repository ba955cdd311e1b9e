// "Check Websites..." and "Show Answer" in the main window against a local server: each
// website's live form compared with the learned one, "Learn Again" keeping what the user set,
// and the answer of a submission kept and shown as text with its class and new item.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

#include "app/elementflags.h"
#include "app/msgbox.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "check/formcompare.h"
#include "extract/formscan.h"
#include "records/answerrecords.h"
#include "tests/support/dbfixture.h"
#include "tests/support/testserver.h"
#include "tests/ui/common/modal.h"
#include "tests/ui/main/mainfixture.h"
#include "tests/ui/main/mainwindow.h"
#include "ui/main/answerdialog.h"
#include "ui/main/checkdialog.h"
#include "ui/main/umain.h"

using namespace mainfixture;
using namespace mainwindow;

namespace {

constexpr long long kBound = 32;

void Html(httplib::Response &res, const std::string &body) {
    res.set_content("<html><body>" + body + "</body></html>", "text/html");
}

// A form sent to /post by POST with the fields given.
std::string Form(const std::string &fields) {
    return "<form action=/post method=post>" + fields + "<input type=submit value=Send></form>";
}

class CheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Get("/same", [](const httplib::Request &, httplib::Response &res) {
            Html(res, Form("<input name=title><input name=email>"));
        });
        // The e-mail field is gone; a required price and a validation image came.
        server.Get("/changed", [](const httplib::Request &, httplib::Response &res) {
            Html(res, Form("<label>Title <input name=title></label>"
                           "<label>Price <input name=price required></label>"
                           "<img src=/captcha.png alt=captcha><label>Security code "
                           "<input name=captcha></label>"));
        });
        server.Get("/moved", [](const httplib::Request &, httplib::Response &res) {
            Html(res,
                 "<form action=/new-post method=get><input name=title><input name=email>"
                 "</form>");
        });
        server.Get("/gone",
                   [](const httplib::Request &, httplib::Response &res) { res.status = 404; });
        server.Get("/broken",
                   [](const httplib::Request &, httplib::Response &res) { res.status = 500; });
        server.Get("/nothing", [](const httplib::Request &, httplib::Response &res) {
            Html(res, "<p>No form here any more.</p>");
        });
        server.Post("/post", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(
                "<html><head><title>Saved</title><script>location='http://x.invalid/'</script>"
                "</head><body><p>Thank you! Your ad awaits approval, it is <b>awaiting "
                "approval</b>.</p><a href=\"/ads/7\">View your ad</a></body></html>",
                "text/html");
        });
        server.Start();
        const long long users = AddTemplet("Users", 2);
        const long long user = AddProduct(users, "alice");
        tid = AddTemplet("Ads", 1, users, user);
        pid = AddProduct(tid, "Bike");
        title = Insert("insert into itms (tid,inam) values (?,'Title')", {tid});
        SetValue(pid, title, "Red bike");
    }

    // A website whose one form, learned from path, sends title (bound) and email (typed).
    long long Site(const std::string &name, const std::string &path) {
        const long long wid = AddSite(tid, name);
        const long long uid = AddUrl(wid, FormSubmit, server.Url(path), 2);
        dm->qryM.Exec("update urls set act=? where uid=?", {server.Url("/post"), uid});
        AddElement(uid, "title", "", KindText | kBound, title);
        AddElement(uid, "email", "me@example.com", KindText);
        return wid;
    }

    long long UrlOf(long long wid) { return Count("select uid from urls where wid=?", {wid}); }

    TestServer server;
    TestDatabase db;
    long long tid = 0, pid = 0, title = 0;
};

}  // namespace

TEST_F(CheckTest, EachWebsitesStateAndLearnAgainKeepsWhatTheUserSet) {
    const long long same = Site("Same", "/same");
    const long long changed = Site("Changed", "/changed");
    Site("Moved", "/moved");
    Site("Gone", "/gone");
    Site("Broken", "/broken");
    Site("Nothing", "/nothing");
    TfrmMain frm;
    RunOptions options = frm.Options();
    options.hostGap = 0;
    options.retries = 0;
    frm.SetRunOptions(options);
    Choose(frm, "Bike");

    std::vector<std::string> states;
    OnNextDialog<CheckDialog>(&frm, [&](CheckDialog &dlg) {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return dlg.Finding(5).has_value() && !dlg.Checking(); }, 20000));
        for (int row = 0; row < dlg.RowCount(); ++row)
            states.push_back(dlg.twRows->item(row, CheckDialog::colState)->text().toStdString());
        EXPECT_EQ(dlg.lblNote->text(), "Done! Unchanged 1, Changed 3, Gone 1, Unreachable 1");
        // Only a website whose changed form was found can be learned again.
        dlg.twRows->selectRow(0);
        EXPECT_FALSE(dlg.btnLearn->isEnabled());
        dlg.twRows->selectRow(3);
        EXPECT_FALSE(dlg.btnLearn->isEnabled());
        dlg.twRows->selectRow(1);
        ASSERT_TRUE(dlg.btnLearn->isEnabled());
        dlg.btnLearn->click();
        EXPECT_EQ(dlg.twRows->item(1, CheckDialog::colState)->text(),
                  "Learned again: 1 URL; new fields: price, captcha; gone: email");
        EXPECT_FALSE(dlg.btnLearn->isEnabled());
    });
    frm.miCheckSites->trigger();
    EXPECT_EQ(states,
              (std::vector<std::string>{
                  "Unchanged",
                  "Changed: field gone: email; new required field: price; a validation image "
                  "appeared",
                  "Changed: action changed; method changed to GET",
                  "Gone: HTTP status 404",
                  "Unreachable: HTTP status 500",
                  "Changed: form gone",
              }));
    // The fields that remain keep what was set: title stays bound to its attribute; the new
    // ones are the page's, the image's field asks for the image's characters.
    Query &q = dm->qryL;
    std::map<std::string, std::pair<long long, long long>> fields;
    for (q.Open("select nam,flg,iid from nves where uid=?", {UrlOf(changed)}); !q.Eof(); q.Next())
        fields[q.Str(0)] = {q.Int(1), q.Int(2)};
    q.Close();
    ASSERT_EQ(fields.count("email"), 0u);
    ASSERT_EQ(fields.count("title"), 1u);
    EXPECT_TRUE(GetBit(fields["title"].first, kFlagPreDefined));
    EXPECT_EQ(fields["title"].second, title);
    ASSERT_EQ(fields.count("price"), 1u);
    ASSERT_EQ(fields.count("captcha"), 1u);
    EXPECT_TRUE(GetBit(fields["captcha"].first, kFlagOnImage));
    EXPECT_EQ(Text("select val from nves where uid=? and nam='email'", {UrlOf(same)}),
              "me@example.com");  // the others untouched
    // Nothing was sent to any form.
    for (const RecordedRequest &r : server.Requests())
        EXPECT_EQ(r.method, "GET") << r.target;
}

TEST_F(CheckTest, TheAnswerIsKeptAndShownAsTextWithItsClassAndNewItem) {
    const long long wid = Site("Ads", "/same");
    // The website's own check names the new item's link.
    dm->qryM.Exec("insert into urlchecks(uid,oktext,failtext) values(?,?,'')",
                  {UrlOf(wid), R"re(<a href="(?<item>[^"]+)">View your ad)re"});
    TfrmMain frm;
    RunOptions options = frm.Options();
    options.atATime = 1;
    options.hostGap = 0;
    frm.SetRunOptions(options);
    Choose(frm, "Bike");

    // Nothing kept yet: said, no dialog.
    SelectRow(frm, wid);
    MsgBoxTesting::TakeShown();
    frm.pmiShowAnswer->trigger();
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown.front().text.indexOf("No answer of this website is kept"), -1);

    frm.miSubmit->trigger();
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:1, Fail/Ignore:0, All:1 (Awaiting 1)");
    EXPECT_EQ(Cell(frm, wid, colNotes), "Awaiting moderation");
    EXPECT_NE(frm.FindSiteItem(wid)->toolTip(colNotes).indexOf(
                  "New item: " + QString::fromStdString(server.Url("/ads/7"))),
              -1);

    std::vector<QUrl> opened;
    frm.openUrl = [&](const QUrl &url) { opened.push_back(url); };
    SelectRow(frm, wid);
    OnNextDialog<AnswerDialog>(&frm, [&](AnswerDialog &dlg) {
        const QString facts = dlg.lblFacts->text();
        EXPECT_NE(facts.indexOf(QString::fromStdString(server.Url("/post"))), -1)
            << facts.toStdString();
        EXPECT_NE(facts.indexOf("200"), -1);
        EXPECT_NE(facts.indexOf("Awaiting moderation"), -1);
        // The page's text, its script neither run nor shown.
        EXPECT_EQ(dlg.edtText->toPlainText(),
                  "Saved\n\nThank you! Your ad awaits approval, it is awaiting approval.\nView "
                  "your ad");
        ASSERT_TRUE(dlg.lblItem->isVisible());
        emit dlg.lblItem->linkActivated(QString::fromStdString(server.Url("/ads/7")));
    });
    frm.pmiShowAnswer->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().toString().toStdString(), server.Url("/ads/7"));

    // Kept compressed; the oldest pages go beyond the limit.
    const StoredAnswer kept = *LoadAnswer(pid, wid);
    dm->qryM.Open("select page from answers where wid=?", {wid});
    const std::string stored = dm->qryM.Str(0);
    EXPECT_NE(stored, kept.page);
    EXPECT_EQ(Count("select size from answers where wid=?", {wid}),
              static_cast<long long>(stored.size()));
    PruneAnswers(0);
    EXPECT_FALSE(LoadAnswer(pid, wid));
    EXPECT_EQ(Count("select count(*) from outcomeclass where wid=?", {wid}), 1);  // kept

    // A reset forgets the class with the outcome.
    SelectRow(frm, wid);
    frm.pmiReset->trigger();
    EXPECT_EQ(Cell(frm, wid, colNotes), "");
    EXPECT_EQ(Count("select count(*) from outcomeclass where wid=?", {wid}), 0);
}
