// Batch runs and the run log against the in-process server: the real engine sends real
// requests.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QAccessible>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/msgbox.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "engine/uimgval.h"
#include "records/runlog.h"
#include "records/sitetext.h"
#include "store/connection.h"
#include "store/query.h"
#include "tests/support/dbfixture.h"
#include "tests/support/gate.h"
#include "tests/support/testserver.h"
#include "tests/ui/main/mainfixture.h"
#include "tests/ui/main/mainwindow.h"
#include "ui/main/windowservices.h"

using namespace mainfixture;
using namespace mainwindow;

namespace {

constexpr long long kBound = 32;  // element flag: the value comes from a templet attribute

// The run sends one website after the other, as it always did with this setting; the
// websites of the tests' one server go without a gap between them.
void OneAtATime(TfrmMain &frm) {
    RunOptions options = frm.Options();
    options.atATime = 1;
    options.hostGap = 0;
    frm.SetRunOptions(options);
}

// A database with a product templet "Books" whose user is "alice" (user templet "Users")
// and one product "Novel"; one attribute (iid) holds "alice" for the user and "widget" for
// the product. Paths under /ok answer 200, under /fail 500, /slow waits for the gate.
class RunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Get(R"(/ok.*)", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("ok", "text/html");
        });
        server.Get(R"(/fail.*)",
                   [](const httplib::Request &, httplib::Response &res) { res.status = 500; });
        server.Get("/slow", [this](const httplib::Request &, httplib::Response &res) {
            slowStarted = true;
            gate.Wait();
            res.set_content("late", "text/html");
        });
        server.Start();
        dm->http.SetEventPump([] { QCoreApplication::processEvents(); });

        const long long users = AddTemplet("Users", 2);
        user = AddProduct(users, "alice");
        tid = AddTemplet("Books", 1, users, user);
        pid = AddProduct(tid, "Novel");
        iid = 1;
        SetValue(user, iid, "alice");
        SetValue(pid, iid, "widget");
    }
    void TearDown() override { gate.Open(); }

    std::string Url(const std::string &path) const { return server.Url(path); }

    // A website with one URL per (action type, path); each URL sends "v" bound to the
    // attribute, so the request shows whose values were sent.
    long long Site(const std::string &name, long long tag,
                   const std::vector<std::pair<long long, std::string>> &urls) {
        const long long wid = AddSite(tid, name, tag);
        long long onu = 0;
        for (const auto &[actType, path] : urls) {
            const long long uid = AddUrl(wid, actType, Url(path), 1, onu++);
            if (path != "/slow")
                AddElement(uid, "v", "", kBound, iid);
        }
        return wid;
    }

    std::vector<std::string> Targets() const {
        std::vector<std::string> out;
        for (const auto &r : server.Requests())
            out.push_back(r.target);
        return out;
    }

    long long Logs(long long wid, long long flg) {
        return Count("select count(*) from logs where pid=? and wid=? and swi=1 and flg=?",
                     {pid, wid, flg});
    }

    static QString Today(const char *outcome) {
        return ShortDateText(QDate::currentDate(), DateSeparator()) + outcome;
    }

    static void ExpectIdle(TfrmMain &frm) {
        EXPECT_FALSE(frm.Running());
        EXPECT_FALSE(frm.miStop->isEnabled());
        EXPECT_FALSE(frm.pbRun->isVisible());
        for (QAction *a : {frm.miSubmit, frm.miRegister, frm.miDelSite, frm.miExit, frm.pmiSubmit,
                           frm.pmiByHand, frm.miAbout})
            EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_TRUE(frm.tvNavi->isEnabled());
        // The list and the status bar paint as usual again.
        EXPECT_TRUE(frm.lvSites->updatesEnabled());
        EXPECT_TRUE(frm.statusBar()->updatesEnabled());
        // No read transaction of the run is left open.
        EXPECT_TRUE(sqlite3_get_autocommit(dm->conn.Handle()));
    }

    // The "Submission" column of every row as the list's model hands it to the view.
    static QStringList SubmissionColumn(TfrmMain &frm) {
        QStringList texts;
        const QAbstractItemModel *model = frm.lvSites->model();
        for (int i = 0; i < model->rowCount(); ++i)
            texts << model->data(model->index(i, colSubmission)).toString();
        return texts;
    }

    // Destroyed in reverse order: the database with the client first (so the server sees
    // no kept-alive connection), then the server, then the gate it may wait on.
    Gate gate;
    std::atomic<bool> slowStarted{false};
    TestServer server;
    TestDatabase db;
    long long user = 0, tid = 0, pid = 0, iid = 0;
};

TEST_F(RunTest, SubmitsOnlyTheFreshWebsiteAndSkipsItOnTheNextRun) {
    const long long byHand = Site("byhand", 4, {{FormSubmit, "/ok/byhand"}});
    const long long earlier = Site("earlier", 0, {{FormSubmit, "/ok/earlier"}});
    const long long fresh =
        Site("fresh", 0, {{UserLogin, "/ok/fresh-login"}, {FormSubmit, "/ok/fresh"}});
    AddLog(pid, earlier, 1, "2026-01-02");
    TfrmMain frm;
    OneAtATime(frm);
    ASSERT_EQ(frm.Current().pid, pid);

    frm.miSubmit->trigger();
    EXPECT_EQ(Targets(),
              (std::vector<std::string>{"/ok/fresh-login?v=alice", "/ok/fresh?v=widget"}));
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:1, Fail/Ignore:2, All:3 (Unknown 1)");
    // A screen reader, or desktop automation, reads the summary from the panel: a label
    // named with its whole text, however narrow the window.
    frm.resize(200, 300);
    QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(frm.sbPanel3);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->role(), QAccessible::StaticText);
    EXPECT_EQ(panel->text(QAccessible::Name), "Done! Succ:1, Fail/Ignore:2, All:3 (Unknown 1)");
    EXPECT_EQ(Logs(fresh, 1), 1);
    EXPECT_EQ(Count("select count(*) from logs where dating=date('now','localtime')"), 1);
    EXPECT_EQ(Count("select count(*) from logs"), 2);
    EXPECT_EQ(Cell(frm, fresh, colSubmission), Today(": Succ!"));
    EXPECT_EQ(Cell(frm, byHand, colSubmission), "");
    EXPECT_EQ(frm.FindSiteItem(fresh)->site.flg, 1);
    ExpectIdle(frm);

    server.ClearRequests();
    frm.miSubmit->trigger();
    EXPECT_TRUE(Targets().empty());
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:0, Fail/Ignore:3, All:3");
    EXPECT_EQ(Count("select count(*) from logs"), 2);
}

// Three websites: a success, a failure by status and a failure by the page's text. The
// run goes on after each failure; every outcome keeps its reason, shown as the cell's tool
// tip (also after the log is loaded again) and listed in the exported report; a reset
// forgets it with the log row.
// An element bound to an attribute deleted since, or a login whose user was deleted, fails
// the website with a reason that names it, and sends nothing.
TEST_F(RunTest, ABindingToSomethingDeletedFailsTheWebsiteByName) {
    const long long bound = Site("bound", 0, {{FormSubmit, "/ok/a"}});
    const long long login = Site("login", 0, {{UserLogin, "/ok/l"}, {FormSubmit, "/ok/b"}});
    dm->qryM.Exec("delete from itms where iid=?", {iid});
    TfrmMain frm;
    OneAtATime(frm);
    frm.miSubmit->trigger();
    EXPECT_TRUE(Targets().empty());
    EXPECT_EQ(Logs(bound, 2), 1);
    EXPECT_NE(frm.FindSiteItem(bound)
                  ->toolTip(colSubmission)
                  .indexOf("the field v is bound to "
                           "an attribute that no "
                           "longer exists"),
              -1);

    // The attribute is back; the templet's user is gone.
    dm->qryM.Exec("insert into itms (iid,tid,inam) values (?,?,'v')", {iid, tid});
    dm->qryM.Exec("delete from prds where pid=?", {user});
    dm->qryM.Exec("delete from logs");
    TfrmMain again;
    OneAtATime(again);
    again.miSubmit->trigger();
    EXPECT_EQ(Targets(), (std::vector<std::string>{"/ok/a?v=widget"}));
    EXPECT_EQ(Logs(login, 2), 1);
    EXPECT_NE(again.FindSiteItem(login)
                  ->toolTip(colSubmission)
                  .indexOf("user for the login no "
                           "longer exists"),
              -1);
}

TEST_F(RunTest, EveryOutcomeKeepsItsReasonForTheTipAndTheReport) {
    const long long good = Site("good", 0, {{FormSubmit, "/ok/g"}});
    const long long status = Site("status, \"500\"", 0, {{FormSubmit, "/fail/s"}});
    const long long text = Site("text", 0, {{FormSubmit, "/ok/t"}});
    Insert("insert into urlchecks (uid,failtext) values ((select uid from urls where wid=?),?)",
           {text, std::string("^o.$")});
    TfrmMain frm;
    OneAtATime(frm);
    ASSERT_EQ(frm.Current().pid, pid);

    frm.miSubmit->trigger();
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:1, Fail/Ignore:2, All:3 (Unknown 3)");
    const QString statusReason =
        QString::fromStdString("GET " + Url("/fail/s") + ": HTTP status 500");
    const QString textReason =
        QString::fromStdString("GET " + Url("/ok/t") + ": the page says: ok");
    const auto tips = [&] {
        return QStringList{frm.FindSiteItem(good)->toolTip(colSubmission),
                           frm.FindSiteItem(status)->toolTip(colSubmission),
                           frm.FindSiteItem(text)->toolTip(colSubmission)};
    };
    const auto reasons = [&](const QString &a, const QString &b) {
        return QStringList{"", ReasonTip(a.toStdString()), ReasonTip(b.toStdString())};
    };
    EXPECT_EQ(tips(), reasons(statusReason, textReason));
    EXPECT_EQ(Cell(frm, text, colSubmission), Today(": Fail!"));
    Choose(frm, "Books");
    EXPECT_EQ(tips(), (QStringList{"", "", ""}));
    Choose(frm, "Novel");
    EXPECT_EQ(tips(), reasons(statusReason, textReason));

    TempFolder folder;
    const QString path = QString::fromStdString((folder.Path() / "report.csv").string());
    frm.askReportFile = [&] { return path; };
    frm.miExportReport->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string day = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
    EXPECT_EQ(file.readAll().toStdString(),
              "Website,Address,Result,Class,Date,Reason,Item\r\n"
              "good," +
                  Url("/ok/g") + ",Succ!,Unknown," + day +
                  ",,\r\n"
                  "\"status, \"\"500\"\"\"," +
                  Url("/fail/s") + ",Fail!,Unknown," + day + "," + statusReason.toStdString() +
                  ",\r\n"
                  "text," +
                  Url("/ok/t") + ",Fail!,Unknown," + day + "," + textReason.toStdString() +
                  ",\r\n");

    SelectRow(frm, status);
    frm.pmiReset->trigger();
    EXPECT_EQ(Count("select count(*) from rsns where wid=?", {status}), 0);
    EXPECT_EQ(frm.FindSiteItem(status)->toolTip(colSubmission), "");
    EXPECT_EQ(Count("select count(*) from rsns"), 2);
}

// The report needs a product, writes nothing when the user cancels, and says so when the
// file cannot be written.
TEST_F(RunTest, ExportRunReportRefusals) {
    Site("good", 0, {{FormSubmit, "/ok/g"}});
    TfrmMain frm;
    OneAtATime(frm);
    TempFolder folder;
    int asked = 0;
    QString answer;
    frm.askReportFile = [&] {
        ++asked;
        return answer;
    };
    MsgBoxTesting::TakeShown();
    Choose(frm, "Books");
    frm.miExportReport->trigger();
    auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Please select a product first!");
    EXPECT_EQ(asked, 0);

    Choose(frm, "Novel");
    frm.miExportReport->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

    answer = QString::fromStdString((folder.Path() / "missing" / "report.csv").string());
    frm.miExportReport->trigger();
    shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The run report could not be saved.");
    EXPECT_EQ(shown[0].title, "Error");
}

TEST_F(RunTest, LoginOnlyWebsiteIsLeftOutAndAFailedLoginLogsAFailure) {
    const long long loginOnly = Site("loginonly", 0, {{UserLogin, "/ok/lo-login"}});
    const long long badLogin =
        Site("badlogin", 0, {{UserLogin, "/fail/bl-login"}, {FormSubmit, "/ok/bl"}});
    TfrmMain frm;
    OneAtATime(frm);

    frm.miSubmit->trigger();
    EXPECT_EQ(Targets(),
              (std::vector<std::string>{"/ok/lo-login?v=alice", "/fail/bl-login?v=alice"}));
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {loginOnly}), 0);
    EXPECT_EQ(Cell(frm, loginOnly, colSubmission), "");
    EXPECT_EQ(Logs(badLogin, 2), 1);
    EXPECT_EQ(Cell(frm, badLogin, colSubmission), Today(": Fail!"));
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:0, Fail/Ignore:1, All:1 (Login failed 1)");
}

TEST_F(RunTest, StopEndsTheRunAfterTheWebsiteUnderWay) {
    const long long first = Site("first", 0, {{FormSubmit, "/ok/1"}});
    const long long slow = Site("slow", 0, {{FormSubmit, "/slow"}});
    const long long last = Site("last", 0, {{FormSubmit, "/ok/3"}});
    TfrmMain frm;
    OneAtATime(frm);

    // Chooses "Stop!" once the slow request waits on the server; records what the window
    // offered at that moment.
    bool stopEnabled = false, submitEnabled = true, treeEnabled = true, progress = false;
    QString countsMidRun;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &frm, [&] {
        if (!slowStarted)
            return;
        poll.stop();
        stopEnabled = frm.miStop->isEnabled();
        submitEnabled = frm.miSubmit->isEnabled() || frm.pmiReset->isEnabled();
        treeEnabled = frm.tvNavi->isEnabled();
        progress = frm.pbRun->isVisible() && frm.pbRun->value() == 1 && frm.pbRun->maximum() == 3;
        countsMidRun = frm.sbPanel2->text();
        frm.miStop->trigger();
    });
    poll.start(0);
    frm.show();
    frm.miSubmit->trigger();

    EXPECT_TRUE(stopEnabled);
    EXPECT_FALSE(submitEnabled);
    EXPECT_FALSE(treeEnabled);
    EXPECT_TRUE(progress);
    EXPECT_EQ(countsMidRun, "Succ:1, Fail:0, All:3");
    EXPECT_EQ(Targets(), (std::vector<std::string>{"/ok/1?v=widget", "/slow?"}));
    EXPECT_EQ(Logs(first, 1), 1);
    EXPECT_EQ(Logs(slow, 2), 1);
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {last}), 0);
    EXPECT_EQ(Cell(frm, slow, colSubmission), Today(": Fail!"));
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:1, Fail/Ignore:1, All:2 (Unknown 1)");
    ExpectIdle(frm);

    // The next run walks every row again.
    gate.Open();
    frm.miSubmit->trigger();
    EXPECT_EQ(Logs(last, 1), 1);
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:1, Fail/Ignore:2, All:3 (Unknown 1)");
}

// Closing the window while a request waits stops the run; the window closes once the run
// handler has returned, so nothing runs on a destroyed window.
TEST_F(RunTest, ClosingTheWindowDuringARunStopsItAndClosesAfterwards) {
    const long long slow = Site("slow", 0, {{FormSubmit, "/slow"}});
    const long long last = Site("last", 0, {{FormSubmit, "/ok/3"}});
    TfrmMain frm;
    OneAtATime(frm);
    frm.show();
    bool closeRefused = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &frm, [&] {
        if (!slowStarted)
            return;
        poll.stop();
        closeRefused = !frm.close() && frm.isVisible();
    });
    poll.start(0);
    frm.miSubmit->trigger();

    EXPECT_TRUE(closeRefused);
    EXPECT_EQ(Logs(slow, 2), 1);
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {last}), 0);
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:0, Fail/Ignore:1, All:1");
    QCoreApplication::processEvents();
    EXPECT_FALSE(frm.isVisible());
}

// While a request waits, the run holds no transaction: another connection reads and writes
// meanwhile without waiting.
TEST_F(RunTest, OthersReadAndWriteDuringARequest) {
    const long long slow = Site("slow", 0, {{UserLogin, "/ok/login"}, {FormSubmit, "/slow"}});
    TfrmMain frm;
    OneAtATime(frm);
    Connection other;
    other.Open(db.Path());
    sqlite3_busy_timeout(other.Handle(), 0);  // waiting would be a failure here
    Query q(other);
    bool inTransaction = true;
    long long sitesSeen = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &frm, [&] {
        if (!slowStarted)
            return;
        poll.stop();
        struct LetGo {
            Gate &gate;
            ~LetGo() { gate.Open(); }
        } letGo{gate};
        inTransaction = !sqlite3_get_autocommit(dm->conn.Handle());
        q.Open("select count(*) from wsit");
        sitesSeen = q.Int(0);
        q.Close();
        q.Exec("insert into wsit (tid,nam) values (?,'added')", {tid});
    });
    poll.start(0);
    frm.miSubmit->trigger();

    EXPECT_FALSE(inTransaction);
    EXPECT_EQ(sitesSeen, 1);
    EXPECT_EQ(Logs(slow, 1), 1);
    EXPECT_EQ(Count("select count(*) from wsit where nam='added'"), 1);
    ExpectIdle(frm);
}

// A run killed hard (as by a crash or a power cut of the process) while a request waits
// keeps a complete log row for each website it finished and the mark of the one it was
// sending, and the file stays sound. Started again, the program shows that website in
// doubt and a new run does not contact it.
TEST_F(RunTest, ARunKilledHardKeepsTheLogRowsOfTheWebsitesItFinished) {
    std::vector<long long> finished;
    for (const char *name : {"a", "b", "c"}) {
        finished.push_back(Site(name, 0,
                                {{UserLogin, std::string("/ok/login-") + name},
                                 {FormSubmit, std::string("/ok/") + name}}));
    }
    const long long slow = Site("slow", 0, {{FormSubmit, "/slow"}});
    Site("never", 0, {{FormSubmit, "/ok/never"}});

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QM_RUNCHILD, {QString::fromStdString(db.Path())});
    ASSERT_TRUE(child.waitForStarted());
    const bool reached = QTest::qWaitFor(
        [&] { return slowStarted || child.state() == QProcess::NotRunning; }, 60000);
    ASSERT_TRUE(reached && slowStarted) << "the run did not reach the slow website";
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // What a program started afterwards finds.
    Connection after;
    after.Open(db.Path());
    Query q(after);
    q.Open("pragma integrity_check");
    EXPECT_EQ(q.Str(0), "ok");
    q.Open("select pid,wid,swi,flg,dating=date('now','localtime') from logs order by rowid");
    std::vector<long long> logged = finished;
    logged.push_back(slow);
    for (long long wid : logged) {
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.Int(0), pid);
        EXPECT_EQ(q.Int(1), wid);
        EXPECT_EQ(q.Int(2), 1);
        EXPECT_EQ(q.Int(3), wid == slow ? 3 : 1);  // 3: being sent
        EXPECT_EQ(q.Int(4), 1);
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
    q.Close();

    server.ClearRequests();
    gate.Open();
    TfrmMain frm;
    OneAtATime(frm);
    EXPECT_EQ(Cell(frm, slow, colSubmission), Today(": Sent?"));
    EXPECT_NE(frm.FindSiteItem(slow)->toolTip(colSubmission).indexOf("being sent"), -1);
    frm.miSubmit->trigger();
    EXPECT_EQ(Targets(), (std::vector<std::string>{"/ok/never?v=widget"}));
    EXPECT_EQ(Cell(frm, slow, colSubmission), Today(": Sent?"));
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:1, Fail/Ignore:4, All:5 (Unknown 1)");
    // Reset clears the doubt, and the website is sent again.
    frm.lvSites->setCurrentItem(frm.FindSiteItem(slow));
    frm.pmiReset->trigger();
    frm.pmiSubmit->trigger();
    EXPECT_EQ(Logs(slow, 1), 1);
}

// Websites that send nothing (the user cancels each one's image prompt) run without any
// request, so between them the window's events run only at the run's limited rate. A
// "Stop!" chosen then still ends the run, and each row shows its final text.
TEST_F(RunTest, StopReachesTheRunBetweenWebsitesWithoutRequests) {
    constexpr int kSites = 200;
    for (int i = 0; i < kSites; ++i) {
        const long long wid = AddSite(tid, "site" + std::to_string(i));
        AddElement(AddUrl(wid, FormSubmit, Url("/ok/never")), "code", Url("/img"), 64);
    }
    TfrmMain frm;
    OneAtATime(frm);
    int prompts = 0;
    dm->imgValPrompt = [&](QWidget *, HttpClient &, const std::string &,
                           const std::string &) -> std::optional<std::string> {
        if (++prompts == 2)
            QTimer::singleShot(0, frm.miStop, &QAction::trigger);
        // A website that takes a while without letting events run.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::nullopt;
    };
    frm.show();
    frm.miSubmit->trigger();

    const long long handled = Count("select count(*) from logs where flg=2");
    EXPECT_GE(handled, 2);
    EXPECT_LT(handled, kSites);
    EXPECT_EQ(prompts, handled);
    EXPECT_TRUE(Targets().empty());
    EXPECT_EQ(frm.sbPanel3->text(),
              QString::asprintf("Done! Succ:0, Fail/Ignore:%lld, All:%lld", handled, handled));
    QStringList expected;
    for (int i = 0; i < kSites; ++i)
        expected << (i < handled ? Today(": Fail!") : QString());
    EXPECT_EQ(SubmissionColumn(frm), expected);
    ExpectIdle(frm);
}

TEST_F(RunTest, EveryRowShowsItsFinalTextWhenTheRunEnds) {
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        const bool ok = i % 3 != 0;
        Site("site" + std::to_string(i), 0,
             {{FormSubmit, (ok ? "/ok/" : "/fail/") + std::to_string(i)}});
        expected << Today(ok ? ": Succ!" : ": Fail!");
    }
    TfrmMain frm;
    OneAtATime(frm);
    frm.show();
    frm.miSubmit->trigger();
    EXPECT_EQ(SubmissionColumn(frm), expected);
    EXPECT_EQ(frm.lvSites->currentItem(), frm.SiteRow(39));
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:26, Fail/Ignore:14, All:40 (Unknown 40)");
    // The status bar's counts agree with the list after the run, and after resets.
    EXPECT_EQ(frm.sbPanel2->text(), "Succ:26, Fail:14, All:40");
    frm.lvSites->setCurrentItem(frm.SiteRow(0));
    frm.pmiReset->trigger();
    EXPECT_EQ(frm.sbPanel2->text(), "Succ:26, Fail:13, All:40");
    MsgBoxTesting::QueueAnswer(QMessageBox::Yes);
    frm.miResetSubmitFlg->trigger();
    EXPECT_EQ(frm.sbPanel2->text(), "Succ:0, Fail:0, All:40");
    ExpectIdle(frm);
}

// A mark that cannot be written sends nothing: the run stops and says why, with commands
// enabled again.
TEST_F(RunTest, DatabaseErrorEndsTheRunWithCommandsEnabledAgain) {
    const long long site = Site("site", 0, {{FormSubmit, "/ok/1"}});
    TfrmMain frm;
    OneAtATime(frm);
    dm->qryM.Exec("drop table logs");
    MsgBoxTesting::TakeShown();
    frm.miSubmit->trigger();
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith("The run stopped: the database could not be written."))
        << shown[0].text.toStdString();
    EXPECT_NE(shown[0].text.indexOf("Nothing was sent to:\n    site"), -1);
    EXPECT_TRUE(shown[0].detail.startsWith("no such table: logs")) << shown[0].detail.toStdString();
    EXPECT_TRUE(Targets().empty());
    EXPECT_EQ(frm.FindSiteItem(site)->site.flg, 0);  // the next run tries it again
    EXPECT_NE(frm.sbPanel3->text().left(5), "Done!");
    ExpectIdle(frm);
}

// An error inside the engine (its URL list cannot be read) ends the run inside the website's
// read transaction: the transaction is rolled back on the way out (ExpectIdle).
TEST_F(RunTest, EngineDatabaseErrorRollsTheReadTransactionBack) {
    Site("site", 0, {{FormSubmit, "/ok/1"}});
    TfrmMain frm;
    OneAtATime(frm);
    dm->qryM.Exec("drop table urls");
    EXPECT_ANY_THROW(frm.miSubmitClick());
    EXPECT_TRUE(Targets().empty());
    EXPECT_EQ(Count("select count(*) from logs"), 0);
    ExpectIdle(frm);
}

TEST_F(RunTest, RegistrationRun) {
    const long long fresh = Site("fresh", 1, {{RegUser, "/ok/r1"}});
    const long long registered = Site("registered", 3, {{RegUser, "/ok/r2"}});
    const long long noMember = Site("nomember", 0, {{RegUser, "/ok/r3"}});
    const long long failing = Site("failing", 13, {{RegUser, "/fail/r4"}});
    // Membership applies but there is no registration URL: nothing is sent.
    const long long noUrl = Site("nourl", 1, {{UserLogin, "/ok/login"}});
    TfrmMain frm;
    OneAtATime(frm);
    Choose(frm, "Books");  // a templet node is enough
    ASSERT_EQ(frm.Current().pid, 0);

    frm.miRegister->trigger();
    EXPECT_EQ(Targets(), (std::vector<std::string>{"/ok/r1?v=alice", "/fail/r4?v=alice"}));
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:1, Fail:4, All:5");
    const std::pair<long long, long long> tags[] = {
        {fresh, 3}, {registered, 3}, {noMember, 0}, {failing, 13}, {noUrl, 1}};
    for (const auto &[wid, tag] : tags) {
        EXPECT_EQ(SiteTag(wid), tag);
        EXPECT_EQ(Cell(frm, wid, colMember), MemberText(tag));
    }
    EXPECT_EQ(Cell(frm, fresh, colMember), "Registered");
    EXPECT_EQ(Count("select count(*) from logs"), 0);
    ExpectIdle(frm);
}

TEST_F(RunTest, RegistrationWithoutMembershipAnywhere) {
    for (const char *name : {"a", "b", "c"})
        Site(name, 0, {{RegUser, std::string("/ok/") + name}});
    TfrmMain frm;
    OneAtATime(frm);
    frm.miRegister->trigger();
    EXPECT_TRUE(Targets().empty());
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:0, Fail:3, All:3");
}

TEST_F(RunTest, SingleWebsiteCommands) {
    const long long unavailable = Site("unavailable", 8, {{FormSubmit, "/ok/u"}});
    const long long failed = Site("failed", 0, {{FormSubmit, "/ok/f"}});
    const long long nothing = Site("nothing", 1, {{RegUser, "/ok/reg"}});
    const long long done = Site("done", 0, {{FormSubmit, "/ok/d"}});
    const long long badReg = Site("badreg", 1, {{RegUser, "/fail/reg"}});
    const long long noReg = Site("noreg", 1, {});
    const long long doubt = Site("doubt", 0, {{FormSubmit, "/ok/s"}});
    AddLog(pid, failed, 2, "2026-01-02");
    AddLog(pid, done, 1, "2026-01-02");
    AddLog(pid, doubt, kLogSending, "2026-01-02");
    TfrmMain frm;
    OneAtATime(frm);
    struct Step {
        long long wid;
        QAction *TfrmMain::*item;
        const char *message;
        std::vector<std::string> targets;
        // The answer to "Send again?" for a website in doubt.
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
    };
    const Step steps[] = {
        {unavailable, &TfrmMain::pmiSubmit, "Submission failed!", {}},
        {failed, &TfrmMain::pmiSubmit, "Submission failed!", {}},
        {failed, &TfrmMain::pmiReset, "Submission failed!", {}},
        {failed, &TfrmMain::pmiSubmit, "OK! Submission completed!", {"/ok/f?v=widget"}},
        {nothing, &TfrmMain::pmiSubmit, "Submission is ignored!", {}},
        {nothing, &TfrmMain::pmiRegister, "Done! Registry completed.", {"/ok/reg?v=alice"}},
        {done, &TfrmMain::pmiSubmit, "Submission skipped: already submitted.", {}},
        {badReg, &TfrmMain::pmiRegister, "Registry failed!", {"/fail/reg?v=alice"}},
        {noReg, &TfrmMain::pmiRegister, "Registry failed: no registration URL.", {}},
        {doubt,
         &TfrmMain::pmiSubmit,
         "Submission skipped: the website may have received the data already.",
         {},
         QMessageBox::No},
        {doubt,
         &TfrmMain::pmiSubmit,
         "OK! Submission completed!",
         {"/ok/s?v=widget"},
         QMessageBox::Yes},
    };
    for (const Step &s : steps) {
        server.ClearRequests();
        SelectRow(frm, s.wid);
        MsgBoxTesting::TakeShown();
        if (s.answer != QMessageBox::NoButton)
            MsgBoxTesting::QueueAnswer(s.answer);
        (frm.*s.item)->trigger();
        if (s.answer != QMessageBox::NoButton) {
            const auto asked = MsgBoxTesting::TakeShown();
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].text,
                      "This website may have received the data already. Send again?");
        }
        EXPECT_EQ(frm.sbPanel3->text(), s.message);
        EXPECT_EQ(Targets(), s.targets);
        ExpectIdle(frm);
    }
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {unavailable}), 0);
    EXPECT_EQ(Logs(failed, 1), 1);
    EXPECT_EQ(Logs(failed, 2), 0);
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {nothing}), 0);
    EXPECT_EQ(SiteTag(nothing), 3);
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {done}), 1);
    EXPECT_EQ(Logs(doubt, 1), 1);
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {doubt}), 1);
    for (long long wid : {badReg, noReg}) {
        EXPECT_EQ(SiteTag(wid), 1);
        EXPECT_EQ(Cell(frm, wid, colMember), "Unregistered");
    }
}

// A single-website command against a server that does not answer: "Stop!" is offered and
// ends it with a failure.
TEST_F(RunTest, StopEndsASingleWebsiteCommand) {
    const long long slow = Site("slow", 1, {{FormSubmit, "/slow"}, {RegUser, "/slow"}});
    TfrmMain frm;
    OneAtATime(frm);
    frm.show();
    struct Step {
        QAction *TfrmMain::*item;
        const char *message;
    };
    for (const Step &s : {Step{&TfrmMain::pmiSubmit, "Submission failed! Stop!"},
                          Step{&TfrmMain::pmiRegister, "Registry failed!"}}) {
        slowStarted = false;
        bool stopEnabled = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &frm, [&] {
            if (!slowStarted)
                return;
            poll.stop();
            stopEnabled = frm.miStop->isEnabled();
            if (stopEnabled)
                frm.miStop->trigger();
            else
                gate.Open();  // nothing can stop it: let the server answer
        });
        poll.start(0);
        SelectRow(frm, slow);
        (frm.*s.item)->trigger();
        EXPECT_TRUE(stopEnabled) << s.message;
        EXPECT_EQ(frm.sbPanel3->text(), s.message);
        ExpectIdle(frm);
    }
    EXPECT_EQ(Logs(slow, 2), 1);
    EXPECT_EQ(SiteTag(slow), 1);
}

// The program's own image validation dialog inside a run, answered by the test.
class ImageRunTest : public RunTest {
  protected:
    // A website whose submit URL asks for the characters on an image.
    long long ImageSite(const std::string &name) {
        const long long wid = AddSite(tid, name, 0);
        const long long uid = AddUrl(wid, FormSubmit, Url("/ok/" + name), 1, 0);
        AddElement(uid, "code", Url("/ok/img.png"), kOnImage);
        return wid;
    }

    static TfrmImgVal *OpenDialog(TfrmMain &frm) {
        for (auto *dlg : frm.findChildren<TfrmImgVal *>()) {
            if (dlg->isVisible())
                return dlg;
        }
        return nullptr;
    }

    static constexpr long long kOnImage = 64;
};

TEST_F(ImageRunTest, TheRunAsksWithTheImageDialogAndSendsWhatWasTyped) {
    const long long first = ImageSite("first");
    TfrmMain frm;
    OneAtATime(frm);
    ConnectServices();
    frm.show();
    bool answered = false, ownerFree = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &frm, [&] {
        TfrmImgVal *dlg = OpenDialog(frm);
        if (!dlg)
            return;
        poll.stop();
        // The run's dialog leaves the main window free for "Stop!" and closing.
        ownerFree = QGuiApplication::modalWindow() == nullptr && frm.miStop->isEnabled();
        QTest::keyClicks(dlg->findChild<QLineEdit *>("edtValue"), "k 7");
        dlg->findChild<QPushButton *>("btnOK")->click();
        answered = true;
    });
    poll.start(0);
    frm.miSubmit->trigger();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(ownerFree);
    EXPECT_EQ(Targets(),
              (std::vector<std::string>{"/ok/first", "/ok/img.png", "/ok/first?code=k+7"}));
    EXPECT_EQ(Logs(first, 1), 1);
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:1, Fail/Ignore:0, All:1 (Unknown 1)");
}

// Closing the main window while the run's image dialog is open cancels the dialog, ends
// the run and closes the window.
TEST_F(ImageRunTest, ClosingTheWindowCancelsTheDialogAndStopsTheRun) {
    const long long first = ImageSite("first");
    const long long second = ImageSite("second");
    TfrmMain frm;
    OneAtATime(frm);
    ConnectServices();
    frm.show();
    bool dialogClosed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &frm, [&] {
        TfrmImgVal *dlg = OpenDialog(frm);
        if (!dlg)
            return;
        poll.stop();
        frm.close();
        dialogClosed = !dlg->isVisible();
        if (!dialogClosed)
            dlg->reject();  // so the test goes on
    });
    poll.start(0);
    frm.miSubmit->trigger();
    EXPECT_TRUE(dialogClosed);
    EXPECT_EQ(Logs(first, 2), 1);
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {second}), 0);
    EXPECT_EQ(Targets(), (std::vector<std::string>{"/ok/first", "/ok/img.png"}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(frm.isVisible());
    EXPECT_TRUE(frm.findChildren<TfrmImgVal *>().isEmpty());
}

}  // namespace
