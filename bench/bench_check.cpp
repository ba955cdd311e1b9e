// Times "Check Websites" over 500 websites whose pages a local server answers after 50 ms,
// each website on a host of its own (sN.localhost, which resolves to this machine), next to a
// bare libcurl multi loop that fetches the same pages with the same number at once. The
// delay stands for the network: the check should cost little more than the bare loop.
// Needs no display and no input.
#include <curl/curl.h>
#include <httplib.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/udm.h"
#include "app/upublic.h"
#include "bench/benchcommon.h"
#include "bench/localserver.h"
#include "check/checkplan.h"
#include "check/sitecheck.h"
#include "net/transferloop.h"

namespace {

constexpr int kSites = 500;
constexpr int kAtATime = 16;
constexpr auto kDelay = std::chrono::milliseconds(50);
constexpr int kFields = 10;

std::string FormPage(const std::string &n) {
    std::string page = "<!DOCTYPE html><html><head><title>Post an ad " + n +
                       "</title></head><body><h1>Post an ad</h1><form action=\"/post/" + n +
                       "\" method=\"post\">";
    for (int k = 0; k < kFields; ++k)
        page += "<p><label for=\"f" + std::to_string(k) + "\">Field " + std::to_string(k) +
                "</label> <input id=\"f" + std::to_string(k) + "\" name=\"f" + std::to_string(k) +
                "\" required></p>";
    page += "<p><input type=\"submit\" value=\"Post\"></p></form>";
    // Some text around it, as a real page has.
    for (int k = 0; k < 40; ++k)
        page += "<p>Rules of the site, paragraph " + std::to_string(k) +
                ": be kind, post each ad once, and describe it well.</p>";
    return page + "</body></html>";
}

using bench::Insert;

std::string Host(int i, int port) {
    return "http://s" + std::to_string(i) + ".localhost:" + std::to_string(port);
}

// The websites in the database, as Get Element learns the page; their page addresses.
std::vector<std::string> BuildSites(int port, long long *tid) {
    std::vector<std::string> pages;
    dm->conn.ExecScript("begin");
    const long long users = Insert("insert into tmps (tnam,tag) values ('Users',2)", {});
    const long long user = Insert("insert into prds (tid,pnam) values (?,'user')", {users});
    *tid = Insert("insert into tmps (tnam,utid,uid,tag) values ('Ads',?,?,1)", {users, user});
    for (int i = 0; i < kSites; ++i) {
        const std::string n = std::to_string(i);
        const std::string base = Host(i, port);
        const long long wid = Insert("insert into wsit (tid,nam,url,tag) values (?,?,?,0)",
                                     {*tid, "site " + n, base});
        const long long uid =
            Insert("insert into urls (wid,url,act,met,tag,onu) values (?,?,?,2,1,0)",
                   {wid, base + "/form/" + n, base + "/post/" + n});
        for (int k = 0; k < kFields; ++k)
            Insert("insert into nves (uid,nam,val,flg) values (?,?,'',1)",
                   {uid, "f" + std::to_string(k)});
        Insert("insert into nves (uid,nam,val,flg) values (?,'','Post',11)", {uid});
        pages.push_back(base + "/form/" + n);
    }
    dm->conn.ExecScript("commit");
    return pages;
}

// The bare loop: the same pages, inFlight at a time, each kept in memory.
double BareMulti(const std::vector<std::string> &pages, int inFlight) {
    struct Slot {
        CURL *easy = nullptr;
        std::string body;
    };
    CURLM *multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(inFlight));
    std::deque<std::size_t> waiting;
    for (std::size_t i = 0; i < pages.size(); ++i)
        waiting.push_back(i);
    const auto keep = +[](char *data, size_t size, size_t count, void *user) {
        static_cast<Slot *>(user)->body.append(data, size * count);
        return size * count;
    };
    int failures = 0;
    int running = 0;
    const auto start = std::chrono::steady_clock::now();
    auto startPage = [&](std::size_t i) {
        auto *slot = new Slot{curl_easy_init(), {}};
        curl_easy_setopt(slot->easy, CURLOPT_PRIVATE, slot);
        curl_easy_setopt(slot->easy, CURLOPT_URL, pages[i].c_str());
        curl_easy_setopt(slot->easy, CURLOPT_WRITEFUNCTION, keep);
        curl_easy_setopt(slot->easy, CURLOPT_WRITEDATA, slot);
        curl_easy_setopt(slot->easy, CURLOPT_PROXY, "");
        curl_multi_add_handle(multi, slot->easy);
        ++running;
    };
    for (int k = 0; k < inFlight && !waiting.empty(); ++k) {
        startPage(waiting.front());
        waiting.pop_front();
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
            if (msg->data.result != CURLE_OK || status != 200 || slot->body.empty())
                ++failures;
            curl_multi_remove_handle(multi, slot->easy);
            curl_easy_cleanup(slot->easy);
            delete slot;
            --running;
            if (!waiting.empty()) {
                startPage(waiting.front());
                waiting.pop_front();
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

// The check as "Check Websites" runs it: the websites read from the file, their pages
// fetched, read and compared; every one must come out unchanged.
double Check(long long tid, int inFlight) {
    const auto start = std::chrono::steady_clock::now();
    CheckLimits limits;
    limits.atATime = inFlight;
    SiteCheck check(dm->net, ReadCheckSites(tid), limits);
    int unchanged = 0;
    std::string first;
    check.OnDone([&](std::size_t, const SiteFinding &f) {
        if (f.state == CheckState::Unchanged)
            ++unchanged;
        else if (first.empty())
            first = f.Text();
    });
    check.Run();
    const double s = bench::SecondsSince(start);
    if (unchanged != kSites)
        throw std::runtime_error("the check found " + std::to_string(kSites - unchanged) +
                                 " websites changed, the first: " + first);
    return s;
}

}  // namespace

int main(int argc, char *argv[]) {
    bench::UseOffscreenByDefault();
    QCoreApplication app(argc, argv);
    try {
        bench::LocalServer server;
        httplib::Server &raw = server.Raw();
        raw.set_tcp_nodelay(true);
        raw.set_keep_alive_max_count(1000000);
        raw.new_task_queue = [] { return new httplib::ThreadPool(kAtATime + 8); };
        raw.Get(R"(/form/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
            std::this_thread::sleep_for(kDelay);
            res.set_content(FormPage(req.matches[1].str()), "text/html; charset=utf-8");
        });
        server.Start();
        const int port = std::stoi(server.Base().substr(server.Base().rfind(':') + 1));
        const bench::BenchDatabase db;
        long long tid = 0;
        const std::vector<std::string> pages = BuildSites(port, &tid);
        std::printf(
            "websites: %d, each on a host of its own, one form page each (%zu bytes), answered "
            "after %lld ms; %d at a time\n",
            kSites, FormPage("0").size(), static_cast<long long>(kDelay.count()), kAtATime);
        // Once each first, so that neither pays for a cold start.
        BareMulti(pages, kAtATime);
        const double bare = BareMulti(pages, kAtATime);
        const double check = Check(tid, kAtATime);
        std::printf("libcurl multi: %.3f s\n", bare);
        std::printf("check %d websites at %lld ms: %.3f s\n", kSites,
                    static_cast<long long>(kDelay.count()), check);
        std::printf("check/libcurl-multi ratio: %.2f\n", check / bare);
    } catch (const std::exception &ex) {
        std::fprintf(stderr, "bench-check: %s\n", ex.what());
        return 1;
    }
    return 0;
}
