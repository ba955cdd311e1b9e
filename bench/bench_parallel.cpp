// Times the main window's "Submit Now" with several websites in flight against local servers
// that answer every request after a fixed delay, next to a bare libcurl multi loop that sends
// the same requests with the same number of websites in flight. The delay stands for the
// network, so the run should cost little more than the bare loop; with one website at a time
// it should cost little more than the delays themselves. Needs no display and no input.
#include <curl/curl.h>
#include <httplib.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/udm.h"
#include "app/upublic.h"
#include "bench/benchcommon.h"
#include "bench/localserver.h"
#include "net/httpclient.h"
#include "ui/main/umain.h"

namespace {

constexpr int kSites = 200;
constexpr int kServers = 16;  // websites spread over hosts, as a real list is
constexpr auto kDelay = std::chrono::milliseconds(50);

// A website server on a port of its own: a login GET that sets a cookie and a form POST,
// each answered after the delay.
class DelayServer {
  public:
    DelayServer() {
        httplib::Server &raw = server_.Raw();
        raw.set_tcp_nodelay(true);
        raw.set_keep_alive_max_count(1000000);
        raw.new_task_queue = [] { return new httplib::ThreadPool(24); };
        raw.Get(R"(/login/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
            std::this_thread::sleep_for(kDelay);
            res.set_header("Set-Cookie", "sid=" + req.matches[1].str() + "; Path=/");
            res.set_content("<html>login</html>", "text/html");
        });
        raw.Post(R"(/submit/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
            std::this_thread::sleep_for(kDelay);
            if (req.get_header_value("Cookie") != "sid=" + req.matches[1].str())
                res.status = 403;
            res.set_content("<html>thanks</html>", "text/html");
        });
        server_.Start();
    }
    std::string Base() const { return server_.Base(); }

  private:
    bench::LocalServer server_;
};

struct Site {
    std::string login;  // GET address with its query
    std::string submit;
    std::string body;
};

using bench::Insert;

// The websites in the database (a login GET with two elements, a submit POST with ten), and
// the same requests written out for the bare loop.
std::vector<Site> BuildSites(const std::vector<std::unique_ptr<DelayServer>> &servers) {
    std::vector<Site> sites;
    dm->conn.ExecScript("begin");
    const long long users = Insert("insert into tmps (tnam,tag) values ('Users',2)", {});
    const long long user = Insert("insert into prds (tid,pnam) values (?,'user')", {users});
    const long long tid =
        Insert("insert into tmps (tnam,utid,uid,tag) values ('Ads',?,?,1)", {users, user});
    Insert("insert into prds (tid,pnam) values (?,'product')", {tid});
    for (int i = 0; i < kSites; ++i) {
        const std::string base = servers[i % kServers]->Base();
        const std::string n = std::to_string(i);
        const long long wid =
            Insert("insert into wsit (tid,nam,url,tag) values (?,?,?,0)", {tid, "site " + n, base});
        Site site;
        site.login = base + "/login/" + n;
        site.submit = base + "/submit/" + n;
        const long long login =
            Insert("insert into urls (wid,url,act,met,tag,onu) values (?,?,?,1,3,0)",
                   {wid, site.login, site.login});
        Insert("insert into nves (uid,nam,val,flg) values (?,'user','bench',1)", {login});
        Insert("insert into nves (uid,nam,val,flg) values (?,'pass','secret',5)", {login});
        site.login += "?user=bench&pass=secret";
        const long long submit =
            Insert("insert into urls (wid,url,act,met,tag,onu) values (?,?,?,2,1,1)",
                   {wid, site.submit, site.submit});
        for (int k = 0; k < 10; ++k) {
            const std::string name = "f" + std::to_string(k);
            const std::string value = "value " + std::to_string(k);
            Insert("insert into nves (uid,nam,val,flg) values (?,?,?,1)", {submit, name, value});
            site.body += (k ? "&" : "") + name + "=value+" + std::to_string(k);
        }
        sites.push_back(std::move(site));
    }
    dm->conn.ExecScript("commit");
    return sites;
}

// The bare loop: inFlight websites at a time, each a GET and then a POST on an easy handle of
// its own with its own cookies, in one multi handle that shares the connections.
double BareMulti(const std::vector<Site> &sites, int inFlight) {
    struct Slot {
        std::size_t site = 0;
        int step = 0;
        CURL *easy = nullptr;
    };
    CURLM *multi = curl_multi_init();
    std::deque<std::size_t> waiting;
    for (std::size_t i = 0; i < sites.size(); ++i)
        waiting.push_back(i);
    const auto discard = +[](char *, size_t size, size_t count, void *) { return size * count; };
    int failures = 0;
    const auto start = std::chrono::steady_clock::now();
    auto startSite = [&](std::size_t i) {
        auto *slot = new Slot{i, 0, curl_easy_init()};
        curl_easy_setopt(slot->easy, CURLOPT_PRIVATE, slot);
        curl_easy_setopt(slot->easy, CURLOPT_URL, sites[i].login.c_str());
        curl_easy_setopt(slot->easy, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(slot->easy, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(slot->easy, CURLOPT_PROXY, "");
        curl_multi_add_handle(multi, slot->easy);
    };
    int running = 0;
    for (int k = 0; k < inFlight && !waiting.empty(); ++k) {
        startSite(waiting.front());
        waiting.pop_front();
        ++running;
    }
    while (running > 0) {
        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg *msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            Slot *slot = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &slot);
            long status = 0;
            curl_easy_getinfo(slot->easy, CURLINFO_RESPONSE_CODE, &status);
            if (msg->data.result != CURLE_OK || status != 200)
                ++failures;
            curl_multi_remove_handle(multi, slot->easy);
            if (slot->step == 0) {
                slot->step = 1;
                const Site &site = sites[slot->site];
                curl_easy_setopt(slot->easy, CURLOPT_URL, site.submit.c_str());
                curl_easy_setopt(slot->easy, CURLOPT_POSTFIELDSIZE,
                                 static_cast<long>(site.body.size()));
                curl_easy_setopt(slot->easy, CURLOPT_POSTFIELDS, site.body.c_str());
                // On a fresh connection, as the program sends a form's data.
                curl_easy_setopt(slot->easy, CURLOPT_FRESH_CONNECT, 1L);
                curl_multi_add_handle(multi, slot->easy);
                continue;
            }
            curl_easy_cleanup(slot->easy);
            delete slot;
            --running;
            if (!waiting.empty()) {
                startSite(waiting.front());
                waiting.pop_front();
                ++running;
            }
        }
        if (running > 0)
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    curl_multi_cleanup(multi);
    if (failures)
        throw std::runtime_error("the bare loop had " + std::to_string(failures) + " failures");
    return bench::SecondsSince(start);
}

// "Submit Now" on a freshly opened window, with the log emptied first.
double SubmitNow(int atATime) {
    dm->qryM.Exec("delete from logs");
    dm->qryM.Exec("delete from rsns");
    TfrmMain frm;
    RunOptions options = frm.Options();
    options.atATime = atATime;
    options.retries = 0;
    options.hostGap = 0;  // the program is measured, not the politeness to each host
    options.proxy.clear();
    frm.SetRunOptions(options);
    frm.show();
    QCoreApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    frm.miSubmitClick();
    const double s = bench::SecondsSince(start);
    const QString expected =
        QString::asprintf("Done! Succ:%d, Fail/Ignore:0, All:%d", kSites, kSites);
    if (!frm.sbPanel3->text().startsWith(expected))
        throw std::runtime_error("the run ended with " + frm.sbPanel3->text().toStdString());
    return s;
}

}  // namespace

int main(int argc, char *argv[]) {
    bench::UseOffscreenByDefault();
    QApplication app(argc, argv);
    try {
        std::vector<std::unique_ptr<DelayServer>> servers;
        for (int i = 0; i < kServers; ++i)
            servers.push_back(std::make_unique<DelayServer>());
        const bench::BenchDatabase db;
        bench::PumpEventsWhileRequestsWait();
        const std::vector<Site> sites = BuildSites(servers);
        std::printf(
            "websites: %d on %d hosts, two requests each, every answer after %lld ms; "
            "log rows committed with a disk sync\n",
            kSites, kServers, static_cast<long long>(kDelay.count()));

        for (int n : {8, 16}) {
            const double bare = BareMulti(sites, n);
            const double run = SubmitNow(n);
            std::printf("%d at a time: libcurl multi %.3f s, \"Submit Now\" %.3f s\n", n, bare,
                        run);
            std::printf("parallel %d/libcurl-multi %d ratio: %.2f\n", n, n, run / bare);
        }
        const double floor = 2.0 * kSites * std::chrono::duration<double>(kDelay).count();
        const double sequential = SubmitNow(1);
        // Diagnostic only: with one website at a time each website waits for the disk sync
        // that commits its mark before its first request; this is the run without them.
        dm->conn.ExecScript("pragma synchronous=off");
        const double unsynced = SubmitNow(1);
        dm->conn.ExecScript("pragma synchronous=full");
        std::printf("1 at a time: \"Submit Now\" %.3f s, network floor %.3f s\n", sequential,
                    floor);
        std::printf("diagnostic without disk syncs: %.3f s, ratio %.2f\n", unsynced,
                    unsynced / floor);
        std::printf("sequential/network floor ratio: %.2f\n", sequential / floor);
    } catch (const std::exception &ex) {
        std::fprintf(stderr, "bench-parallel: %s\n", ex.what());
        return 1;
    }
    return 0;
}
