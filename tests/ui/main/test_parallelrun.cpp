// Runs with several websites in flight, through the main window against local servers: each
// website's requests in its own order with its own cookies, the per-host limit, queued image
// prompts, Stop!, stalled servers and a database that cannot record an outcome.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "app/elementflags.h"
#include "app/msgbox.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "engine/parallelrun.h"
#include "engine/siteplan.h"
#include "extract/formscan.h"
#include "records/runlog.h"
#include "store/siteengine.h"
#include "tests/support/dbfixture.h"
#include "tests/support/gate.h"
#include "tests/support/rawserver.h"
#include "tests/support/testserver.h"
#include "tests/ui/main/mainfixture.h"
#include "tests/ui/main/mainwindow.h"
#include "ui/main/umain.h"

using namespace mainfixture;
using namespace mainwindow;
using namespace std::chrono_literals;

namespace {

constexpr long long kBound = 32;
constexpr long long kOnImage = 64;

// How many requests a server holds at once, at most.
class InFlight {
  public:
    void Enter() {
        std::lock_guard lock(m_);
        ++now_;
        most_ = std::max(most_, now_);
    }
    void Leave() {
        std::lock_guard lock(m_);
        --now_;
    }
    int Most() const {
        std::lock_guard lock(m_);
        return most_;
    }
    int Now() const {
        std::lock_guard lock(m_);
        return now_;
    }

  private:
    mutable std::mutex m_;
    int now_ = 0;
    int most_ = 0;
};

// A website server: "/login/NAME" sets the cookie sid=NAME; "POST /post/NAME" answers 200 only
// with that cookie; "/slow" waits for the gate. Each answer takes a little while, so that
// websites overlap.
struct SiteServer {
    SiteServer(Gate &gate, InFlight &all) : all(all) {
        server.Get(R"(/login/(\w+))", [this](const httplib::Request &req, httplib::Response &res) {
            Enter();
            std::this_thread::sleep_for(20ms);
            res.set_header("Set-Cookie", "sid=" + req.matches[1].str() + "; Path=/");
            res.set_content("in", "text/html");
            Leave();
        });
        server.Post(R"(/post/(\w+))", [this](const httplib::Request &req, httplib::Response &res) {
            Enter();
            std::this_thread::sleep_for(20ms);
            if (req.get_header_value("Cookie") != "sid=" + req.matches[1].str())
                res.status = 403;
            else
                res.set_content("posted", "text/html");
            Leave();
        });
        server.Get("/slow", [this, &gate](const httplib::Request &, httplib::Response &res) {
            flight.Enter();
            gate.Wait();
            res.set_content("late", "text/html");
            flight.Leave();
        });
        server.Post("/slow", [this, &gate](const httplib::Request &, httplib::Response &res) {
            flight.Enter();
            gate.Wait();
            res.set_content("late", "text/html");
            flight.Leave();
        });
        server.Post(R"(/open/(\w+))", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("posted", "text/html");
        });
        server.Get("/img.png", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("not an image", "image/png");
        });
        server.Start();
    }
    void Enter() {
        flight.Enter();
        all.Enter();
    }
    void Leave() {
        flight.Leave();
        all.Leave();
    }
    TestServer server;
    InFlight flight;
    InFlight &all;
};

class ParallelRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dm->http.SetEventPump([] { QCoreApplication::processEvents(); });
        const long long users = AddTemplet("Users", 2);
        user = AddProduct(users, "alice");
        tid = AddTemplet("Books", 1, users, user);
        pid = AddProduct(tid, "Novel");
        for (int i = 0; i < 4; ++i)
            servers.push_back(std::make_unique<SiteServer>(gate, all));
    }
    void TearDown() override { gate.Open(); }

    // A website that logs in and posts with its own name, on server s.
    long long LoginAndPost(const std::string &name, int s) {
        const long long wid = AddSite(tid, name);
        AddUrl(wid, UserLogin, servers[s]->server.Url("/login/" + name), 1, 0);
        const long long post =
            AddUrl(wid, FormSubmit, servers[s]->server.Url("/post/" + name), 2, 1);
        AddElement(post, "n", name);
        return wid;
    }

    long long Slow(const std::string &name, int s) {
        const long long wid = AddSite(tid, name);
        AddUrl(wid, FormSubmit, servers[s]->server.Url("/slow"), 1, 0);
        return wid;
    }

    // Without a gap between the websites of one host: the servers here hold many.
    static void AtATime(TfrmMain &frm, int n) {
        RunOptions options = frm.Options();
        options.atATime = n;
        options.hostGap = 0;
        frm.SetRunOptions(options);
    }

    // Chooses "Stop!" once the servers hold at least n requests together.
    void StopOnceWaiting(TfrmMain &frm, QTimer &poll, int n) {
        QObject::connect(&poll, &QTimer::timeout, &frm, [this, &frm, &poll, n] {
            int waiting = 0;
            for (const auto &s : servers)
                waiting += s->flight.Now();
            if (waiting < n)
                return;
            poll.stop();
            frm.miStop->trigger();
        });
        poll.start(1);
    }

    long long Logged(long long flg) {
        return Count("select count(*) from logs where pid=? and swi=1 and flg=?", {pid, flg});
    }

    // Destroyed in reverse order: the database with the client first, then the servers,
    // then the gate they may wait on.
    Gate gate;
    InFlight all;  // requests held by every server together
    std::vector<std::unique_ptr<SiteServer>> servers;
    TestDatabase db;
    long long user = 0, tid = 0, pid = 0;
};

TEST_F(ParallelRunTest, EachWebsiteKeepsItsOrderAndItsCookies) {
    for (int i = 0; i < 20; ++i)
        LoginAndPost("site" + std::to_string(i), i % 4);
    TfrmMain frm;
    AtATime(frm, 4);
    frm.miSubmit->trigger();

    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:20, Fail/Ignore:0, All:20 (Unknown 20)");
    EXPECT_EQ(Logged(1), 20);
    EXPECT_EQ(Count("select count(*) from logs"), 20);  // no mark left behind
    for (const auto &s : servers) {
        // Login before post for every website; the post carried the website's own cookie
        // (else the server would have answered 403, and the run logged a failure).
        std::map<std::string, std::vector<std::string>> perSite;
        for (const auto &r : s->server.Requests()) {
            const std::string path = r.target.substr(0, r.target.find('?'));
            const std::string name = path.substr(path.rfind('/') + 1);
            perSite[name].push_back(r.method);
        }
        EXPECT_EQ(perSite.size(), 5u);
        for (const auto &[name, methods] : perSite)
            EXPECT_EQ(methods, (std::vector<std::string>{"GET", "POST"})) << name;
    }
    // Websites overlapped, four at a time at most.
    EXPECT_GT(all.Most(), 1);
    EXPECT_LE(all.Most(), 4);
}

TEST_F(ParallelRunTest, AtMostTwoWebsitesOfOneHostAtOnce) {
    for (int i = 0; i < 6; ++i)
        LoginAndPost("s" + std::to_string(i), 0);
    TfrmMain frm;
    AtATime(frm, 8);
    frm.miSubmit->trigger();
    EXPECT_EQ(Logged(1), 6);
    EXPECT_EQ(servers[0]->flight.Most(), 2);
}

TEST_F(ParallelRunTest, OneAtATimeSendsInTheRowsOrder) {
    for (int i = 0; i < 3; ++i)
        LoginAndPost("s" + std::to_string(i), 0);
    TfrmMain frm;
    AtATime(frm, 1);
    frm.miSubmit->trigger();
    std::vector<std::string> targets;
    for (const auto &r : servers[0]->server.Requests())
        targets.push_back(r.target.substr(0, r.target.find('?')));
    EXPECT_EQ(targets, (std::vector<std::string>{"/login/s0", "/post/s0", "/login/s1", "/post/s1",
                                                 "/login/s2", "/post/s2"}));
    EXPECT_EQ(servers[0]->flight.Most(), 1);
}

TEST_F(ParallelRunTest, ImagePromptsQueueAndACancelFailsOnlyItsWebsite) {
    std::vector<long long> sites;
    for (int i = 0; i < 3; ++i) {
        const long long wid = AddSite(tid, "img" + std::to_string(i));
        const long long uid =
            AddUrl(wid, FormSubmit, servers[i]->server.Url("/open/img" + std::to_string(i)), 2);
        AddElement(uid, "code", servers[i]->server.Url("/img.png"), kOnImage);
        sites.push_back(wid);
    }
    TfrmMain frm;
    AtATime(frm, 8);
    int open = 0, mostOpen = 0, asked = 0;
    std::vector<std::string> order;
    dm->imgValPrompt = [&](QWidget *, HttpClient &client, const std::string &logUrl,
                           const std::string &) -> std::optional<std::string> {
        ++open;
        mostOpen = std::max(mostOpen, open);
        order.push_back(client.Session());
        // While a prompt is open, events run (the others go on).
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(5ms);
        }
        --open;
        ++asked;
        if (logUrl.find("img1") != std::string::npos)
            return std::nullopt;
        return std::string("abc");
    };
    frm.miSubmit->trigger();
    dm->imgValPrompt = nullptr;

    EXPECT_EQ(asked, 3);
    EXPECT_EQ(mostOpen, 1);  // one dialog at a time
    // In the order their websites started.
    EXPECT_EQ(order, (std::vector<std::string>{SiteSession(sites[0]), SiteSession(sites[1]),
                                               SiteSession(sites[2])}));
    EXPECT_EQ(Count("select flg from logs where wid=?", {sites[0]}), 1);
    EXPECT_EQ(Count("select flg from logs where wid=?", {sites[1]}), 2);
    EXPECT_EQ(Count("select flg from logs where wid=?", {sites[2]}), 1);
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:2, Fail/Ignore:1, All:3 (Unknown 2)");
}

TEST_F(ParallelRunTest, StopWithEightInFlightLogsNoSuccess) {
    for (int i = 0; i < 8; ++i)
        Slow("slow" + std::to_string(i), i % 4);
    for (int i = 0; i < 4; ++i)
        LoginAndPost("later" + std::to_string(i), i);
    TfrmMain frm;
    AtATime(frm, 8);
    QTimer poll;
    StopOnceWaiting(frm, poll, 8);
    frm.miSubmit->trigger();
    gate.Open();

    EXPECT_EQ(Logged(1), 0);
    EXPECT_EQ(Logged(2), 8);
    EXPECT_EQ(Count("select count(*) from rsns where txt='Stop!'"), 8);
    EXPECT_EQ(Logged(kLogSending), 0);
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:0, Fail/Ignore:8, All:8");
    EXPECT_FALSE(frm.Running());
}

// A website whose form data went out and got no answer may have acted on it: after Stop! or
// a stall it stays in doubt with why, while one stopped before its data went out fails.
TEST_F(ParallelRunTest, DataThatWentOutWithoutAnAnswerLeavesTheWebsiteInDoubt) {
    std::vector<long long> posts, gets;
    for (int i = 0; i < 2; ++i) {
        posts.push_back(AddSite(tid, "post" + std::to_string(i)));
        AddElement(AddUrl(posts.back(), FormSubmit, servers[i]->server.Url("/slow"), 2), "a", "1");
        gets.push_back(Slow("get" + std::to_string(i), i + 2));
    }
    {
        TfrmMain frm;
        AtATime(frm, 8);
        QTimer poll;
        StopOnceWaiting(frm, poll, 4);
        frm.miSubmit->trigger();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(Count("select flg from logs where wid=?", {posts[i]}), kLogSending);
            dm->qryM.Open("select txt from rsns where wid=?", {posts[i]});
            EXPECT_EQ(dm->qryM.Str(0), "POST " + servers[i]->server.Url("/slow") +
                                           ": stopped after the data was sent");
            dm->qryM.Close();
            EXPECT_EQ(Count("select flg from logs where wid=?", {gets[i]}), 2);
        }
        EXPECT_EQ(frm.FindSiteItem(posts[0])->text(colSubmission).right(7), ": Sent?");
        EXPECT_TRUE(frm.FindSiteItem(posts[0])
                        ->toolTip(colSubmission)
                        .contains("stopped after the data was sent; check the website"));
    }

    // A stalled answer to the data: in doubt too, and the next run leaves it alone.
    gate.Open();
    for (const auto &s : servers)
        while (s->flight.Now() > 0)
            std::this_thread::sleep_for(1ms);
    dm->qryM.Exec("delete from logs");
    NetSettings settings = dm->net.Settings();
    settings.limits.stall = 300ms;
    dm->net.SetSettings(settings);
    gate.Close();
    TfrmMain frm;
    AtATime(frm, 8);
    frm.miSubmit->trigger();
    EXPECT_EQ(Count("select count(*) from logs where flg=?", {kLogSending}), 2);
    dm->qryM.Open("select txt from rsns where wid=?", {posts[1]});
    EXPECT_EQ(dm->qryM.Str(0), "POST " + servers[1]->server.Url("/slow") +
                                   ": no answer for 300 ms after the data was sent");
    dm->qryM.Close();
    gate.Open();
    const auto before = servers[0]->server.Requests().size();
    frm.miSubmit->trigger();
    EXPECT_EQ(servers[0]->server.Requests().size(), before);
}

TEST_F(ParallelRunTest, AStalledWebsiteFailsAtTheStallLimitAndTheRunGoesOn) {
    // The first website's server sends the start of its answer and then nothing more.
    TestServer staller;
    staller.Get("/stall", [&](const httplib::Request &, httplib::Response &res) {
        res.set_chunked_content_provider("text/html", [&](std::size_t, httplib::DataSink &sink) {
            sink.write("<html>", 6);
            gate.Wait();
            sink.done();
            return true;
        });
    });
    staller.Start();
    const long long stalled = AddSite(tid, "stalled");
    AddUrl(stalled, FormSubmit, staller.Url("/stall"), 1);
    const long long next = LoginAndPost("next", 0);
    NetSettings settings = dm->net.Settings();
    settings.limits.stall = 300ms;
    dm->net.SetSettings(settings);
    TfrmMain frm;
    AtATime(frm, 1);
    frm.miSubmit->trigger();
    gate.Open();

    EXPECT_EQ(Count("select flg from logs where wid=?", {stalled}), 2);
    EXPECT_EQ(Count("select flg from logs where wid=?", {next}), 1);
    dm->qryM.Open("select txt from rsns where wid=?", {stalled});
    EXPECT_EQ(dm->qryM.Str(0), "GET " + staller.Url("/stall") + ": no answer for 300 ms");
    dm->qryM.Close();
}

// Another program holds the database while a website's outcome is written: the run stops,
// names the website that was sent but not recorded, and keeps its mark, so no later run
// sends it again until the user resets it.
TEST_F(ParallelRunTest, AnOutcomeThatCannotBeWrittenStopsTheRunAndKeepsTheMark) {
    const long long held = Slow("held", 0);
    const long long after = LoginAndPost("after", 1);
    dm->conn.SetBusyLimit(50ms);
    Connection other;
    other.Open(db.Path());
    TfrmMain frm;
    AtATime(frm, 1);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &frm, [&] {
        if (servers[0]->flight.Now() == 0)
            return;
        poll.stop();
        other.ExecScript("begin immediate");  // a writer that does not let go
        gate.Open();
    });
    poll.start(1);
    MsgBoxTesting::TakeShown();
    frm.miSubmit->trigger();
    const auto shown = MsgBoxTesting::TakeShown();
    other.ExecScript("rollback");

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.indexOf("were sent, but their outcome could not be recorded"), -1);
    EXPECT_NE(shown[0].text.indexOf("\n    held"), -1) << shown[0].text.toStdString();
    EXPECT_EQ(Count("select flg from logs where wid=?", {held}), kLogSending);
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {after}), 0);
    EXPECT_TRUE(servers[1]->server.Requests().empty());

    // The next run sends the other website, but not the one in doubt.
    servers[0]->server.ClearRequests();
    frm.miSubmit->trigger();
    EXPECT_TRUE(servers[0]->server.Requests().empty());
    EXPECT_EQ(Count("select flg from logs where wid=?", {after}), 1);
    EXPECT_EQ(frm.FindSiteItem(held)->site.flg, kLogSending);
}

// A large page of live values is read on a worker thread: Stop! chosen while it is read ends
// the run with "Stop!", and the form it was read for is never sent.
TEST_F(ParallelRunTest, StopWhileALargeLivePageIsReadEndsTheRun) {
    std::atomic<bool> served{false};
    std::atomic<int> posts{0};
    std::string page = "<form method=post action=/big>";
    for (int i = 0; page.size() < (std::size_t{30} << 20); ++i)
        page += "<input name=f" + std::to_string(i) + " value=v>";
    page += "<input name=token value=t1></form>";
    TestServer big;
    big.Get("/big", [&](const httplib::Request &, httplib::Response &res) {
        // Of a type the test server does not compress, which would take longer than reading.
        res.set_content(page, "application/octet-stream");
        served = true;
    });
    big.Post("/big", [&](const httplib::Request &, httplib::Response &res) {
        ++posts;
        res.set_content("posted", "text/html");
    });
    big.Start();
    const long long wid = AddSite(tid, "big");
    const long long url = AddUrl(wid, FormSubmit, big.Url("/big"), 2);
    AddElement(url, "token", "old", FlagMask(kFlagLive) | 4);  // a hidden field read live
    TfrmMain frm;
    AtATime(frm, 1);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &frm, [&] {
        if (!served)
            return;
        poll.stop();
        frm.miStop->trigger();
    });
    poll.start(1);
    frm.miSubmit->trigger();
    EXPECT_EQ(posts, 0);
    dm->qryM.Open("select txt from rsns where wid=?", {wid});
    EXPECT_EQ(dm->qryM.Str(0), "Stop!");
    dm->qryM.Close();
    EXPECT_FALSE(frm.Running());
}

// Stop! chosen while the file is busy and the marks of the first websites wait to be
// written: once written, the marks of websites that never started are removed again in one
// transaction, so nothing shows in doubt, and the next run sends each website once.
TEST_F(ParallelRunTest, StopWhileTheMarksAreWrittenLeavesNoneForWebsitesNeverSent) {
    std::vector<long long> sites;
    for (int i = 0; i < 4; ++i)
        sites.push_back(LoginAndPost("site" + std::to_string(i), i));
    dm->conn.SetBusyLimit(5s);
    // As the program does: window events run while a statement waits.
    dm->conn.SetEventPump([] { QCoreApplication::processEvents(); });
    Connection other;
    other.Open(db.Path());
    TfrmMain frm;
    AtATime(frm, 8);
    other.ExecScript("begin immediate");  // the marks wait for this writer
    QTimer::singleShot(50, &frm, [&] {
        frm.miStop->trigger();
        other.ExecScript("commit");
    });
    frm.miSubmit->trigger();
    EXPECT_EQ(Count("select count(*) from logs"), 0);
    for (const auto &s : servers)
        EXPECT_TRUE(s->server.Requests().empty());
    for (long long wid : sites)
        EXPECT_EQ(frm.FindSiteItem(wid)->site.flg, 0);
    EXPECT_EQ(Count("select coalesce(sum(sent),0) from hostuse"), 0);  // nothing went

    frm.miSubmit->trigger();
    EXPECT_EQ(Count("select coalesce(sum(sent),0) from hostuse"), 4);
    EXPECT_EQ(Count("select count(*) from logs where flg=1"), 4);
    EXPECT_EQ(Count("select count(*) from logs"), 4);
    TfrmMain again;  // as after a restart
    for (long long wid : sites)
        EXPECT_EQ(again.FindSiteItem(wid)->site.flg, 1);
}

// The run stops because the log can not be written: a website still in flight ends with that
// reason, not with a "Stop!" that nobody chose.
TEST_F(ParallelRunTest, AWebsiteEndedForTheLogSaysSo) {
    RawServer silent([](RawServer::Connection &c, const RawServer::Request &) {
        c.Pause(10000);
        return false;
    });
    const long long held = Slow("held", 0);
    const long long waiting = AddSite(tid, "waiting");
    AddUrl(waiting, FormSubmit, silent.Url("/never"), 1);
    dm->conn.SetBusyLimit(50ms);
    Connection other;
    other.Open(db.Path());
    TfrmMain frm;
    AtATime(frm, 2);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &frm, [&] {
        if (servers[0]->flight.Now() == 0 || silent.Requests().empty())
            return;
        poll.stop();
        other.ExecScript("begin immediate");
        gate.Open();
    });
    poll.start(1);
    MsgBoxTesting::TakeShown();
    frm.miSubmit->trigger();
    MsgBoxTesting::TakeShown();
    other.ExecScript("rollback");
    EXPECT_NE(frm.FindSiteItem(waiting)->toolTip(colSubmission).indexOf(kLogUnwritable), -1)
        << frm.FindSiteItem(waiting)->toolTip(colSubmission).toStdString();
    EXPECT_EQ(frm.FindSiteItem(waiting)->toolTip(colSubmission).indexOf("Stop!"), -1);
    EXPECT_EQ(frm.FindSiteItem(held)->site.flg, kLogSending);
    silent.Stop();
}

// A job of one website whose first attempt at writing its outcome fails.
class OutcomeFailsOnce : public RunJob {
  public:
    OutcomeFailsOnce(long long wid, long long uid, long long pid)
        : wid_(wid), uid_(uid), pid_(pid) {}
    int Count() const override { return 1; }
    RunSite Prepare(int pos) override {
        RunSite site;
        site.pos = pos;
        site.wid = wid_;
        site.name = "once";
        site.plan = ReadSubmitPlan(wid_, uid_, pid_);
        return site;
    }
    void WriteMarker(const RunSite &site) override { WriteSubmitMarker(pid_, site.wid); }
    void RemoveMarker(const RunSite &site) override { RemoveSubmitMarker(pid_, site.wid); }
    void WriteOutcome(const RunSite &site, const SiteOutcome &outcome) override {
        if (tries_++ == 0)
            throw std::runtime_error("database is locked");
        WriteSubmitOutcome(pid_, site.wid, outcome.result, "", "");
    }
    void AskImage(const RunSite &, const std::string &, const std::string &,
                  std::function<void(std::optional<std::string>)> answer) override {
        answer(std::nullopt);
    }
    int tries_ = 0;

  private:
    long long wid_, uid_, pid_;
};

TEST_F(ParallelRunTest, AnOutcomeWrittenAtTheSecondTryDoesNotStopTheRun) {
    const long long wid = LoginAndPost("once", 0);
    OutcomeFailsOnce job(wid, user, pid);
    ParallelRun run(dm->net, job, {1, 2});
    run.Run();
    EXPECT_EQ(run.RecordError(), "");
    EXPECT_FALSE(run.Stopped());
    EXPECT_EQ(job.tries_, 2);
    EXPECT_EQ(Count("select flg from logs where wid=?", {wid}), 1);
}

}  // namespace

// The user's politeness settings: a gap between two websites of one host, and websites of
// one host per day, earlier runs of the day counted. A held website shows it waits while the
// websites of other hosts go on; one the day's limit keeps is skipped with that reason, and
// nothing is sent or logged for it. Times are the server's record of the requests.
TEST_F(ParallelRunTest, AHostsGapAndDayLimitHoldItsWebsitesWhileOthersGoOn) {
    const long long a1 = LoginAndPost("a1", 0);
    const long long a2 = LoginAndPost("a2", 0);
    const long long a3 = LoginAndPost("a3", 0);
    const long long b1 = LoginAndPost("b1", 1);
    TfrmMain frm;
    RunOptions options = frm.Options();
    options.atATime = 8;
    options.hostGap = 1;
    options.hostPerDay = 2;
    frm.SetRunOptions(options);
    std::set<QString> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { seen.insert(Cell(frm, a2, colSubmission)); });
    watch.start(10);
    frm.miSubmit->trigger();
    watch.stop();

    EXPECT_EQ(seen.count("Waiting: host limit"), 1u);
    EXPECT_TRUE(Cell(frm, a1, colSubmission).endsWith(": Succ!"));
    EXPECT_TRUE(Cell(frm, a2, colSubmission).endsWith(": Succ!"));
    EXPECT_TRUE(Cell(frm, b1, colSubmission).endsWith(": Succ!"));
    EXPECT_EQ(Cell(frm, a3, colSubmission), "Skipped: host limit");
    const std::string host = "127.0.0.1:" + std::to_string(servers[0]->server.Port());
    EXPECT_NE(
        frm.FindSiteItem(a3)
            ->toolTip(colSubmission)
            .indexOf(QString::fromStdString("host limit: 2 websites of " + host + " per day")),
        -1)
        << frm.FindSiteItem(a3)->toolTip(colSubmission).toStdString();
    EXPECT_TRUE(frm.sbPanel3->text().startsWith("Done! Succ:3, Fail/Ignore:1, All:4"))
        << frm.sbPanel3->text().toStdString();
    EXPECT_EQ(Logged(1), 3);
    EXPECT_EQ(Count("select count(*) from logs where wid=?", {a3}), 0);

    const auto first = [](const TestServer &server, const std::string &target) {
        for (const RecordedRequest &r : server.Requests())
            if (r.target.rfind(target, 0) == 0)
                return r.at;
        return std::chrono::steady_clock::time_point{};
    };
    const auto a1At = first(servers[0]->server, "/login/a1");
    const auto a2At = first(servers[0]->server, "/login/a2");
    const auto b1At = first(servers[1]->server, "/login/b1");
    EXPECT_GE(a2At - a1At, 990ms);
    EXPECT_LT(b1At, a2At);  // the other host did not wait for it
    EXPECT_EQ(first(servers[0]->server, "/login/a3"), std::chrono::steady_clock::time_point{});
    EXPECT_EQ(Count("select sent from hostuse where host=?", {host}), 2);

    // The next run of the day still counts them: the host takes no more today.
    servers[0]->server.ClearRequests();
    frm.miSubmit->trigger();
    EXPECT_EQ(Cell(frm, a3, colSubmission), "Skipped: host limit");
    EXPECT_TRUE(servers[0]->server.Requests().empty());
}

// Browser websites in the same run: each in a page of its own, at most "Browser pages at a
// time" of them at once, beside plain websites; Stop! closes every page at once; without the
// browser's helper program they fail with that reason while the plain ones run on.
class BrowserInRunTest : public ParallelRunTest {
  protected:
    void SetUp() override {
        ParallelRunTest::SetUp();
        pages.Get(R"(/page/(\w+))", [this](const httplib::Request &, httplib::Response &res) {
            pageFlight.Enter();
            std::this_thread::sleep_for(150ms);
            res.set_content(
                "<form method=post action=/done><input name=q>"
                "<button name=go>Go</button></form>",
                "text/html");
            pageFlight.Leave();
        });
        pages.Get("/hang", [this](const httplib::Request &, httplib::Response &res) {
            pageFlight.Enter();
            gate.Wait();
            res.set_content("late", "text/html");
            pageFlight.Leave();
        });
        pages.Post("/done", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<p>Thanks</p>", "text/html");
        });
        pages.Start();
    }
    long long BrowserSite(const std::string &name, const std::string &path) {
        const long long wid = AddSite(tid, name);
        StoreSiteEngine(dm->qryM, wid, PageEngine::Browser);
        const long long u = AddUrl(wid, FormSubmit, pages.Url(path), 2, 0);
        AddElement(u, "q", name, KindText);
        AddElement(u, "go", "", KindSubmit | FlagMask(kFlagSubmitter) | FlagMask(kFlagPressed));
        return wid;
    }
    void Options(TfrmMain &frm, int atATime, int browserPages) {
        RunOptions options = frm.Options();
        options.atATime = atATime;
        options.browserPages = browserPages;
        options.hostGap = 0;
        frm.SetRunOptions(options);
    }
    TestServer pages;
    InFlight pageFlight;
};

TEST_F(BrowserInRunTest, BrowserPagesAreBoundedAndPlainWebsitesRunBeside) {
    for (int i = 0; i < 4; ++i) {
        BrowserSite("page" + std::to_string(i), "/page/p" + std::to_string(i));
        LoginAndPost("plain" + std::to_string(i), i);
    }
    TfrmMain frm;
    Options(frm, 8, 2);
    frm.miSubmit->trigger();
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:8, Fail/Ignore:0, All:8 (Unknown 8)");
    EXPECT_EQ(Logged(1), 8);
    EXPECT_EQ(pageFlight.Most(), 2);
    int posted = 0;
    for (const RecordedRequest &r : pages.Requests())
        posted += r.method == "POST" && r.target == "/done" && r.body.rfind("q=page", 0) == 0;
    EXPECT_EQ(posted, 4);
}

TEST_F(BrowserInRunTest, StopClosesEveryPageAtOnce) {
    BrowserSite("hang0", "/hang");
    BrowserSite("hang1", "/hang");
    TfrmMain frm;
    Options(frm, 8, 2);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &frm, [&] {
        if (pageFlight.Now() < 2)
            return;
        poll.stop();
        frm.miStop->trigger();
    });
    poll.start(5);
    frm.miSubmit->trigger();
    // Over while the server still holds both pages' requests.
    EXPECT_EQ(pageFlight.Now(), 2);
    gate.Open();
    EXPECT_EQ(Logged(2), 2);
    EXPECT_EQ(Count("select count(*) from rsns where txt='Stop!'"), 2);
    EXPECT_FALSE(frm.Running());
}

TEST_F(BrowserInRunTest, WithoutTheHelperProgramBrowserWebsitesFailAndPlainOnesRunOn) {
    const long long browser = BrowserSite("page", "/page/p");
    LoginAndPost("plain", 0);
    qputenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
    TfrmMain frm;
    frm.miSubmit->trigger();
    qunsetenv("QTWEBENGINEPROCESS_PATH");
    EXPECT_EQ(frm.sbPanel3->text(), "Done! Succ:1, Fail/Ignore:1, All:2 (Unknown 1)");
    EXPECT_NE(Text("select txt from rsns where wid=?", {browser}).find("helper program is missing"),
              std::string::npos);
    EXPECT_TRUE(pages.Requests().empty());
}
