#include "net/httpclient.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>

#include "net/transferloop.h"

struct HttpClient::Shared {
    std::function<void()> pump;
    std::mutex mutex;
    std::set<std::uint64_t> active;  // the requests under way of every client sharing this
    // Told of every Disconnect(), on the thread that calls it: the runs under way.
    std::map<int, std::function<void()>> watchers;
    int nextWatcher = 0;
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

void HttpClient::Disconnect() {
    std::vector<std::uint64_t> ids;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        ids.assign(shared_->active.begin(), shared_->active.end());
    }
    for (std::uint64_t id : ids)
        loop_->Cancel(id);
    // A copy: a watcher may end its own watch.
    std::vector<std::function<void()>> watchers;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        for (const auto &[key, watcher] : shared_->watchers)
            watchers.push_back(watcher);
    }
    for (const auto &watcher : watchers)
        watcher();
}

HttpClient::Watch::Watch(const HttpClient &client, std::function<void()> stopped)
    : shared_(client.shared_) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    key_ = shared_->nextWatcher++;
    shared_->watchers.emplace(key_, std::move(stopped));
}

HttpClient::Watch::~Watch() {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->watchers.erase(key_);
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
