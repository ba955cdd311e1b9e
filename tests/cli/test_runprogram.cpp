// quillmate-run as a scheduled run uses it: the program in a process of its own on a temp
// database, against the demo site or a local server.
#include <gtest/gtest.h>

#include <signal.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/appnames.h"
#include "app/udm.h"
#include "demo/demosite.h"
#include "engine/runoptions.h"
#include "records/runlog.h"
#include "records/runreport.h"
#include "tests/support/dbfixture.h"
#include "tests/support/gate.h"
#include "tests/support/lockingchild.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testserver.h"
#include "tests/ui/main/mainfixture.h"
#include "tools/sampledata.h"

using namespace mainfixture;

namespace {

struct Ran {
    int exit = -1;  // -1: it crashed or did not end
    std::string out;
    std::string err;
};

// Runs quillmate-run with args; meanwhile runs while the program does.
Ran RunProgram(const QStringList &args, const std::function<void(QProcess &)> &meanwhile = {},
               const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProgram(QM_RUN_PROGRAM);
    p.setArguments(args);
    p.setProcessEnvironment(env);
    p.start();
    EXPECT_TRUE(p.waitForStarted());
    if (meanwhile)
        meanwhile(p);
    const bool ended = p.waitForFinished(120000);
    EXPECT_TRUE(ended) << "quillmate-run did not end";
    if (!ended)
        p.kill();
    Ran r;
    if (ended && p.exitStatus() == QProcess::NormalExit)
        r.exit = p.exitCode();
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool Has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

long long LogCount(long long pid, long long wid) {
    return Count("select count(*) from logs where pid=? and wid=?", {pid, wid});
}

long long LogFlag(long long pid, long long wid) {
    return Count("select coalesce(max(flg),0) from logs where pid=? and wid=? and swi=1",
                 {pid, wid});
}

long long SiteId(const std::string &name) {
    return Count("select wid from wsit where nam=?", {name});
}

long long ProductId(const std::string &name) {
    return Count("select pid from prds where pnam=?", {name});
}

// The sample database against the demo site in this process.
class SampleRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        site.Start();
        db = std::make_unique<TestDatabase>();
        sample::WriteSampleData(dm->conn, site.Url(""));
    }
    QString Db() const { return QString::fromStdString(db->Path()); }

    DemoSite site;
    std::unique_ptr<TestDatabase> db;
};

TEST_F(SampleRunTest, SubmitSendsEveryWebsiteButTheOneThatNeedsAPerson) {
    const Ran r = RunProgram({"--db", Db(), "submit", "Mountain Bike"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              "Submit Now: Mountain Bike: 8 websites, 8 at a time; 3 Browser websites run "
              "headless (offscreen), 2 pages at a time");
    EXPECT_EQ(lines.back(), "Done! Succ:7, Fail/Ignore:1, All:8 (Posted 5, Awaiting 1, Unknown 1)")
        << r.err;
    // Each with what the website did: the listing waits for a moderator, a search posts
    // nothing, the others say thanks.
    for (const char *line :
         {"Demo Members: Succ! [Awaiting moderation]", "Demo Search: Succ! [Unknown]",
          "Demo Two Forms: Succ! [Posted]", "Demo Offer: Succ! [Posted]",
          "Demo Ad (Browser): Succ! [Posted]", "Demo Wizard (Browser): Succ! [Posted]",
          "Demo Quick Offer (Browser): Succ! [Posted]",
          "Demo Contact: Skipped! needs a person: validation image"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line << "\n" << r.err;
    // Not a terminal: no bar.
    EXPECT_FALSE(Has(r.err, "\r")) << r.err;

    const long long pid = ProductId("Mountain Bike");
    for (const char *name : {"Demo Members", "Demo Search", "Demo Two Forms", "Demo Offer"})
        EXPECT_EQ(LogFlag(pid, SiteId(name)), 1) << name;
    // Neither marked nor logged: the window's next run sends it.
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {SiteId("Demo Contact")}), 0);
    for (const DemoSubmission &s : site.Received())
        EXPECT_NE(s.form, "contact");
}

TEST_F(SampleRunTest, NamesThatFindNoneOrManyListTheChoices) {
    const long long tid = Count("select tid from tmps where tnam='Classified Ads'");
    AddProduct(tid, "Desk Lamp");
    struct Case {
        QStringList args;
        std::vector<std::string> listed, notListed;
    };
    const std::vector<Case> cases = {
        {{"submit", "Rocking Chair"},
         {"no product is named \"Rocking Chair\"", "Mountain Bike", "Reading Lamp", "Desk Lamp"},
         {}},
        {{"submit", "lamp"},
         {"\"lamp\" names more than one product", "Reading Lamp", "Desk Lamp"},
         {"Mountain Bike"}},
        {{"report", "lamp"}, {"Reading Lamp", "Desk Lamp"}, {"Mountain Bike"}},
        {{"register", "Members"}, {"no templet is named \"Members\"", "Classified Ads"}, {}},
        // A part that names one is enough to read, never to send or change.
        {{"submit", "bike"},
         {"\"bike\" is only a part of the product's name", "Mountain Bike"},
         {}},
        {{"reset", "Bike"}, {"only a part of the product's name", "Mountain Bike"}, {}},
        {{"register", "classified"}, {"only a part of the templet's name", "Classified Ads"}, {}},
    };
    for (const Case &c : cases) {
        const Ran r = RunProgram(QStringList{"--db", Db()} + c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(r.exit, 2) << what;
        for (const std::string &text : c.listed)
            EXPECT_TRUE(Has(r.err, text)) << what << ": " << text << "\n" << r.err;
        for (const std::string &text : c.notListed)
            EXPECT_FALSE(Has(r.err, text)) << what << ": " << text << "\n" << r.err;
    }
    EXPECT_EQ(Count("select count(*) from logs"), 0);
    EXPECT_TRUE(site.Received().empty());

    const Ran report = RunProgram({"--db", Db(), "report", "bike"});
    EXPECT_EQ(report.exit, 0) << report.err;
    EXPECT_TRUE(Has(report.out, "Reason")) << report.out;  // the report's heading
}

TEST_F(SampleRunTest, ListShowsTempletsProductsAndWebsitesWithTheirStates) {
    const long long pid = ProductId("Mountain Bike");
    AddLog(pid, SiteId("Demo Search"), 1, "2026-03-07");
    AddLog(pid, SiteId("Demo Offer"), kLogSending, "2026-03-08");
    dm->qryM.Exec("update wsit set tag=4 where nam='Demo Contact'");

    const Ran all = RunProgram({"--db", Db(), "list"});
    EXPECT_EQ(all.exit, 0) << all.err;
    for (const char *text :
         {"Classified Ads  (user Demo Member)", "Mountain Bike  Succ:1, Fail:0, All:8, in doubt:1",
          "Reading Lamp   Succ:0, Fail:0, All:8", "Demo Members                Unregistered",
          "Demo Contact                              ByHand"})
        EXPECT_TRUE(Has(all.out, text)) << text << "\n" << all.out;

    const Ran one = RunProgram({"--db", Db(), "list", "Mountain Bike"});
    EXPECT_EQ(one.exit, 0) << one.err;
    for (const char *text : {"Demo Search                               2026-03-07: Succ!",
                             "Demo Offer                                2026-03-08: Sent?"})
        EXPECT_TRUE(Has(one.out, text)) << text << "\n" << one.out;
}

// A templet with a product and its user, and websites on a local server.
class LocalRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Get("/ok", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("fine", "text/html");
        });
        server.Get("/broken", [](const httplib::Request &, httplib::Response &res) {
            res.status = 500;
            res.set_content("down", "text/html");
        });
        server.Post("/reg", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("welcome", "text/html");
        });
        server.Get("/form", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<form action=/reg method=post><input name=name></form>", "text/html");
        });
        server.Get("/busy", [](const httplib::Request &, httplib::Response &res) {
            res.status = 429;
            res.set_header("Retry-After", "2");
            res.set_content("<h1>Too many requests</h1>", "text/html");
        });
        server.Get("/slow", [this](const httplib::Request &, httplib::Response &res) {
            gate.Wait();
            res.set_content("late", "text/html");
        });
        server.Start();
        const long long users = AddTemplet("Users", 2);
        uid = AddProduct(users, "Ann");
        tid = AddTemplet("Ads", 1, users, uid);
        pid = AddProduct(tid, "Bike");
    }
    void TearDown() override { gate.Open(); }

    long long Site(const std::string &name, const std::string &path, long long tag = 0,
                   long long actType = 1) {
        const long long wid = AddSite(tid, name, tag);
        AddUrl(wid, actType, server.Url(path), actType == 2 ? 2 : 1);
        return wid;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const auto &r : server.Requests())
            paths.push_back(r.target.substr(0, r.target.find('?')));
        return paths;
    }
    QString Db() const { return QString::fromStdString(db.Path()); }

    TestDatabase db;
    Gate gate;
    TestServer server;  // stops first, with the gate open
    long long uid = 0, tid = 0, pid = 0;
};

TEST_F(LocalRunTest, AFailureExitsOneAndQuietResetsOfFailuresTryOnlyThose) {
    const long long good = Site("Good", "/ok");
    const long long bad = Site("Bad", "/broken");
    const long long unsure = Site("Unsure", "/ok?unsure");
    AddLog(pid, unsure, kLogSending, "2026-03-07");

    const Ran first = RunProgram({"--db", Db(), "submit", "Bike"});
    EXPECT_EQ(first.exit, 1) << first.err;
    const std::vector<std::string> lines = Lines(first.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Done! Succ:1, Fail/Ignore:2, All:3 (Unknown 2)");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Good: Succ! [Unknown]"), 1) << first.err;
    EXPECT_TRUE(Has(first.err, "\nBad: Fail! ")) << first.err;
    EXPECT_TRUE(Has(first.err, "500")) << first.err;
    EXPECT_TRUE(Has(first.err, std::string("\nUnsure: Sent? ") + kInDoubtTip + "\n")) << first.err;
    EXPECT_EQ(LogFlag(pid, good), 1);
    EXPECT_EQ(LogFlag(pid, bad), 2);
    EXPECT_EQ(Count("select count(*) from rsns where pid=? and wid=? and txt<>''", {pid, bad}), 1);
    // In doubt: not sent again. The two others run side by side, in either order.
    std::vector<std::string> paths = Paths();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/broken", "/ok"}));

    const Ran reset = RunProgram({"--db", Db(), "reset", "Bike", "--failed"});
    EXPECT_EQ(reset.exit, 0) << reset.err;
    EXPECT_EQ(LogCount(pid, bad), 0);
    EXPECT_EQ(LogFlag(pid, good), 1);
    EXPECT_EQ(LogFlag(pid, unsure), kLogSending);

    server.ClearRequests();
    const Ran quiet = RunProgram({"--db", Db(), "--quiet", "submit", "Bike"});
    EXPECT_EQ(quiet.exit, 1);
    // Only what needs the user: the failure and the website in doubt, in the order they end.
    std::vector<std::string> quietLines = Lines(quiet.err);
    std::sort(quietLines.begin(), quietLines.end());
    ASSERT_EQ(quietLines.size(), 2u) << quiet.err;
    EXPECT_EQ(quietLines[0].rfind("Bad: Fail! ", 0), 0u) << quiet.err;
    EXPECT_EQ(quietLines[1].rfind("Unsure: Sent? ", 0), 0u) << quiet.err;
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/broken"}));

    const Ran all = RunProgram({"--db", Db(), "reset", "Bike"});
    EXPECT_EQ(all.exit, 0) << all.err;
    EXPECT_EQ(Count("select count(*) from logs where pid=?", {pid}), 0);
}

// A host that asks to be left alone (429 with Retry-After) is left alone in the next run
// too, also of another program: the wait is kept in the file. The time is the server's.
TEST_F(LocalRunTest, AWaitAHostAskedForHoldsTheNextRunToo) {
    const long long busy = Site("Busy", "/busy");
    const TempFolder config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(config.Path().string()));
    SetApplicationNames();
    RunOptions options;
    options.retries = 0;  // the refusal is the outcome
    options.Save();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.Path().string()));

    const Ran first = RunProgram({"--db", Db(), "submit", "Bike"}, {}, env);
    EXPECT_EQ(first.exit, 1) << first.err;
    EXPECT_TRUE(Has(first.err, "\nBusy: Fail! [Rate-limited] GET ")) << first.err;
    EXPECT_TRUE(Has(first.err, "(the website asks to wait 2 s)")) << first.err;
    EXPECT_EQ(LogFlag(pid, busy), 2);
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    EXPECT_GT(Count("select waituntil from hostuse where host=?", {host}), 0);

    const long long later = Site("Later", "/ok");
    const Ran second = RunProgram({"--db", Db(), "submit", "Bike"}, {}, env);
    EXPECT_EQ(second.exit, 0) << second.err;
    EXPECT_EQ(LogFlag(pid, later), 1);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target.substr(0, 5), "/busy");
    EXPECT_EQ(requests[1].target.substr(0, 3), "/ok");
    EXPECT_GE(requests[1].at - requests[0].at, std::chrono::milliseconds(1990));
}

// check: 0 when no website changed, 1 when one did, 2 when one could not be read; the
// templet is named by itself or by one of its products. answer: the kept answer as text.
TEST_F(LocalRunTest, CheckExitsByWhatItFoundAndAnswerShowsTheKeptPage) {
    const long long form = AddSite(tid, "Form");
    const long long url = AddUrl(form, 1, server.Url("/form"), 2);
    dm->qryM.Exec("update urls set act=? where uid=?", {server.Url("/reg"), url});
    AddElement(url, "name", "Ann", 1);
    const TempFolder config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(config.Path().string()));
    SetApplicationNames();
    RunOptions options;
    options.hostGap = 0;
    options.retries = 0;
    options.Save();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.Path().string()));

    const Ran same = RunProgram({"--db", Db(), "check", "Ads"}, {}, env);
    EXPECT_EQ(same.exit, 0) << same.err;
    EXPECT_TRUE(Has(same.err, "\nForm: Unchanged\n")) << same.err;
    dm->qryM.Exec("insert into nves (uid,nam,val,flg) values (?,'phone','',1)", {url});
    const Ran changed = RunProgram({"--db", Db(), "check", "Bike"}, {}, env);
    EXPECT_EQ(changed.exit, 1) << changed.err;
    EXPECT_TRUE(Has(changed.err, "\nForm: Changed: field gone: phone\n")) << changed.err;
    dm->qryM.Exec("delete from nves where nam='phone'");
    Site("Down", "/broken");
    const Ran broken = RunProgram({"--db", Db(), "--quiet", "check", "Ads"}, {}, env);
    EXPECT_EQ(broken.exit, 2) << broken.err;
    EXPECT_TRUE(Has(broken.err, "Down: Unreachable: HTTP status 500")) << broken.err;
    EXPECT_FALSE(Has(broken.err, "Form:")) << broken.err;  // quiet: only what needs the user
    for (const RecordedRequest &r : server.Requests())
        EXPECT_EQ(r.method, "GET") << r.target;  // a check sends no form

    const Ran none = RunProgram({"--db", Db(), "answer", "Bike", "Form"}, {}, env);
    EXPECT_EQ(none.exit, 1);
    EXPECT_TRUE(Has(none.err, "No answer of this website is kept")) << none.err;
    const Ran sent = RunProgram({"--db", Db(), "submit", "Bike"}, {}, env);
    const Ran shown = RunProgram({"--db", Db(), "answer", "Bike", "form"}, {}, env);
    EXPECT_EQ(shown.exit, 0) << shown.err;
    EXPECT_TRUE(
        Has(shown.out, "Website: Form\nAddress: " + server.Url("/reg") + "\nStatus: 200\nTime: "))
        << shown.out;
    EXPECT_TRUE(Has(shown.out, "Class: Unknown\n\nwelcome\n")) << shown.out;
    const Ran report = RunProgram({"--db", Db(), "report", "Bike"}, {}, env);
    EXPECT_TRUE(Has(report.out, "Class")) << report.out;
    EXPECT_TRUE(Has(report.out, "Unknown")) << report.out;
}

TEST_F(LocalRunTest, AWebsiteWithAnImageIsNeitherContactedNorLogged) {
    const long long plain = Site("Plain", "/ok");
    const long long picture = AddSite(tid, "Picture");
    const long long form = AddUrl(picture, 1, server.Url("/ok?picture"), 1);
    AddElement(form, "code", server.Url("/captcha.png"), 64);

    const Ran r = RunProgram({"--db", Db(), "submit", "Bike"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_TRUE(Has(r.err, "\nPicture: Skipped! needs a person: validation image\n")) << r.err;
    EXPECT_TRUE(Has(r.err, "Done! Succ:1, Fail/Ignore:1, All:2")) << r.err;
    EXPECT_EQ(LogFlag(pid, plain), 1);
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {picture}), 0);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/ok"}));
}

TEST_F(LocalRunTest, RegisterSetsTheRegisteredBitAndCountsAsTheWindowDoes) {
    const long long member = Site("Member", "/reg", 1, 2);
    Site("NoMembership", "/ok");

    const Ran r = RunProgram({"--db", Db(), "register", "Ads"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_TRUE(Has(r.err, "\nMember: Succ!\n")) << r.err;
    EXPECT_EQ(Lines(r.err).back(), "Done! Succ:1, Fail:1, All:2");
    EXPECT_EQ(SiteTag(member), 3);
    EXPECT_EQ(Count("select count(*) from logs"), 0);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/reg"}));
}

TEST_F(LocalRunTest, InterruptStopsTheRunLikeStop) {
    const long long slow = Site("Slow", "/slow");
    const long long later = Site("Later", "/ok");
    const Ran r =
        RunProgram({"--db", Db(), "submit", "Bike", "--at-a-time", "1"}, [this](QProcess &p) {
            for (int i = 0; i < 1000 && server.Requests().empty(); ++i)
                QThread::msleep(10);
            ASSERT_EQ(Paths(), (std::vector<std::string>{"/slow"}));
            ::kill(static_cast<pid_t>(p.processId()), SIGINT);
        });
    gate.Open();
    EXPECT_EQ(r.exit, 1) << r.err;
    EXPECT_TRUE(Has(r.err, "\nSlow: Fail! Stop!")) << r.err;
    EXPECT_FALSE(Has(r.err, "Later:")) << r.err;
    EXPECT_EQ(LogFlag(pid, slow), 2);
    EXPECT_EQ(Count("select count(*) from rsns where wid=? and txt like '%Stop!%'", {slow}), 1);
    EXPECT_EQ(LogCount(pid, later), 0);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/slow"}));
}

TEST_F(LocalRunTest, TheCountInFlightIsTheWindowsSettingUnlessGiven) {
    Site("Good", "/ok");
    const TempFolder config;
    // The window's settings, written as the window writes them, in a folder of the test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(config.Path().string()));
    SetApplicationNames();
    RunOptions options;
    options.atATime = 3;
    options.Save();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.Path().string()));

    const Ran fromSettings = RunProgram({"--db", Db(), "submit", "Bike"}, {}, env);
    EXPECT_TRUE(Has(fromSettings.err, "Submit Now: Bike: 1 websites, 3 at a time\n"))
        << fromSettings.err;
    dm->qryM.Exec("delete from logs");
    const Ran given = RunProgram({"--db", Db(), "submit", "Bike", "--at-a-time", "5"}, {}, env);
    EXPECT_TRUE(Has(given.err, ", 5 at a time\n")) << given.err;
}

// A private certificate authority is trusted when the user names it: --ca-file, the Run
// Options' file, or the variables curl reads; an unreadable file is refused by its name, as
// is a proxy in the settings file that the network library can not use.
TEST_F(LocalRunTest, TheCertificateAuthoritiesTheUserNamesAreTrusted) {
    TestServer tls(TestServer::Cert::Trusted);
    tls.Get("/ok", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("fine", "text/html");
    });
    tls.Start();
    const long long wid = AddSite(tid, "Private");
    AddUrl(wid, 1, tls.Url("/ok"), 1);
    const TempFolder config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(config.Path().string()));
    SetApplicationNames();
    RunOptions().Save();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.Path().string()));
    env.remove("CURL_CA_BUNDLE");
    env.remove("SSL_CERT_FILE");
    const QString ca = QString::fromStdString(TestServer::CaFile());

    const Ran untrusted = RunProgram({"--db", Db(), "submit", "Bike"}, {}, env);
    EXPECT_EQ(untrusted.exit, 1) << untrusted.err;
    EXPECT_EQ(LogFlag(pid, wid), 2);
    for (const char *variable : {"", "SSL_CERT_FILE", "CURL_CA_BUNDLE"}) {
        SCOPED_TRACE(variable);
        dm->qryM.Exec("delete from logs");
        QProcessEnvironment with = env;
        QStringList args = {"--db", Db(), "submit", "Bike"};
        if (*variable)
            with.insert(variable, ca);
        else
            args << "--ca-file" << ca;
        const Ran r = RunProgram(args, {}, with);
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(LogFlag(pid, wid), 1);
    }

    dm->qryM.Exec("delete from logs");
    const Ran missing =
        RunProgram({"--db", Db(), "submit", "Bike", "--ca-file", "/no/such/ca.pem"}, {}, env);
    EXPECT_EQ(missing.exit, 2);
    EXPECT_TRUE(Has(missing.err, "/no/such/ca.pem can not be read")) << missing.err;
    RunOptions badProxy;
    badProxy.proxy = "http://[v1.fe]:3128";
    badProxy.Save();
    const Ran proxy = RunProgram({"--db", Db(), "submit", "Bike"}, {}, env);
    EXPECT_EQ(proxy.exit, 2);
    EXPECT_TRUE(Has(proxy.err, "The run was not started: The proxy of the run options"))
        << proxy.err;
    EXPECT_EQ(Count("select count(*) from logs"), 0);
}

// A scheduled run through a proxy that needs a password finds it in a file only its owner
// may read, in QUILLMATE_PROXY_PASSWORD, or in the desktop's secret store; never on its
// command line. Without any, it says so and names the ways.
TEST_F(LocalRunTest, TheProxyPasswordComesFromAFileTheEnvironmentOrTheSecretStore) {
    TestServer proxy;
    std::vector<std::string> seen;
    std::mutex seenMutex;
    proxy.Get(".*", [&](const httplib::Request &req, httplib::Response &res) {
        const std::string auth = req.get_header_value("Proxy-Authorization");
        {
            std::lock_guard lock(seenMutex);
            seen.push_back(auth);
        }
        if (auth != "Basic " + QByteArray("me:p4ss word").toBase64().toStdString()) {
            res.status = 407;
            res.set_header("Proxy-Authenticate", "Basic realm=\"proxy\"");
            return;
        }
        res.set_content("fine", "text/html");
    });
    proxy.Start();
    const long long wid = Site("Behind", "/ok");
    const TempFolder config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(config.Path().string()));
    SetApplicationNames();
    RunOptions options;
    options.proxy = proxy.Url("");
    options.proxyUser = "me";
    options.Save();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.Path().string()));
    env.remove("QUILLMATE_PROXY_PASSWORD");
    env.remove("DBUS_SESSION_BUS_ADDRESS");  // a server without a desktop
    const auto file = config.Path() / "proxy-password";
    std::ofstream(file) << "p4ss word\n";
    const QString path = QString::fromStdString(file.string());

    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    const Ran shared =
        RunProgram({"--db", Db(), "submit", "Bike", "--proxy-password-file", path}, {}, env);
    EXPECT_EQ(shared.exit, 2);
    EXPECT_TRUE(Has(shared.err, "can be read by other users")) << shared.err;
    const Ran none = RunProgram({"--db", Db(), "submit", "Bike"}, {}, env);
    EXPECT_EQ(none.exit, 2);
    EXPECT_TRUE(Has(none.err, "secret store can not be reached")) << none.err;
    EXPECT_TRUE(Has(none.err, "--proxy-password-file FILE")) << none.err;
    EXPECT_TRUE(Has(none.err, "QUILLMATE_PROXY_PASSWORD")) << none.err;
    EXPECT_TRUE(seen.empty());

    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const Ran fromFile =
        RunProgram({"--db", Db(), "submit", "Bike", "--proxy-password-file", path}, {}, env);
    EXPECT_EQ(fromFile.exit, 0) << fromFile.err;
    EXPECT_EQ(LogFlag(pid, wid), 1);
    dm->qryM.Exec("delete from logs");
    QProcessEnvironment withVariable = env;
    withVariable.insert("QUILLMATE_PROXY_PASSWORD", "p4ss word");
    const Ran fromVariable = RunProgram({"--db", Db(), "submit", "Bike"}, {}, withVariable);
    EXPECT_EQ(fromVariable.exit, 0) << fromVariable.err;
    EXPECT_EQ(LogFlag(pid, wid), 1);
    EXPECT_FALSE(Has(fromFile.err + fromVariable.err, "p4ss"));
}

TEST_F(LocalRunTest, ReportCsvIsTheWindowsExport) {
    const long long a = Site("Shop, \"best\"", "/ok");
    const long long b = Site("-Second", "/ok");  // made safe for a spreadsheet, not a terminal
    dm->qryM.Exec("insert into logs(pid,wid,swi,flg,dating) values(?,?,1,2,'2026-03-07')",
                  {pid, a});
    dm->qryM.Exec("insert into rsns(pid,wid,url,txt) values(?,?,?,?)",
                  {pid, a, "http://shop.example/post", "400 Bad Request\r\nline two, \"quoted\""});
    AddLog(pid, b, 1, "2026-03-08");
    const std::string expected = RunReportCsv(pid);

    const TempFolder out;
    const std::string file = (out.Path() / "report.csv").string();
    const Ran written = RunProgram({"--db", Db(), "report", "Bike", "--csv", file.c_str()});
    EXPECT_EQ(written.exit, 0) << written.err;
    QFile csv(QString::fromStdString(file));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll().toStdString(), expected);

    const Ran toStdout = RunProgram({"--db", Db(), "report", "Bike", "--csv", "-"});
    EXPECT_EQ(toStdout.out, expected);

    // As a table: one line per logged website, the reason's line break flattened.
    const Ran table = RunProgram({"--db", Db(), "report", "Bike"});
    EXPECT_EQ(table.exit, 0) << table.err;
    const std::vector<std::string> lines = Lines(table.out);
    ASSERT_EQ(lines.size(), 3u) << table.out;
    EXPECT_TRUE(Has(lines[1], "Shop, \"best\"")) << table.out;
    EXPECT_TRUE(Has(lines[1], "400 Bad Request  line two")) << table.out;
    EXPECT_TRUE(Has(lines[2], "Second")) << table.out;
    EXPECT_TRUE(Has(expected, "'-Second"));
    EXPECT_EQ(lines[2].rfind("-Second", 0), 0u) << table.out;
}

TEST_F(LocalRunTest, AMissingDatabaseIsAnErrorAndNeverMade) {
    const TempFolder folder;
    const std::string missing = (folder.Path() / "data.mdb").string();
    const Ran r = RunProgram({"--db", missing.c_str(), "list"});
    EXPECT_EQ(r.exit, 2);
    EXPECT_TRUE(Has(r.err, "Can not connect to database")) << r.err;
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

    const Ran usage = RunProgram({"--db", Db(), "submit", "Bike", "--at-a-time", "40"});
    EXPECT_EQ(usage.exit, 2);
    EXPECT_TRUE(Has(usage.err, "--at-a-time")) << usage.err;
    EXPECT_EQ(Count("select count(*) from logs"), 0);
}

TEST_F(LocalRunTest, ARunIsRefusedWhileAnotherProgramHasTheFile) {
    Site("Good", "/ok");
    // Other names of the file are the same file.
    const auto symlink = db.Folder() / "link.mdb";
    const auto hardlink = db.Folder() / "hard.mdb";
    std::filesystem::create_symlink(db.Path(), symlink);
    std::filesystem::create_hard_link(db.Path(), hardlink);
    {
        const LockingChild window(db.Path());
        ASSERT_TRUE(window.Locked());
        for (const QString &name : {Db(), QString::fromStdString(symlink.string()),
                                    QString::fromStdString(hardlink.string())}) {
            const Ran r = RunProgram({"--db", name, "submit", "Bike"});
            EXPECT_EQ(r.exit, 2) << name.toStdString();
            EXPECT_TRUE(Has(r.err, "another Quillmate program")) << r.err;
        }
        EXPECT_TRUE(server.Requests().empty());
        EXPECT_EQ(Count("select count(*) from logs"), 0);
        // Reading is no run: the list still works beside the window.
        EXPECT_EQ(RunProgram({"--db", Db(), "list"}).exit, 0);
    }
    // A lock that is gone no longer refuses.
    EXPECT_EQ(RunProgram({"--db", Db(), "submit", "Bike"}).exit, 0);
}

}  // namespace
