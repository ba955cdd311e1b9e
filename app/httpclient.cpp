#include "app/httpclient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

#include "net/transferloop.h"

#include "app/strutil.h"

namespace {

bool IsAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

struct HttpClient::Shared {
    std::function<void()> pump;
    std::mutex mutex;
    std::set<std::uint64_t> active;  // the requests under way of every client sharing this
    std::atomic<int> disconnects{0};
};

HttpClient::HttpClient() : HttpClient(nullptr, std::string(), std::make_shared<Shared>()) {}

HttpClient::HttpClient(TransferLoop &loop, std::string session)
    : HttpClient(&loop, std::move(session), std::make_shared<Shared>()) {}

HttpClient::HttpClient(TransferLoop *loop, std::string session, std::shared_ptr<Shared> shared)
    : loop_(loop), session_(std::move(session)), shared_(std::move(shared)) {
    if (!loop_) {
        ownLoop_ = std::make_unique<TransferLoop>();
        loop_ = ownLoop_.get();
    }
}

HttpClient::~HttpClient() = default;

std::unique_ptr<HttpClient> HttpClient::ForSession(const std::string &session) const {
    auto client = std::unique_ptr<HttpClient>(new HttpClient(loop_, session, shared_));
    client->contentType_ = contentType_;
    return client;
}

void HttpClient::SetEventPump(std::function<void()> pump) {
    shared_->pump = std::move(pump);
}

void HttpClient::SetCaFile(const std::string &file) {
    NetSettings settings = loop_->Settings();
    settings.caFile = file;
    loop_->SetSettings(settings);
}

std::string HttpClient::EncodeFormValue(const std::string &value) {
    static const char *hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    for (unsigned char c : value) {
        if (IsAlnum(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string HttpClient::EncodeFormName(const std::string &name) {
    std::string out;
    out.reserve(name.size() * 3);
    std::size_t start = 0;
    // Runs between underscores are encoded as values; the underscores stay as they are.
    for (;;) {
        const auto us = name.find('_', start);
        out += EncodeFormValue(name.substr(start, us - start));
        if (us == std::string::npos)
            return out;
        out += '_';
        start = us + 1;
    }
}

std::string HttpClient::EncodePair(const std::string &line) {
    const auto eq = line.find('=');
    if (eq == std::string::npos)
        return EncodeFormName(line);
    return EncodeFormName(line.substr(0, eq)) + "=" + EncodeFormValue(line.substr(eq + 1));
}

std::string HttpClient::BuildQuery(const std::vector<std::string> &lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += '&';
        out += EncodePair(lines[i]);
    }
    return out;
}

std::string HttpClient::BuildFormBody(const std::vector<std::string> &lines) {
    std::string out = BuildQuery(lines);
    if (lines.size() >= 2)
        out += '&';
    return Trim(out);
}

int HttpClient::Disconnects() const {
    return shared_->disconnects;
}

void HttpClient::RunPump() const {
    if (const auto pump = shared_->pump)
        pump();
}

void HttpClient::Disconnect() {
    ++shared_->disconnects;
    std::vector<std::uint64_t> ids;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        ids.assign(shared_->active.begin(), shared_->active.end());
    }
    for (std::uint64_t id : ids)
        loop_->Cancel(id);
}

std::string HttpClient::Get(const std::string &url, std::size_t maxBytes) {
    HttpRequest r;
    r.url = url;
    r.maxBytes = maxBytes;
    r.contentType = contentType_;
    return Perform(std::move(r));
}

void HttpClient::GetDiscard(const std::string &url) {
    HttpRequest r;
    r.url = url;
    r.keepBody = false;
    r.contentType = contentType_;
    Perform(std::move(r));
}

HttpRequest HttpClient::FormPost(const std::string &url, const std::vector<std::string> &lines) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = url;
    r.body = BuildFormBody(lines);
    r.contentType = kFormContentType;
    return r;
}

void HttpClient::Post(const std::string &url, const std::vector<std::string> &lines) {
    HttpRequest r = FormPost(url, lines);
    r.keepBody = false;
    Perform(std::move(r));
}

std::string HttpClient::PostKeep(const std::string &url, const std::vector<std::string> &lines,
                                 std::size_t maxBytes) {
    HttpRequest r = FormPost(url, lines);
    r.maxBytes = maxBytes;
    return Perform(std::move(r));
}

HttpResponse HttpClient::Send(HttpRequest request) {
    if (busy_) {
        HttpResponse refused;
        refused.error = "Another request is under way.";
        return refused;
    }
    busy_ = true;
    struct BusyGuard {
        bool &flag;
        ~BusyGuard() { flag = false; }
    } guard{busy_};

    // The answer travels from the network thread to this one.
    struct Waiter {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        HttpResponse response;
    };
    auto waiter = std::make_shared<Waiter>();
    const std::uint64_t id =
        loop_->Start(session_, std::move(request), [waiter](HttpResponse response) {
            std::lock_guard<std::mutex> lock(waiter->mutex);
            waiter->response = std::move(response);
            waiter->done = true;
            waiter->cv.notify_all();
        });
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->active.insert(id);
    }
    struct Forget {
        Shared &shared;
        std::uint64_t id;
        ~Forget() {
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.active.erase(id);
        }
    } forget{*shared_, id};

    for (;;) {
        {
            std::unique_lock<std::mutex> lock(waiter->mutex);
            // Short waits keep the window events flowing while the network is quiet.
            waiter->cv.wait_for(lock, std::chrono::milliseconds(shared_->pump ? 5 : 100),
                                [&] { return waiter->done; });
            if (waiter->done)
                return std::move(waiter->response);
        }
        if (const auto pump = shared_->pump)
            pump();
    }
}

std::string HttpClient::Perform(HttpRequest request) {
    if (busy_)
        throw HttpError("Another request is under way.", 0);
    HttpResponse r = Send(std::move(request));
    if (!r.ok)
        throw HttpError(r.error, r.status);
    return std::move(r.body);
}
