// The first run, end to end and offscreen: the sample database against the demo site,
// driven through the main window's own commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <map>
#include <memory>
#include <string>

#include "app/udm.h"
#include "demo/demoaccount.h"
#include "demo/demosite.h"
#include "engine/uimgval.h"
#include "records/sitetext.h"
#include "tests/support/dbfixture.h"
#include "tests/ui/main/mainfixture.h"
#include "tests/ui/main/mainwindow.h"
#include "tools/sampledata.h"

using namespace mainwindow;

namespace {

class FirstRunTest : public ::testing::Test {
  protected:
    static DemoSiteOptions WithHook() {
        DemoSiteOptions o;
        o.testHook = true;
        return o;
    }

    void SetUp() override {
        site.Start();
        db = std::make_unique<TestDatabase>();
        sample::WriteSampleData(dm->conn, site.Url(""));
        dm->http.SetEventPump([] { QCoreApplication::processEvents(); });
        // The real image dialog, answered below with the characters the site drew.
        dm->imgValPrompt = ShowImgValDialog;
        answerer.setInterval(20);
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            // Shown window-modal over the main window during a run, so look among the windows.
            TfrmImgVal *dlg = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *d = qobject_cast<TfrmImgVal *>(w); d && d->isVisible())
                    dlg = d;
            }
            if (!dlg)
                return;
            dlg->findChild<QLineEdit *>("edtValue")
                ->setText(QString::fromStdString(site.LastImageText()));
            dlg->findChild<QPushButton *>("btnOK")->click();
            ++imagesAnswered;
        });
        answerer.start();
    }
    void TearDown() override { answerer.stop(); }

    // The accepted submission of a form, newest first; nullptr when there is none.
    const DemoSubmission *Accepted(const std::vector<DemoSubmission> &received,
                                   const std::string &form) {
        for (const auto &s : received) {
            if (s.form == form && s.accepted)
                return &s;
        }
        return nullptr;
    }

    DemoSite site{WithHook()};
    std::unique_ptr<TestDatabase> db;  // goes first: the client closes before the site
    QTimer answerer;
    int imagesAnswered = 0;
};

TEST_F(FirstRunTest, SubmitNowSendsTheProductToEveryDemoWebsite) {
    TfrmMain frm;
    Choose(frm, "Mountain Bike");
    ASSERT_GT(frm.Current().pid, 0);
    ASSERT_EQ(frm.lvSites->topLevelItemCount(), 8);

    frm.miSubmit->trigger();

    EXPECT_EQ(imagesAnswered, 1);
    for (int i = 0; i < frm.lvSites->topLevelItemCount(); ++i) {
        SiteItem *row = frm.SiteRow(i);
        EXPECT_TRUE(row->text(colSubmission).endsWith(": Succ!"))
            << row->text(colName).toStdString() << ": " << row->text(colSubmission).toStdString();
    }
    EXPECT_EQ(
        mainfixture::Count("select count(*) from logs where pid=? and flg=1", {frm.Current().pid}),
        8);

    const auto received = site.Received();
    const DemoSubmission *login = Accepted(received, "login");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(*login->Field("username"), DemoAccount::kUserName);

    const std::string description = "Aluminium frame, new tyres.\r\nRidden twice & kept indoors.";
    const std::map<std::string, FormFields> expected = {
        {"listing",
         {{"agree", "yes"},
          {"category", "bikes"},
          {"condition", "used"},
          {"description", description},
          {"form_id", "listing"},
          {"price", "349.00"},
          {"title", "Mountain bike, 21 gears"}}},
        {"contact",
         {{"code", site.LastImageText()},
          {"email", "ann@example.com"},
          {"message", description},
          {"name", "Ann O'Neill"}}},
        {"search", {{"q", "mountain bike"}, {"scope", "all"}}},
        {"newsletter", {{"email", "ann@example.com"}}},
        {"feedback", {{"comment", description}, {"rating", "5"}}},
        // The Browser websites: what the pages' scripts sent, as JSON or from their state.
        {"ad",
         {{"category", "bikes"},
          {"description", "Aluminium frame, new tyres.\nRidden twice & kept indoors."},
          {"email", "ann@example.com"},
          {"price", "349.00"},
          {"title", "Mountain bike, 21 gears"}}},
        // A textarea's value has its line breaks as line feeds; a script sends them so.
        {"wizard",
         {{"email", "ann@example.com"},
          {"message", "Aluminium frame, new tyres.\nRidden twice & kept indoors."},
          {"name", "Ann O'Neill"}}},
        {"quick-offer", {{"item", "Mountain bike, 21 gears"}, {"price", "349.00"}}},
    };
    for (const auto &[form, fields] : expected) {
        const DemoSubmission *s = Accepted(received, form);
        ASSERT_NE(s, nullptr) << form;
        EXPECT_EQ(s->fields, fields) << form;
    }

    // The offer's stored token is stale in this session; it is read from the live page
    // right before the form is sent, so the site keeps the offer.
    const DemoSubmission *offer = Accepted(received, "offer");
    ASSERT_NE(offer, nullptr);
    EXPECT_NE(*offer->Field("token"), "5f0c2a9e81d34b67a0e9c3d2b1f47a86");
    EXPECT_EQ(*offer->Field("title"), "Mountain bike, 21 gears");
}

// Without the live value the stored token is sent: the site answers 200 with its error
// page, and the run logs the failure with the page's words instead of "Succ!".
TEST_F(FirstRunTest, AStaleTokenIsLoggedAsAFailureWithThePagesWords) {
    dm->qryM.Exec("update nves set flg=flg&~128 where nam='token'");
    TfrmMain frm;
    Choose(frm, "Mountain Bike");
    long long offer = 0;
    for (int i = 0; i < frm.lvSites->topLevelItemCount(); ++i) {
        if (frm.SiteRow(i)->text(colName) == "Demo Offer")
            offer = frm.SiteRow(i)->site.wid;
    }
    ASSERT_GT(offer, 0);
    SelectRow(frm, offer);

    frm.pmiSubmit->trigger();

    EXPECT_TRUE(Cell(frm, offer, colSubmission).endsWith(": Fail!"));
    const QString reason = QString::fromStdString("POST " + site.Url("/offer") +
                                                  ": the page says: token did not match");
    EXPECT_EQ(frm.FindSiteItem(offer)->toolTip(colSubmission), ReasonTip(reason.toStdString()));
    EXPECT_EQ(frm.sbPanel3->text(), "Submission failed! " + reason);
    EXPECT_EQ(Accepted(site.Received(), "offer"), nullptr);
}

TEST_F(FirstRunTest, RegisterAsMemberRegistersTheSampleUser) {
    TfrmMain frm;
    Choose(frm, "Mountain Bike");
    long long members = 0;
    for (int i = 0; i < frm.lvSites->topLevelItemCount(); ++i) {
        if (frm.SiteRow(i)->text(colName) == "Demo Members")
            members = frm.SiteRow(i)->site.wid;
    }
    ASSERT_GT(members, 0);
    EXPECT_EQ(Cell(frm, members, colMember), MemberText(1));

    frm.miRegister->trigger();

    EXPECT_EQ(Cell(frm, members, colMember), MemberText(3));
    EXPECT_EQ(mainfixture::SiteTag(members), 3);
    const auto received = site.Received();
    const DemoSubmission *reg = Accepted(received, "register");
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(*reg->Field("username"), DemoAccount::kUserName);
    EXPECT_EQ(*reg->Field("email"), DemoAccount::kEmail);
}

}  // namespace
