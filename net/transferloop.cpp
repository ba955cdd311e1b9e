#include "net/transferloop.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/redirectpolicy.h"
#include "net/retryafter.h"
#include "net/safeaddress.h"
#include "net/weburl.h"

namespace {

constexpr int kMaxRedirects = 15;

struct EasyDeleter {
    void operator()(CURL *h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
    void operator()(CURLM *h) const { curl_multi_cleanup(h); }
};
struct ShareDeleter {
    void operator()(CURLSH *h) const { curl_share_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using SharePtr = std::unique_ptr<CURLSH, ShareDeleter>;
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

// libcurl's global setup must come before its other calls; call_once keeps several loops created
// at the same time from running it twice.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// On failure the list is unchanged and still owned by the caller.
bool Append(SlistPtr &list, const std::string &line) {
    curl_slist *grown = curl_slist_append(list.get(), line.c_str());
    if (!grown)
        return false;
    // Appending to a non-empty list returns the same head, so the old pointer is let go first; a
    // plain reset would free the list it is about to hold.
    list.release();
    list.reset(grown);
    return true;
}

// Whole megabytes are shortened, other sizes stay exact: 2097152 gives "2 MB", 1500000 gives
// "1500000 bytes".
std::string SizeText(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

// 30000 ms gives "30 s", while 1500 ms stays "1500 ms" instead of being rounded.
std::string SecondsText(std::chrono::milliseconds ms) {
    if (ms.count() % 1000 == 0)
        return std::to_string(ms.count() / 1000) + " s";
    return std::to_string(ms.count()) + " ms";
}

// Whether any byte of the hop's request went out (its headers, or some of its body).
bool RequestWentOut(CURL *h) {
    long headerBytes = 0;
    curl_off_t bodyBytes = 0;
    curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &headerBytes);
    curl_easy_getinfo(h, CURLINFO_SIZE_UPLOAD_T, &bodyBytes);
    return headerBytes > 0 || bodyBytes > 0;
}

// What a proxy error says, naming the proxy but never its user or password.
std::string ProxyName(const std::string &proxy) {
    return SafeAddress(proxy);
}

// A failure before the request went out: trying again cannot send anything twice.
bool ConnectFailure(CURLcode code, CURL *h) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return true;
        // A timeout alone does not tell whether the server saw the request; it counts as a connect
        // failure only while no request bytes were sent.
        case CURLE_OPERATION_TIMEDOUT: {
            long sent = 0;
            curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &sent);
            return sent == 0;
        }
        default:
            return false;
    }
}

}  // namespace

// One request from its start to its done callback, across redirects and tries.
struct Transfer {
    std::uint64_t id = 0;
    std::string session;
    HttpRequest request;
    TransferLoop::Done done;
    // A copy taken in Start, so a later SetSettings does not change the limits or delays of a
    // request under way.
    NetSettings settings;

    EasyPtr easy;
    SlistPtr headers;
    char error[CURL_ERROR_SIZE] = {};

    // The hop under way.
    HttpMethod method = HttpMethod::Get;
    // Each followed redirect replaces it, so at the end it is the response's finalUrl.
    std::string url;
    bool withBody = false;
    int hops = 0;
    bool attached = false;  // in the multi handle (not waiting to be tried again)

    // Its answer.
    std::string body;
    bool overflow = false;
    bool stalled = false;
    bool overdue = false;  // the whole try took longer than its limit
    bool slow = false;     // bytes moved, but too few within a window
    TransferLoop::Clock::time_point tryStart;
    TransferLoop::Clock::time_point lastActivity;
    curl_off_t lastDown = -1;
    curl_off_t lastUp = -1;
    TransferLoop::Clock::time_point windowStart;
    curl_off_t windowBytes = -1;  // bytes moved when the speed window began; -1 before any

    // Whether the body went out on a hop and no answer yet says what the server made of it.
    bool bodySent = false;

    int tries = 1;
    std::vector<std::string> failedTries;
    int throttled = 0;                               // 429 and 503 answers met
    bool refusedPostSent = false;                    // a POST answered 429 went out once more
    std::optional<std::chrono::seconds> retryAfter;  // of the last answer
};

namespace {

size_t WriteBody(char *data, size_t size, size_t count, void *user) {
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    if (t->request.keepBody) {
        if (n > t->request.maxBytes - t->body.size()) {
            // Less than given makes libcurl end the transfer with a write error.
            t->overflow = true;
            return 0;
        }
        t->body.append(data, n);
    } else if (t->body.size() < t->request.keepStart) {
        t->body.append(data, std::min(n, t->request.keepStart - t->body.size()));
    }
    return n;
}

int Progress(void *user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto *t = static_cast<Transfer *>(user);
    const auto now = TransferLoop::Clock::now();
    const HttpLimits &limits = t->settings.limits;
    if (now - t->tryStart >= limits.total) {
        t->overdue = true;
        return 1;
    }
    if (down != t->lastDown || up != t->lastUp) {
        t->lastDown = down;
        t->lastUp = up;
        t->lastActivity = now;
    } else if (now - t->lastActivity >= limits.stall) {
        t->stalled = true;
        return 1;
    }
    // The answer's speed is judged once it has begun: before that the stall limit waits.
    if (down > 0) {
        if (t->windowBytes < 0) {
            t->windowStart = now;
            t->windowBytes = down;
        } else if (now - t->windowStart >= limits.lowSpeedWindow) {
            if (static_cast<std::size_t>(down - t->windowBytes) < limits.lowSpeedBytes) {
                t->slow = true;
                return 1;
            }
            t->windowStart = now;
            t->windowBytes = down;
        }
    }
    return 0;
}

}  // namespace

struct TransferLoop::Impl {
    TransferLoop *owner = nullptr;
    std::unique_ptr<CURLM, MultiDeleter> multi;
    std::mt19937_64 random{std::random_device{}()};
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers;
    std::unordered_map<std::string, SharePtr> shares;
    std::unordered_set<std::string> ending;  // sessions to forget when their last request ends
    std::multimap<Clock::time_point, std::function<void()>> timers;
    // Handles of ended requests, reset, for the next ones.
    static constexpr std::size_t kIdleHandles = 64;
    std::vector<EasyPtr> idle;

    CURLSH *ShareOf(const std::string &session) {
        auto &share = shares[session];
        // Also true after an earlier failure to create the share, so the next request of the
        // session tries again.
        if (!share) {
            share.reset(curl_share_init());
            if (share)
                curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        }
        return share.get();
    }

    // Configures the hop under way and hands it to the multi handle; false with the error
    // set when that fails.
    bool Attach(Transfer &t) {
        if (!t.easy && !idle.empty()) {
            // A handle of an ended request, made like new by its reset when it ended.
            t.easy = std::move(idle.back());
            idle.pop_back();
        } else if (!t.easy) {
            t.easy.reset(curl_easy_init());
            if (!t.easy) {
                strcpy(t.error, "cannot create a request");
                return false;
            }
        } else {
            // The handle of this request's earlier hop or try. A reset loses the handle's pending
            // list of cookie files without freeing it: the list is emptied first (the session's
            // cookies stay in its share).
            curl_easy_setopt(t.easy.get(), CURLOPT_COOKIEFILE, static_cast<char *>(nullptr));
            curl_easy_reset(t.easy.get());
        }
        CURL *h = t.easy.get();
        const NetSettings &s = t.settings;
        t.error[0] = '\0';
        t.body.clear();
        t.overflow = false;
        t.stalled = false;
        t.overdue = false;
        t.slow = false;
        t.lastDown = t.lastUp = -1;
        t.windowBytes = -1;
        t.lastActivity = Clock::now();

        curl_easy_setopt(h, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t.error);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.limits.connect.count()));
        // In-memory cookies only, one store per session; nothing is ever saved.
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(h, CURLOPT_SHARE, ShareOf(t.session));
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(h, CURLOPT_USERAGENT, kHttpUserAgent);
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!s.caFile.empty())
            curl_easy_setopt(h, CURLOPT_CAINFO, s.caFile.c_str());
        // Without a proxy of its own the system's proxy variables apply, as libcurl reads them.
        if (!s.proxy.empty())
            curl_easy_setopt(h, CURLOPT_PROXY, s.proxy.c_str());

        SlistPtr headers;
        bool ok = Append(headers, "Accept: " + t.request.accept);
        // A POST turned into a GET by a redirect no longer declares its body's type.
        const bool sameMethod = t.withBody || t.request.method == HttpMethod::Get;
        if (sameMethod && !t.request.contentType.empty())
            ok = ok && Append(headers, "Content-Type: " + t.request.contentType);
        for (const std::string &line : t.request.headers) {
            // The Origin of a form's POST does not belong to the GET a redirect turns it into.
            if (!t.withBody && t.request.method == HttpMethod::Post &&
                line.compare(0, 7, "Origin:") == 0)
                continue;
            ok = ok && Append(headers, line);
        }
        ok = ok && Append(headers, "Expect:");
        if (!ok) {
            strcpy(t.error, "out of memory");
            return false;
        }
        t.headers = std::move(headers);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, t.headers.get());
        curl_easy_setopt(h, CURLOPT_URL, t.url.c_str());
        if (t.request.closeAfter)
            curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
        if (t.withBody) {
            // On a kept-alive connection that the server closes after reading the body,
            // libcurl would send the request again on a new one: a body goes out on a fresh
            // connection only, so it can never reach the server twice.
            curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(t.request.body.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, t.request.body.data());
        } else {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        }
        if (curl_multi_add_handle(multi.get(), h) != CURLM_OK) {
            strcpy(t.error, "cannot start the request");
            return false;
        }
        t.attached = true;
        return true;
    }

    // Attaches the hop now, or once its host's wait is over (false when attaching failed).
    bool AttachWhenAllowed(Transfer &t) {
        if (const auto origin = OriginOf(t.url)) {
            if (const auto until = owner->HostWait(origin->HostKey())) {
                const auto left = std::chrono::duration_cast<Clock::duration>(
                    *until - TransferLoop::WallClock::now());
                if (left.count() > 0) {
                    AttachLater(t.id, Clock::now() + left);
                    return true;
                }
            }
        }
        return Attach(t);
    }

    // Attaches a transfer that still exists at the given time, its host's wait allowing.
    void AttachLater(std::uint64_t id, Clock::time_point at) {
        timers.emplace(at, [this, id] {
            auto it = transfers.find(id);
            if (it == transfers.end())
                return;
            // The limits count from the moment the request goes out.
            it->second->tryStart = Clock::now();
            if (!AttachWhenAllowed(*it->second))
                Finish(id, Failure(*it->second, it->second->error));
        });
    }

    // May be called again at no cost: HopDone detaches a hop, and Finish does so once more for the
    // same transfer.
    void Detach(Transfer &t) {
        if (t.attached && t.easy)
            curl_multi_remove_handle(multi.get(), t.easy.get());
        t.attached = false;
    }

    bool InUse(const std::string &session) const {
        // Counts transfers waiting for another try as well, so their session keeps its cookies
        // until they end.
        return std::any_of(transfers.begin(), transfers.end(),
                           [&](const auto &entry) { return entry.second->session == session; });
    }

    // Drops the session's cookies when it is ending and no request of it is left.
    void EndIfUnused(const std::string &session) {
        if (ending.count(session) && !InUse(session)) {
            ending.erase(session);
            // By now no handle may use the share, since libcurl refuses to clean up one still in
            // use.
            shares.erase(session);
        }
    }

    // Ends a transfer: its done runs after it left every table.
    void Finish(std::uint64_t id, HttpResponse response) {
        auto it = transfers.find(id);
        if (it == transfers.end())
            return;
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers.erase(it);
        Detach(*t);
        response.tries = t->tries;
        response.throttled = t->throttled;
        if (response.status == 429 || response.status == 503)
            response.retryAfter = t->retryAfter;
        if (!response.ok && t->bodySent) {
            response.inDoubt = true;
            if (!response.cancelled) {
                if (!response.error.empty() && response.error.back() == '.')
                    response.error.pop_back();
                response.error += " after the data was sent";
            }
        }
        if (!response.ok && !t->failedTries.empty()) {
            std::string before;
            for (std::size_t i = 0; i < t->failedTries.size(); ++i)
                before += (i ? "; " : "") + std::string("try ") + std::to_string(i + 1) + ": " +
                          t->failedTries[i];
            response.error += " (" + before + ")";
        }
        TransferLoop::Done done = std::move(t->done);
        std::optional<std::string> session;
        if (!ending.empty())
            session = t->session;
        // Its handle leaves the session's share first, and is kept for the next request:
        // making one anew for each costs more than the request's own work on a near host.
        if (t->easy && idle.size() < kIdleHandles) {
            CURL *h = t->easy.get();
            curl_easy_setopt(h, CURLOPT_COOKIEFILE, static_cast<char *>(nullptr));
            curl_easy_setopt(h, CURLOPT_SHARE, static_cast<CURLSH *>(nullptr));
            curl_easy_reset(h);
            idle.push_back(std::move(t->easy));
        }
        t.reset();
        if (session)
            EndIfUnused(*session);
        if (done)
            done(std::move(response));
    }

    HttpResponse Failure(Transfer &t, std::string error) {
        HttpResponse r;
        r.error = std::move(error);
        r.finalUrl = t.url;
        return r;
    }

    // Why a hop failed without an answer, as the user reads it.
    std::string TransportError(Transfer &t, CURLcode code, CURL *h) {
        const HttpLimits &limits = t.settings.limits;
        if (t.stalled)
            return "no answer for " + SecondsText(limits.stall);
        if (t.overdue)
            return "no complete answer within " + SecondsText(limits.total);
        if (t.slow)
            return "the answer came too slowly: less than " + SizeText(limits.lowSpeedBytes) +
                   " in " + SecondsText(limits.lowSpeedWindow);
        if (t.overflow)
            return "The answer is larger than " + SizeText(t.request.maxBytes) + ".";
        const std::string proxy = t.settings.proxy;
        const std::string text = t.error[0] ? t.error : curl_easy_strerror(code);
        switch (code) {
            case CURLE_COULDNT_RESOLVE_PROXY:
                if (text.compare(0, 17, "Unsupported proxy") == 0)
                    return "the proxy address is not valid";
                return proxy.empty() ? "the proxy's name can not be found"
                                     : "the proxy " + ProxyName(proxy) + " can not be found";
            case CURLE_COULDNT_CONNECT:
                if (!proxy.empty())
                    return "the proxy " + ProxyName(proxy) + " does not answer";
                break;
            case CURLE_GOT_NOTHING:
                return "the website closed the connection without an answer";
            case CURLE_SSL_CACERT_BADFILE:
                return "the certificate authorities file " + t.settings.caFile + " can not be read";
            default:
                break;
        }
        long connectCode = 0;
        curl_easy_getinfo(h, CURLINFO_HTTP_CONNECTCODE, &connectCode);
        if (connectCode == 407)
            return ProxyRefusal(t);
        // The library's own words may quote an address with its password (a proxy's).
        return SafeAddressesInText(text);
    }

    static std::string ProxyRefusal(const Transfer &t) {
        return t.settings.proxy.find('@') != std::string::npos
                   ? "the proxy refused the password (407)"
                   : "the proxy asks for a user and password (407)";
    }

    // A hop ended; follows a redirect, tries again, or finishes.
    void HopDone(Transfer &t, CURLcode code) {
        CURL *h = t.easy.get();
        Detach(t);
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        if (t.withBody) {
            if (code != CURLE_OK)
                t.bodySent = t.bodySent || RequestWentOut(h);
            else
                // An answer to the body: 301, 302 and 303 say it was taken (its outcome is
                // still to come); 307 and 308 that it was not, and it goes on; any other
                // status is the server's word on it.
                t.bodySent = status == 301 || status == 302 || status == 303;
        }
        const bool proxyRefused = code == CURLE_OK && status == 407 && !t.settings.proxy.empty();
        const bool syntax = code == CURLE_COULDNT_RESOLVE_PROXY && t.error[0] &&
                            std::string(t.error).compare(0, 17, "Unsupported proxy") == 0;
        t.retryAfter.reset();
        if (code == CURLE_OK && (status == 429 || status == 503)) {
            ++t.throttled;
            curl_header *header = nullptr;
            if (curl_easy_header(h, "Retry-After", 0, CURLH_HEADER, -1, &header) == CURLHE_OK &&
                header && header->value)
                t.retryAfter = ParseRetryAfter(header->value, std::time(nullptr));
            if (t.retryAfter && t.retryAfter->count() > 0)
                if (const auto origin = OriginOf(t.url))
                    owner->SetHostWait(origin->HostKey(),
                                       TransferLoop::WallClock::now() + *t.retryAfter);
        }
        // A wait longer than a whole request may take is not waited for here: the host's
        // wait holds its next requests back instead.
        const bool waitTooLong = t.retryAfter && *t.retryAfter > t.settings.limits.total;
        // A 429 says the website refused the data before acting on it: it may go once more.
        // A 503 says nothing of the kind, and a POST answered so is never sent again.
        const bool refusedPost =
            code == CURLE_OK && t.withBody && status == 429 && !t.refusedPostSent;
        const bool transient =
            t.request.retry && !syntax && !waitTooLong &&
            t.failedTries.size() < t.settings.retry.delays.size() &&
            ((code != CURLE_OK && ConnectFailure(code, h)) ||
             (code == CURLE_OK && t.method == HttpMethod::Get &&
              (status == 429 || status == 502 || status == 503 || status == 504)) ||
             refusedPost);
        std::string error;
        if (code != CURLE_OK) {
            error = TransportError(t, code, h);
        } else if (IsRedirectStatus(static_cast<int>(status))) {
            char *location = nullptr;
            curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
            if (location) {
                const RedirectStep step =
                    DecideRedirect(t.method, static_cast<int>(status), t.url, location);
                if (!step.follow) {
                    Finish(t.id, Failure(t, step.refusal));
                    return;
                }
                if (++t.hops > kMaxRedirects) {
                    Finish(t.id, Failure(t, "Maximum (" + std::to_string(kMaxRedirects) +
                                                ") redirects followed"));
                    return;
                }
                t.url = location;
                t.method = step.method;
                t.withBody = step.keepBody;
                if (!AttachWhenAllowed(t))
                    Finish(t.id, Failure(t, t.error));
                return;
            }
        }
        if (code == CURLE_OK && error.empty() && (status < 200 || status > 299)) {
            error = proxyRefused ? ProxyRefusal(t) : "HTTP status " + std::to_string(status);
            if (t.retryAfter)
                error += " (the website asks to wait " +
                         SecondsText(
                             std::chrono::duration_cast<std::chrono::milliseconds>(*t.retryAfter)) +
                         ")";
        }

        if (error.empty()) {
            HttpResponse r;
            r.ok = true;
            r.status = static_cast<int>(status);
            r.finalUrl = t.url;
            char *type = nullptr;
            curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type);
            if (type)
                r.contentType = type;
            // Without keepBody only the answer's start was kept.
            r.body = std::move(t.body);
            Finish(t.id, std::move(r));
            return;
        }
        if (transient) {
            // Any time up to the try's delay; a host's wait, when it asked for one, is kept
            // on top of it when the try starts.
            const auto delay = JitteredDelay(t.settings.retry.delays[t.failedTries.size()], random);
            t.failedTries.push_back(error);
            ++t.tries;
            if (refusedPost)
                t.refusedPostSent = true;
            AttachLater(t.id, Clock::now() + delay);
            return;
        }
        HttpResponse r = Failure(t, error);
        r.status = code == CURLE_OK ? static_cast<int>(status) : 0;
        if (code == CURLE_OK) {
            r.body = std::move(t.body);
            char *type = nullptr;
            curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type);
            if (type)
                r.contentType = type;
        }
        Finish(t.id, std::move(r));
    }

    // False when no such transfer is under way.
    bool Cancel(std::uint64_t id) {
        auto it = transfers.find(id);
        if (it == transfers.end())
            return false;
        Transfer &t = *it->second;
        if (t.attached && t.withBody && t.easy)
            t.bodySent = t.bodySent || RequestWentOut(t.easy.get());
        HttpResponse r = Failure(t, kCancelledText);
        r.cancelled = true;
        Finish(id, std::move(r));
        return true;
    }
};

TransferLoop::TransferLoop(NetSettings settings)
    : impl_(std::make_unique<Impl>()), settings_(std::move(settings)) {
    GlobalInit();
    impl_->owner = this;
    impl_->multi.reset(curl_multi_init());
    if (!impl_->multi)
        throw std::runtime_error("cannot create the HTTP client");
    thread_ = std::thread([this] { Run(); });
}

TransferLoop::~TransferLoop() {
    // Workers first: what they finish may still post to the loop.
    {
        std::lock_guard<std::mutex> lock(workMutex_);
        workEnding_ = true;
        work_.clear();
    }
    workReady_.notify_all();
    for (std::thread &w : workers_)
        w.join();
    quit_ = true;
    Wake();
    if (thread_.joinable())
        thread_.join();
    // Handles leave the multi handle before either is cleaned up.
    for (auto &[id, t] : impl_->transfers)
        impl_->Detach(*t);
    impl_->transfers.clear();
    impl_->idle.clear();
    impl_->multi.reset();
    impl_->shares.clear();
}

void TransferLoop::SetSettings(const NetSettings &settings) {
    std::lock_guard<std::mutex> lock(mutex_);
    settings_ = settings;
}

NetSettings TransferLoop::Settings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return settings_;
}

std::map<std::string, TransferLoop::WallClock::time_point> TransferLoop::HostWaits() const {
    std::lock_guard<std::mutex> lock(hostMutex_);
    std::map<std::string, WallClock::time_point> waits;
    const auto now = WallClock::now();
    for (const auto &[host, until] : hostWaits_)
        if (until > now)
            waits.emplace(host, until);
    return waits;
}

std::optional<TransferLoop::WallClock::time_point> TransferLoop::HostWait(
    const std::string &host) const {
    std::lock_guard<std::mutex> lock(hostMutex_);
    const auto it = hostWaits_.find(host);
    if (it == hostWaits_.end() || it->second <= WallClock::now())
        return std::nullopt;
    return it->second;
}

void TransferLoop::SetHostWait(const std::string &host, WallClock::time_point until) {
    std::lock_guard<std::mutex> lock(hostMutex_);
    auto &known = hostWaits_[host];
    known = std::max(known, until);
}

void TransferLoop::Wake() {
    // One of the few libcurl calls allowed from another thread. A wake-up sent while the loop is
    // not waiting ends its next wait, so none is lost.
    if (impl_->multi)
        curl_multi_wakeup(impl_->multi.get());
}

void TransferLoop::Post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // The loop itself looks for tasks before it waits: it needs no wake-up.
    if (!OnLoopThread())
        Wake();
}

void TransferLoop::RunAside(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(workMutex_);
        if (workEnding_)
            return;
        work_.push_back(std::move(work));
        // As many workers as cores, at most 4: page reading is work for the processor.
        if (workers_.empty())
            for (unsigned i = std::clamp(std::thread::hardware_concurrency(), 1u, 4u); i > 0; --i)
                workers_.emplace_back([this] { Work(); });
    }
    workReady_.notify_one();
}

void TransferLoop::Work() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock<std::mutex> lock(workMutex_);
            workReady_.wait(lock, [this] { return workEnding_ || !work_.empty(); });
            if (workEnding_)
                return;
            work = std::move(work_.front());
            work_.pop_front();
        }
        work();
    }
}

std::uint64_t TransferLoop::Start(const std::string &session, HttpRequest request, Done done) {
    const std::uint64_t id = nextId_++;
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->session = session;
    t->settings = Settings();
    t->method = request.method;
    t->url = request.url;
    t->withBody = request.method == HttpMethod::Post;
    t->tryStart = Clock::now();
    t->request = std::move(request);
    t->done = std::move(done);
    // std::function needs a copyable task: the transfer travels in a shared holder.
    // On the loop thread (a website's next step) it starts now, without a pass of the loop.
    // Its caller learns of a failure after Start returns, as from any other thread.
    if (OnLoopThread()) {
        Transfer &ref = *t;
        impl_->transfers.emplace(id, std::move(t));
        if (!impl_->AttachWhenAllowed(ref))
            Post([this, id] {
                const auto it = impl_->transfers.find(id);
                if (it != impl_->transfers.end())
                    impl_->Finish(id, impl_->Failure(*it->second, it->second->error));
            });
        return id;
    }
    auto holder = std::make_shared<std::unique_ptr<Transfer>>(std::move(t));
    Post([this, holder] {
        Transfer &ref = **holder;
        impl_->transfers.emplace(ref.id, std::move(*holder));
        if (!impl_->AttachWhenAllowed(ref))
            impl_->Finish(ref.id, impl_->Failure(ref, ref.error));
    });
    return id;
}

void TransferLoop::Cancel(std::uint64_t id) {
    // On the loop thread it ends now: a posted cancel would come after the pass that may
    // still finish the request. A transfer whose start is still queued is cancelled after it.
    if (OnLoopThread() && impl_->Cancel(id))
        return;
    Post([this, id] { impl_->Cancel(id); });
}

void TransferLoop::CancelAll() {
    Post([this] {
        // Collected first because each Cancel erases from the table, then sorted so that the
        // callbacks run in the order of the starts.
        std::vector<std::uint64_t> ids;
        for (const auto &[id, t] : impl_->transfers)
            ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        for (std::uint64_t id : ids)
            impl_->Cancel(id);
    });
}

void TransferLoop::EndSession(const std::string &session) {
    Post([this, session] {
        // The mark stays while requests remain, and Finish checks it after each one. Starts posted
        // earlier have already run, so they count as in use.
        impl_->ending.insert(session);
        impl_->EndIfUnused(session);
    });
}

void TransferLoop::Run() {
    CURLM *m = impl_->multi.get();
    while (!quit_) {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tasks.swap(tasks_);
        }
        for (auto &task : tasks)
            task();

        const auto now = Clock::now();
        while (!impl_->timers.empty() && impl_->timers.begin()->first <= now) {
            auto task = std::move(impl_->timers.begin()->second);
            impl_->timers.erase(impl_->timers.begin());
            task();
        }

        int running = 0;
        curl_multi_perform(m, &running);
        int left = 0;
        while (CURLMsg *msg = curl_multi_info_read(m, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            Transfer *t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            const CURLcode code = msg->data.result;
            if (t)
                impl_->HopDone(*t, code);
        }

        // The limits are checked as libcurl reports progress, which it does on every pass:
        // passes come often enough to end a request close to its limit.
        long most = 1000;
        if (!impl_->transfers.empty()) {
            std::lock_guard<std::mutex> lock(mutex_);
            const HttpLimits &l = settings_.limits;
            const auto shortest = std::min({l.stall, l.total, l.lowSpeedWindow});
            most = std::clamp<long>(static_cast<long>(shortest.count() / 4), 10, 1000);
        }
        long wait = most;
        curl_multi_timeout(m, &wait);
        if (wait < 0 || wait > most)
            wait = most;
        if (!impl_->timers.empty()) {
            const auto until = std::chrono::duration_cast<std::chrono::milliseconds>(
                impl_->timers.begin()->first - Clock::now());
            wait = std::clamp<long>(static_cast<long>(until.count()), 0, wait);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!tasks_.empty())
                wait = 0;
        }
        if (wait > 0)
            curl_multi_poll(m, nullptr, 0, static_cast<int>(wait), nullptr);
    }
}
