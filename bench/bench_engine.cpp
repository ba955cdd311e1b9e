// Times RunSiteUrls over many websites (a login GET and a submit POST with ten elements
// each) against a local server, and the same requests sent by a bare libcurl loop with a
// handle per website (each its own cookies, as the program's sessions). Needs no display and
// no input; the last line is the ratio of the two.
#include <curl/curl.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/udm.h"
#include "app/upublic.h"
#include "bench/benchcommon.h"
#include "bench/benchsite.h"
#include "engine/siteurls.h"
#include "engine/uimgval.h"
#include "net/httpclient.h"

namespace {

constexpr int kRounds = 5;

using bench::Request;
using bench::Workload;

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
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

// An easy handle per website, set up like the program's requests: each website keeps its
// own cookies, and the handles share one connection cache, as the program's sessions do.
class BareCurl {
  public:
    explicit BareCurl(std::size_t sites) : share_(curl_share_init()) {
        if (!share_)
            throw std::runtime_error("cannot create a curl share");
        curl_share_setopt(share_.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share_.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        // A GET declares no body type; a POST the form's.
        for (const char *line : {"Accept: text/html, */*", "Expect:"}) {
            Append(getHeaders_, line);
            Append(postHeaders_, line);
        }
        Append(postHeaders_, "Content-Type: application/x-www-form-urlencoded");
        for (std::size_t i = 0; i < sites; ++i) {
            handles_.emplace_back(curl_easy_init());
            CURL *c = handles_.back().get();
            if (!c)
                throw std::runtime_error("cannot create a curl handle");
            curl_easy_setopt(c, CURLOPT_SHARE, share_.get());
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
            curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
            curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
            curl_easy_setopt(c, CURLOPT_USERAGENT, HttpClient::kUserAgent);
            curl_easy_setopt(c, CURLOPT_PROXY, "");
            curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
        }
    }
    CURL *Handle(std::size_t site) const { return handles_.at(site).get(); }
    curl_slist *Headers(bool post) const { return post ? postHeaders_.get() : getHeaders_.get(); }

  private:
    struct ShareDeleter {
        void operator()(CURLSH *s) const { curl_share_cleanup(s); }
    };
    using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;
    static void Append(SlistPtr &list, const char *line) {
        curl_slist *grown = curl_slist_append(list.get(), line);
        if (!grown)
            throw std::runtime_error("out of memory");
        list.release();
        list.reset(grown);
    }
    // Declared first: the handles are cleaned up before the share they use.
    std::unique_ptr<CURLSH, ShareDeleter> share_;
    SlistPtr getHeaders_;
    SlistPtr postHeaders_;
    std::vector<std::unique_ptr<CURL, CurlDeleter>> handles_;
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
        dm->qryL.Open("select oktext,failtext from urlchecks where uid=?", {dm->qryM.Int(0)});
        dm->qryL.Close();
    }
    dm->qryM.Close();
}

// The same requests in a plain loop on the one handle; with reads, each request is
// preceded by the database reads the engine makes for it.
double RunBareCurl(const Workload &w, const BareCurl &bare, bool withReads) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < w.requests.size(); ++i) {
        const Request &r = w.requests[i];
        CURL *c = bare.Handle(i / 2);
        if (withReads) {
            const bool login = i % 2 == 0;
            EngineReads(w.sites[i / 2], login ? UserLogin : FormSubmit,
                        login ? w.userPid : w.productPid);
        }
        curl_easy_setopt(c, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, bare.Headers(r.post));
        // A form's data goes out on a fresh connection, as the program sends it, so that the
        // library never sends it twice.
        curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, r.post ? 1L : 0L);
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
    bench::UseOffscreenByDefault();
    QApplication app(argc, argv);
    try {
        bench::BenchServer server;
        const bench::BenchDatabase db;
        bench::PumpEventsWhileRequestsWait();
        dm->imgValPrompt = ShowImgValDialog;
        const Workload work = bench::BuildWorkload(server.Base());
        const BareCurl curl(work.sites.size());
        // A first pass of each sets every website's cookies, so the timed rounds all start
        // from the same ones.
        bench::RunEngine(work);
        RunBareCurl(work, curl, false);
        server.Take();

        // Alternate the loops and keep the fastest round of each; every round checks that
        // the engine and the bare loop sent the same bytes.
        double engine = 1e9, bare = 1e9, bareWithReads = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            engine = std::min(engine, bench::RunEngine(work));
            const auto sentByEngine = server.Take();
            bare = std::min(bare, RunBareCurl(work, curl, false));
            const auto sentByCurl = server.Take();
            bareWithReads = std::min(bareWithReads, RunBareCurl(work, curl, true));
            server.Take();
            if (sentByEngine != sentByCurl) {
                for (std::size_t i = 0; i < sentByEngine.size() && i < sentByCurl.size(); ++i) {
                    if (sentByEngine[i] != sentByCurl[i]) {
                        std::fprintf(stderr, "engine: %s\nbare:   %s\n", sentByEngine[i].c_str(),
                                     sentByCurl[i].c_str());
                        break;
                    }
                }
                std::fprintf(stderr, "bench-engine: the two loops sent different requests\n");
                return 1;
            }
        }
        std::printf("websites: %d, requests per loop: %zu, fastest of %d rounds\n", bench::kSites,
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
