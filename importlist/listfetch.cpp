#include "importlist/listfetch.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "net/transferloop.h"
#include "net/weburl.h"

namespace {

// The host and port whose pages count together; "" for an address without one.
std::string HostKey(const std::string &url) {
    const auto origin = OriginOf(url);
    return origin ? origin->HostKey() : std::string();
}

}  // namespace

struct PageFetcher::State : std::enable_shared_from_this<State> {
    struct Job {
        std::string session, url, host;
        bool started = false;
    };

    TransferLoop *loop = nullptr;
    std::size_t atATime = 1;
    int perHost = 1;
    std::vector<Job> jobs;
    std::size_t next = 0;                           // every job before it has started
    std::size_t started = 0;                        // jobs started
    std::map<std::size_t, std::uint64_t> inFlight;  // job -> request id
    std::map<std::string, int> perHostInFlight;
    std::size_t arrived = 0;
    bool running = false;
    Arrived onArrived;
    std::function<void()> onFinished;

    bool HostFull(const Job &job) const {
        const auto it = perHostInFlight.find(job.host);
        return !job.host.empty() && it != perHostInFlight.end() && it->second >= perHost;
    }

    void Fill() {
        while (next < jobs.size() && jobs[next].started)
            ++next;
        for (std::size_t job = next; running && inFlight.size() < atATime && job < jobs.size();
             ++job) {
            if (jobs[job].started || HostFull(jobs[job]))
                continue;
            jobs[job].started = true;
            ++started;
            ++perHostInFlight[jobs[job].host];
            HttpRequest request;
            request.url = jobs[job].url;
            // The request that Get Element sends for a page.
            request.contentType = "text/html";
            request.retry = true;
            std::weak_ptr<State> weak = weak_from_this();
            // The answer comes on the network thread, is read on one of its workers, and the
            // page is handed over to this thread; a fetcher that is gone by then takes
            // nothing.
            TransferLoop *net = loop;
            inFlight[job] =
                loop->Start(jobs[job].session, std::move(request),
                            [weak, job, net, url = jobs[job].url](HttpResponse response) {
                                auto answer = std::make_shared<HttpResponse>(std::move(response));
                                net->RunAside([weak, job, url, answer]() mutable {
                                    ListPage page = ReadListPage(*answer, url);
                                    answer.reset();
                                    QMetaObject::invokeMethod(
                                        QCoreApplication::instance(),
                                        [weak, job, page = std::move(page)]() mutable {
                                            if (const auto self = weak.lock())
                                                self->Done(job, std::move(page));
                                        },
                                        Qt::QueuedConnection);
                                });
                            });
        }
    }

    void Ended(std::size_t job) {
        const auto it = perHostInFlight.find(jobs[job].host);
        if (it != perHostInFlight.end() && --it->second <= 0)
            perHostInFlight.erase(it);
    }

    void Done(std::size_t job, ListPage page) {
        if (!running || inFlight.erase(job) == 0)
            return;
        Ended(job);
        ++arrived;
        // The handlers may cancel, or end the fetcher: this state lives on until they
        // return.
        const std::shared_ptr<State> keep = shared_from_this();
        if (onArrived)
            onArrived(job, std::move(page));
        if (!running)
            return;
        Fill();
        if (inFlight.empty() && started >= jobs.size()) {
            running = false;
            if (onFinished)
                onFinished();
        }
    }

    void Cancel() {
        running = false;
        for (const auto &[job, id] : inFlight) {
            loop->Cancel(id);
            Ended(job);
        }
        inFlight.clear();
    }
};

PageFetcher::PageFetcher(TransferLoop &loop, int atATime, int perHost)
    : state_(std::make_shared<State>()) {
    state_->loop = &loop;
    state_->atATime = static_cast<std::size_t>(std::max(1, atATime));
    state_->perHost = std::max(1, perHost);
}

PageFetcher::~PageFetcher() {
    state_->Cancel();
}

std::size_t PageFetcher::Add(const std::string &session, const std::string &url) {
    state_->jobs.push_back({session, url, HostKey(url)});
    return state_->jobs.size() - 1;
}

void PageFetcher::Start(Arrived arrived, std::function<void()> finished) {
    state_->onArrived = std::move(arrived);
    state_->onFinished = std::move(finished);
    state_->running = true;
    state_->Fill();
    if (state_->inFlight.empty() && state_->started >= state_->jobs.size()) {
        state_->running = false;
        if (state_->onFinished)
            state_->onFinished();
    }
}

void PageFetcher::Cancel() {
    state_->Cancel();
}

bool PageFetcher::Running() const {
    return state_->running;
}

std::size_t PageFetcher::Count() const {
    return state_->jobs.size();
}

std::size_t PageFetcher::ArrivedCount() const {
    return state_->arrived;
}
