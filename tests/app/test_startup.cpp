#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/apppath.h"
#include "app/help.h"
#include "app/initapp.h"
#include "app/msgbox.h"
#include "app/services.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "engine/siteurls.h"
#include "store/connection.h"
#include "store/dblock.h"
#include "store/query.h"
#include "store/schema.h"
#include "tests/support/dbfixture.h"
#include "tests/support/lockingchild.h"
#include "tests/support/testserver.h"

namespace fs = std::filesystem;

namespace {

// Runs the test body in another current folder and goes back afterwards.
class InFolder {
  public:
    explicit InFolder(const fs::path &folder) : old_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(old_); }

  private:
    fs::path old_;
};

TEST(StartUp, MissingDatabaseShowsTheMessageAndCreatesNothing) {
    for (auto answer : {QMessageBox::Ok, QMessageBox::Cancel}) {
        TempFolder folder;
        InFolder cwd(folder.Path());
        MsgBoxTesting::TakeShown();
        MsgBoxTesting::QueueAnswer(answer);
        std::unique_ptr<DatabaseLock> lock;
        std::unique_ptr<SharedServices> services;
        EXPECT_FALSE(InitApp(services, lock));
        const auto shown = MsgBoxTesting::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Can not connect to database.");
        EXPECT_EQ(shown[0].title, "Error");
        EXPECT_EQ(shown[0].icon, QMessageBox::Warning);
        EXPECT_EQ(shown[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_TRUE(fs::is_empty(folder.Path()));
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }
}

std::string FileBytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program's start-up in folder and returns the detail text of the one message it
// showed, or a text starting with "!" when it did not end as a refused start should.
std::string RefusedStartDetail(const fs::path &folder) {
    InFolder cwd(folder);
    MsgBoxTesting::TakeShown();
    std::unique_ptr<DatabaseLock> lock;
    std::unique_ptr<SharedServices> services;
    if (InitApp(services, lock))
        return "!started";
    if (dm->conn.Connected())
        return "!still connected";
    if (lock)
        return "!locked";
    const auto shown = MsgBoxTesting::TakeShown();
    if (shown.size() != 1 || shown[0].text != "Can not connect to database." ||
        shown[0].title != "Error" || shown[0].icon != QMessageBox::Warning)
        return "!wrong message";
    // The reason stands in the box itself, not only behind "Show Details...".
    if (shown[0].cause != CauseLine(shown[0].detail))
        return "!reason not shown";
    if (!QApplication::topLevelWidgets().isEmpty())
        return "!a window was shown";
    return shown[0].detail.toStdString();
}

// Makes a database file in folder with the given statements.
void MakeFile(const fs::path &folder, const std::vector<std::string> &statements) {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "data.mdb").c_str(), &db), SQLITE_OK);
    for (const auto &sql : statements)
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

TEST(StartUp, ForeignOrIncompleteDatabasesAreRefusedWithTheReason) {
    struct Case {
        const char *name;
        std::vector<std::string> statements;  // none: a 0-byte file
        const char *reason;
    };
    const Case cases[] = {
        {"0-byte file", {}, "The table \"wsit\" is missing."},
        {"file of another program",
         {"create table notes (id integer, body text)", "insert into notes values (1, 'x')"},
         "The table \"wsit\" is missing."},
        {"table missing", {"drop table tmps"}, "The table \"tmps\" is missing."},
        {"column missing",
         {"alter table logs rename to old", "create table logs (pid, wid, swi, flg)"},
         "The column \"dating\" of the table \"logs\" is missing."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.Path() / "data.mdb";
        if (c.statements.empty()) {
            std::ofstream(file).close();
        } else {
            if (c.statements[0].rfind("create", 0) != 0)
                CreateDatabaseFile(file.string());
            MakeFile(folder.Path(), c.statements);
        }
        const std::string before = FileBytes(file);
        EXPECT_EQ(RefusedStartDetail(folder.Path()), c.reason);
        EXPECT_EQ(FileBytes(file), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
    }
}

// Another window holding the file refuses this start and leaves the file as it was; a start
// leaves nothing beside the file once it ends.
TEST(StartUp, AFileOpenInAnotherWindowIsRefusedAndNothingIsLeftBehind) {
    TempFolder folder;
    const fs::path file = folder.Path() / "data.mdb";
    CreateDatabaseFile(file.string());
    const std::string before = FileBytes(file);
    {
        const LockingChild other(file.string());
        ASSERT_TRUE(other.Locked());
        EXPECT_EQ(RefusedStartDetail(folder.Path()),
                  "The database is open in another Quillmate window.");
        EXPECT_EQ(FileBytes(file), before);
    }
    {
        InFolder cwd(folder.Path());
        std::unique_ptr<DatabaseLock> lock;
        std::unique_ptr<SharedServices> services;
        ASSERT_TRUE(InitApp(services, lock));
        EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
        EXPECT_FALSE(LockingChild(file.string()).Locked());
        services.reset();
        lock.reset();
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

// Runs check as an unprivileged user when the tests run as root (root writes anything);
// returns what check returned.
int AsUnprivilegedUser(const std::function<int()> &check) {
    if (geteuid() != 0)
        return check();
    const pid_t child = fork();
    if (child == 0) {
        // The user may not enter the folder the tests run in (a build under /root), and the
        // check goes back to where it started.
        if (chdir("/") != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(100);
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST(StartUp, ReadOnlyDatabaseOrFolderIsRefused) {
    struct Case {
        const char *name;
        fs::perms folder, file;
        bool fileOwnedByUser;
    };
    const auto rx = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    const auto all = fs::perms::all;
    const auto r = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const Case cases[] = {
        {"read-only file", all, r, true},
        {"read-only folder", rx, r | fs::perms::owner_write, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.Path() / "data.mdb";
        CreateDatabaseFile(file.string());
        if (c.fileOwnedByUser && geteuid() == 0) {
            ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
        }
        fs::permissions(file, c.file);
        fs::permissions(folder.Path(), c.folder);
        const std::string before = FileBytes(file);
        const int rc = AsUnprivilegedUser([&] {
            const std::string detail = RefusedStartDetail(folder.Path());
            if (detail.empty() || detail[0] == '!') {
                std::fprintf(stderr, "%s\n", detail.c_str());
                return 1;
            }
            std::fprintf(stderr, "detail: %s\n", detail.c_str());
            return 0;
        });
        EXPECT_EQ(rc, 0);
        fs::permissions(folder.Path(), all);
        EXPECT_EQ(FileBytes(file), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
    }
}

TEST(StartUp, OpensTheDatabaseOfTheCurrentFolderAndHelpBesideTheProgram) {
    TempFolder folder;
    CreateDatabaseFile((folder.Path() / "data.mdb").string());
    InFolder cwd(folder.Path());
    std::unique_ptr<DatabaseLock> lock;
    std::unique_ptr<SharedServices> services;
    ASSERT_TRUE(InitApp(services, lock));
    EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
    const fs::path opened = sqlite3_db_filename(dm->conn.Handle(), "main");
    EXPECT_EQ(fs::canonical(opened), fs::canonical(folder.Path() / "data.mdb"));

    EXPECT_EQ(AppPath, ExecutableFolder());
    EXPECT_NE(fs::canonical(AppPath), fs::canonical(folder.Path()));
    EXPECT_TRUE(fs::exists(HelpTopicPath("index.html")));
}

// A file made before the success checks and the reasons existed: it opens, gets their two
// tables, and a submission runs as it always did.
TEST(StartUp, AnOlderDatabaseGetsTheAddedTablesAndRunsAsBefore) {
    TestServer server;
    server.Get("/ok", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("ok", "text/html");
    });
    server.Start();
    TempFolder folder;
    {
        Connection conn;
        conn.Open((folder.Path() / "data.mdb").string(), /*create=*/true);
        CreateSchema(conn);
        Query q(conn);
        q.Exec("insert into wsit (tid,nam) values (1,'old')");
        q.Exec("insert into urls (wid,url,act,met,tag,onu) values (1,?,?,1,1,0)",
               {server.Url("/ok"), server.Url("/ok")});
        q.Exec("insert into nves (uid,nam,val,iid,flg) values (1,'a','1',0,1)");
    }
    InFolder cwd(folder.Path());
    std::unique_ptr<DatabaseLock> lock;
    std::unique_ptr<SharedServices> services;
    ASSERT_TRUE(InitApp(services, lock));
    EXPECT_TRUE(MsgBoxTesting::TakeShown().empty());
    dm->qryM.Open(
        "select count(*) from sqlite_master where type='table' and name not like 'sqlite_%'");
    EXPECT_EQ(dm->qryM.Int(0), 18);
    dm->qryM.Close();
    SiteOutcome out;
    EXPECT_EQ(RunSiteUrls(nullptr, 1, 1, FormSubmit, &out), 1);
    EXPECT_EQ(out.reason, "");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/ok?a=1");
    services.reset();
}

TEST(StartUp, NoDisplayNameIsAppendedToWindowTitles) {
    SetApplicationNames();
    EXPECT_EQ(QApplication::applicationName(), "Quillmate");
    // Without a display name of its own the display name follows the application name; a
    // display name that was set would be appended to every title ("Confirm — Quillmate").
    QApplication::setApplicationName("Other");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Other");
    QApplication::setApplicationName("Quillmate");
}

TEST(Help, TopicPathsAreLowerCasedBesideTheProgram) {
    SharedServices services;
    const std::pair<const char *, const char *> cases[] = {
        {"Index.HTML", "help/index.html"},
        {"STEP.html", "help/step.html"},
        {"website.html", "help/website.html"},
    };
    for (const auto &[topic, tail] : cases) {
        EXPECT_EQ(HelpTopicPath(topic), AppPath + tail);
    }
    for (const char *topic :
         {"index.html", "step.html", "website.html", "templet.html", "product.html", "data.html"}) {
        EXPECT_TRUE(fs::exists(HelpTopicPath(topic))) << topic;
    }
}

std::vector<QWidget *> HelpWindows() {
    std::vector<QWidget *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "helpWindow")
            found.push_back(w);
    }
    return found;
}

bool Shows(const QTextBrowser *browser, const char *topic) {
    return browser->source().toLocalFile().toStdString() == HelpTopicPath(topic);
}

TEST(Help, ShowHelpTopicOpensOneIndependentWindowAndReusesIt) {
    SharedServices services;
    ShowHelpTopic("Step.HTML");
    auto windows = HelpWindows();
    ASSERT_EQ(windows.size(), 1u);
    QWidget *help = windows[0];
    QTextBrowser *browser = HelpBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->window(), help);
    EXPECT_TRUE(help->isVisible());
    // Owned by no window, and closing the main window still ends the program.
    EXPECT_EQ(help->parentWidget(), nullptr);
    EXPECT_FALSE(help->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_TRUE(browser->source().toLocalFile().endsWith("help/step.html"));
    EXPECT_TRUE(browser->toPlainText().contains("Step By Step"));

    // The next topic is shown in the open window, also when the user had minimised it.
    help->showMinimized();
    ShowHelpTopic("index.html");
    windows = HelpWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0], help);
    EXPECT_TRUE(browser->source().toLocalFile().endsWith("help/index.html"));
    EXPECT_FALSE(help->isMinimized());
    EXPECT_TRUE(help->isVisible());
    help->close();
    delete help;
}

// Back, Forward and Home walk the pages shown; Escape and Ctrl+W close the window.
TEST(Help, TheWindowGoesBackForwardAndHomeAndClosesByKey) {
    SharedServices services;
    for (const QKeySequence &closeKey :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(closeKey.toString().toStdString());
        ShowHelpTopic("step.html");
        ShowHelpTopic("website.html");
        QPointer<QWidget> help = HelpWindow();
        ASSERT_NE(help, nullptr);
        QTextBrowser *browser = HelpBrowser();
        auto *back = help->findChild<QToolButton *>("btnBack");
        auto *forward = help->findChild<QToolButton *>("btnForward");
        auto *home = help->findChild<QToolButton *>("btnHome");
        ASSERT_TRUE(back && forward && home);
        EXPECT_EQ(back->text(), "&Back");
        EXPECT_TRUE(back->isEnabled());
        EXPECT_FALSE(forward->isEnabled());
        back->click();
        EXPECT_TRUE(Shows(browser, "step.html"));
        EXPECT_TRUE(forward->isEnabled());
        forward->click();
        EXPECT_TRUE(Shows(browser, "website.html"));
        home->click();
        EXPECT_TRUE(Shows(browser, "index.html"));
        EXPECT_EQ(HelpWindows().size(), 1u);

        help->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(help));
        QTest::keySequence(help, closeKey);
        EXPECT_FALSE(help && help->isVisible());
        // Closed windows are deleted later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(help.isNull());
        EXPECT_EQ(HelpBrowser(), nullptr);
    }
}

// A modal dialog blocks every window but its own, so help opened from a dialog belongs to
// it while it runs, then to the dialog below it, then to no window; it stays open throughout.
TEST(Help, HelpOpenedFromADialogBelongsToItWhileItRuns) {
    SharedServices services;
    QDialog outer;
    QWidget *ownerInInner = nullptr;
    QWidget *ownerAfterInner = nullptr;
    bool shownAfterInner = false;
    QTimer::singleShot(0, &outer, [&] {
        QDialog inner(&outer);
        QTimer::singleShot(0, &inner, [&] {
            ShowHelpTopic("website.html");
            ownerInInner = HelpWindows().at(0)->parentWidget();
            inner.accept();
        });
        inner.exec();
        ownerAfterInner = HelpWindows().at(0)->parentWidget();
        shownAfterInner = HelpWindows().at(0)->isVisible();
        outer.accept();
    });
    outer.exec();

    auto windows = HelpWindows();
    ASSERT_EQ(windows.size(), 1u);
    QWidget *help = windows[0];
    EXPECT_NE(ownerInInner, nullptr);
    EXPECT_NE(ownerInInner, &outer);
    EXPECT_EQ(ownerAfterInner, &outer);
    EXPECT_TRUE(shownAfterInner);
    EXPECT_EQ(help->parentWidget(), nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(HelpBrowser()->source().toLocalFile().endsWith("help/website.html"));
    delete help;
}

// An error escaping an event handler is shown in a box and the program goes on.
class Throwing : public QObject {
  public:
    bool event(QEvent *) override { throw std::runtime_error("statement failed: boom"); }
};

TEST(DefaultErrorBox, ShowsTheErrorTextAndGoesOn) {
    MsgBoxTesting::TakeShown();
    Throwing target;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QApplication::sendEvent(&target, &event));
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "statement failed: boom");
    EXPECT_EQ(shown[0].buttons, QMessageBox::Ok);
}

}  // namespace
