// Times RunSiteUrls over many websites (a login GET and a submit POST with ten elements
// each) against a local server, and the same requests sent by a bare libcurl loop on one
// reused handle. Needs no display and no input; the last line is the ratio of the two.
#include <curl/curl.h>
#include <httplib.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/httpclient.h"
#include "app/services.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "engine/uimgval.h"
#include "engine/upublic.h"
#include "store/schema.h"
#include "tests/support/tempfolder.h"

namespace {

constexpr int kSites = 500;
constexpr int kRounds = 5;
constexpr long long kUserIid1 = 1, kUserIid2 = 2;

// The local server: answers every login with a cookie and records what it receives, so
// the two loops can be checked to send the same bytes.
class BenchServer {
  public:
    BenchServer() {
        server_.set_tcp_nodelay(true);
        server_.set_keep_alive_max_count(1000000);
        server_.Get(R"(/login/\d+)", [this](const httplib::Request &req, httplib::Response &res) {
            Record(req);
            res.set_header("Set-Cookie", "sid=" + req.matches[0].str().substr(7) + "; Path=/");
            res.set_content("<html>login</html>", "text/html");
        });
        server_.Post(R"(/submit/\d+)", [this](const httplib::Request &req, httplib::Response &res) {
            Record(req);
            res.set_content("<html>thanks</html>", "text/html");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            throw std::runtime_error("bench server cannot bind");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BenchServer() {
        server_.stop();
        thread_.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(seen_, {});
    }

  private:
    void Record(const httplib::Request &req) {
        std::string line = req.method + " " + req.target + " " + req.body +
                           " cookie=" + req.get_header_value("Cookie") +
                           " type=" + req.get_header_value("Content-Type");
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(std::move(line));
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> seen_;
};

// One request the bare loop sends: a GET address, or a POST address with its body.
struct Request {
    std::string url;
    bool post;
    std::string body;
};

// The websites in the database, and the same requests written out for the bare loop.
struct Workload {
    long long userPid = 0;
    long long productPid = 0;
    std::vector<long long> sites;
    std::vector<Request> requests;
};

long long Insert(const std::string &sql, const SqlParams &params) {
    dm->qryM.Exec(sql, params);
    return dm->qryM.LastInsertId();
}

Workload BuildWorkload(const std::string &base) {
    Workload w;
    w.userPid = Insert("insert into prds (tid,pnam) values (2,'user')", {});
    w.productPid = Insert("insert into prds (tid,pnam) values (1,'product')", {});
    const std::vector<std::string> user = {"member one", "p&ss=w0rd"};
    dm->qryM.Exec("insert into nvds (pid,iid,val) values (?,?,?)", {w.userPid, kUserIid1, user[0]});
    dm->qryM.Exec("insert into nvds (pid,iid,val) values (?,?,?)", {w.userPid, kUserIid2, user[1]});
    // Ten elements: five stored values and five taken from the product.
    std::vector<std::string> productValues;
    for (int i = 0; i < 5; ++i) {
        productValues.push_back("Product value " + std::to_string(i) + " with \"quotes\" & more");
        dm->qryM.Exec("insert into nvds (pid,iid,val) values (?,?,?)",
                      {w.productPid, static_cast<long long>(10 + i), productValues.back()});
    }

    for (int s = 0; s < kSites; ++s) {
        const std::string n = std::to_string(s);
        const long long wid = Insert("insert into wsit (tid,nam,url,tag) values (1,?,?,0)",
                                     {"site " + n, base + "/"});
        w.sites.push_back(wid);
        const std::string login = base + "/login/" + n;
        const long long lu = Insert(
            "insert into urls (wid,url,act,met,tag,onu) values (?,?,?,1,3,0)", {wid, login, login});
        dm->qryM.Exec("insert into nves (uid,nam,val,iid,flg) values (?,'user','',?,33)",
                      {lu, kUserIid1});
        dm->qryM.Exec("insert into nves (uid,nam,val,iid,flg) values (?,'pass','',?,37)",
                      {lu, kUserIid2});
        w.requests.push_back({login + "?user=" + HttpClient::EncodeFormValue(user[0]) +
                                  "&pass=" + HttpClient::EncodeFormValue(user[1]),
                              false,
                              {}});

        const std::string submit = base + "/submit/" + n;
        const long long su =
            Insert("insert into urls (wid,url,act,met,tag,onu) values (?,?,?,2,1,0)",
                   {wid, base + "/form/" + n, submit});
        std::vector<std::string> lines;
        for (int i = 0; i < 5; ++i) {
            const std::string nam = "field" + std::to_string(i);
            const std::string val = "stored value " + std::to_string(i) + " for site " + n;
            dm->qryM.Exec("insert into nves (uid,nam,val,iid,flg) values (?,?,?,0,1)",
                          {su, nam, val});
            lines.push_back(nam + "=" + val);
        }
        for (int i = 0; i < 5; ++i) {
            const std::string nam = "attr" + std::to_string(i);
            dm->qryM.Exec("insert into nves (uid,nam,val,iid,flg) values (?,?,'',?,33)",
                          {su, nam, static_cast<long long>(10 + i)});
            lines.push_back(nam + "=" + productValues[i]);
        }
        w.requests.push_back({submit, true, HttpClient::BuildFormBody(lines)});
    }
    return w;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double RunEngine(const Workload &w) {
    const auto start = std::chrono::steady_clock::now();
    for (long long wid : w.sites) {
        if (RunSiteUrls(nullptr, w.userPid, wid, UserLogin) != 1 ||
            RunSiteUrls(nullptr, w.productPid, wid, FormSubmit) != 1) {
            throw std::runtime_error("the engine failed website " + std::to_string(wid));
        }
    }
    return Seconds(std::chrono::steady_clock::now() - start);
}

size_t Discard(char *, size_t size, size_t count, void *) {
    return size * count;
}

struct CurlDeleter {
    void operator()(CURL *h) const { curl_easy_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// One easy handle for the whole run, set up like the program's client, with its headers.
class BareCurl {
  public:
    BareCurl() : h_(curl_easy_init()) {
        if (!h_)
            throw std::runtime_error("cannot create a curl handle");
        for (const char *line : {"Accept: text/html, */*",
                                 "Content-Type: application/x-www-form-urlencoded", "Expect:"}) {
            curl_slist *grown = curl_slist_append(headers_.get(), line);
            if (!grown)
                throw std::runtime_error("out of memory");
            headers_.release();
            headers_.reset(grown);
        }
        CURL *c = h_.get();
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
        curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 15L);
        curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(c, CURLOPT_USERAGENT, HttpClient::kUserAgent);
        curl_easy_setopt(c, CURLOPT_PROXY, "");
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers_.get());
    }
    CURL *Handle() const { return h_.get(); }

  private:
    std::unique_ptr<CURL, CurlDeleter> h_;
    std::unique_ptr<curl_slist, SlistDeleter> headers_;
};

// The database reads the engine makes for one RunSiteUrls call, without sending anything:
// shows how much of the engine's time goes to reading its rows.
void EngineReads(long long wid, int actType, long long pid) {
    dm->qryM.Open("select uid,url,act,met from urls where wid=? and tag=? order by onu",
                  {wid, static_cast<long long>(actType)});
    for (; !dm->qryM.Eof(); dm->qryM.Next()) {
        dm->qryN.Open("select nam,val,iid,flg from nves where uid=? order by eid",
                      {dm->qryM.Int(0)});
        for (; !dm->qryN.Eof(); dm->qryN.Next()) {
            std::string value = dm->qryN.Str(1);
            if (GetBit(dm->qryN.Int(3), 6)) {
                dm->qryL.Open("select val from nvds where pid=? and iid=?", {pid, dm->qryN.Int(2)});
                if (!dm->qryL.Eof())
                    value = dm->qryL.Str(0);
                dm->qryL.Close();
            }
        }
        dm->qryN.Close();
    }
    dm->qryM.Close();
}

// The same requests in a plain loop on the one handle; with reads, each request is
// preceded by the database reads the engine makes for it.
double RunBareCurl(const Workload &w, const BareCurl &bare, bool withReads) {
    CURL *c = bare.Handle();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < w.requests.size(); ++i) {
        const Request &r = w.requests[i];
        if (withReads) {
            const bool login = i % 2 == 0;
            EngineReads(w.sites[i / 2], login ? UserLogin : FormSubmit,
                        login ? w.userPid : w.productPid);
        }
        curl_easy_setopt(c, CURLOPT_URL, r.url.c_str());
        if (r.post) {
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
        } else {
            curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        }
        long status = 0;
        if (curl_easy_perform(c) != CURLE_OK ||
            curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200) {
            throw std::runtime_error("the bare loop failed " + r.url);
        }
    }
    return Seconds(std::chrono::steady_clock::now() - start);
}

}  // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        BenchServer server;
        TempFolder folder;
        const std::string dbPath = (folder.Path() / "data.mdb").string();
        CreateDatabaseFile(dbPath);
        SharedServices services;
        dm->conn.Open(dbPath);
        // As in the program: windows keep running while a request waits.
        dm->http.SetEventPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
        dm->imgValPrompt = ShowImgValDialog;
        dm->conn.ExecScript("begin");  // one write for the whole set-up
        const Workload work = BuildWorkload(server.Base());
        dm->conn.ExecScript("commit");
        const BareCurl curl;

        // Alternate the loops and keep the fastest round of each; every round checks that
        // the engine and the bare loop sent the same bytes.
        double engine = 1e9, bare = 1e9, bareWithReads = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            engine = std::min(engine, RunEngine(work));
            const auto sentByEngine = server.Take();
            bare = std::min(bare, RunBareCurl(work, curl, false));
            const auto sentByCurl = server.Take();
            bareWithReads = std::min(bareWithReads, RunBareCurl(work, curl, true));
            server.Take();
            if (sentByEngine != sentByCurl) {
                std::fprintf(stderr, "bench-engine: the two loops sent different requests\n");
                return 1;
            }
        }
        std::printf("websites: %d, requests per loop: %zu, fastest of %d rounds\n", kSites,
                    work.requests.size(), kRounds);
        std::printf("engine (RunSiteUrls):                   %.3f s\n", engine);
        std::printf("bare libcurl loop:                      %.3f s\n", bare);
        std::printf("bare libcurl loop + the engine's reads: %.3f s\n", bareWithReads);
        std::printf("engine/libcurl ratio: %.2f\n", engine / bare);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-engine: %s\n", e.what());
        return 1;
    }
    return 0;
}
