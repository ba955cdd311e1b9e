#include "engine/parallelrun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <algorithm>
#include <exception>

#include "app/udm.h"
#include "net/transferloop.h"
#include "store/transaction.h"

struct ParallelRun::Flight {
    RunSite site;  // without its plan, which the site's run holds
    std::string host;
    std::shared_ptr<SiteRun> run;
    std::shared_ptr<BrowserRunHandle> page;  // a Browser website's run instead
    void StopRun(const std::string &why = "Stop!") {
        if (run)
            run->Stop(why);
        if (page)
            page->Stop();
    }
};

ParallelRun::ParallelRun(TransferLoop &loop, RunJob &job, RunLimits limits)
    : loop_(loop), job_(job), limits_(limits) {
    limits_.atATime = std::clamp(limits_.atATime, 1, 32);
    limits_.perHost = std::max(1, limits_.perHost);
    limits_.browserPages = std::clamp(limits_.browserPages, 1, 8);
}

ParallelRun::~ParallelRun() {
    // Only reached when the run is over, or by an error out of Run(): nothing of it may
    // call back afterwards.
    for (auto &[pos, flight] : flights_)
        flight->StopRun();
    for (Prompt &p : prompts_)
        p.answer(std::nullopt);
}

void ParallelRun::Run() {
    // Stop! reaches every wait for the network in one place: the shared client's disconnect.
    const HttpClient::Watch stop(dm->http, [this] { Stop(stopReason_); });
    QEventLoop events;
    events_ = &events;
    struct Clear {
        QEventLoop *&events;
        ~Clear() { events = nullptr; }
    } clear{events_};
    SchedulePump();
    if (!over_)
        events.exec();
    if (error_)
        std::rethrow_exception(error_);
}

void ParallelRun::Stop(const std::string &why) {
    if (stopping_)
        return;
    stopping_ = true;
    waiting_.reset();
    for (auto &[pos, flight] : flights_)
        flight->StopRun(why);
    // Waiting prompts are cancelled; the one on screen is closed by its owner.
    std::deque<Prompt> queued;
    queued.swap(prompts_);
    for (Prompt &p : queued)
        p.answer(std::nullopt);
    SchedulePump();
}

void ParallelRun::SchedulePump() {
    if (pumpPosted_)
        return;
    pumpPosted_ = true;
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            pumpPosted_ = false;
            Pump();
        },
        Qt::QueuedConnection);
}

bool ParallelRun::HostFull(const RunSite &site) const {
    // Browser pages are bounded apart, for the memory each one takes.
    if (site.plan->browser && browser_ && browserFlights_ >= limits_.browserPages)
        return true;
    const auto it = perHost_.find(site.plan->host);
    return !site.plan->host.empty() && it != perHost_.end() && it->second >= limits_.perHost;
}

void ParallelRun::Pump() {
    // A statement waiting for another program's lock runs window events, and with them this;
    // the pump under way goes round once more instead.
    if (inPump_ || dm->conn.BusyWaiting()) {
        pumpAgain_ = true;
        if (!inPump_)
            SchedulePump();
        return;
    }
    inPump_ = true;
    struct Leave {
        bool &flag;
        ~Leave() { flag = false; }
    } leave{inPump_};
    do {
        pumpAgain_ = false;
        std::vector<RunSite> starting;
        while (!stopping_ && recordError_.empty() &&
               static_cast<int>(flights_.size() + starting.size()) < limits_.atATime) {
            if (!waiting_) {
                if (next_ >= job_.Count())
                    break;
                RunSite site;
                try {
                    site = job_.Prepare(next_);
                } catch (...) {
                    // Nothing more starts; what is in flight ends, then the error goes on.
                    error_ = std::current_exception();
                    ++next_;
                    Stop(kRunError);
                    break;
                }
                site.pos = next_++;
                if (!site.plan) {
                    job_.Skipped(site);
                    continue;
                }
                if (!site.plan->failure.empty()) {
                    // Nothing can be sent: the failure is recorded as any other.
                    SiteOutcome failed;
                    failed.reason = site.plan->failure;
                    finished_.emplace_back(std::move(site), std::move(failed));
                    continue;
                }
                waiting_ = std::move(site);
            }
            if (HostFull(*waiting_))
                break;
            ++perHost_[waiting_->plan->host];
            starting.push_back(std::move(*waiting_));
            waiting_.reset();
        }
        Flush(starting);
    } while (pumpAgain_);
    EndIfDone();
}

// One transaction for the outcomes that came in and the marks of the sites about to start;
// then the sites start.
void ParallelRun::Flush(std::vector<RunSite> &starting) {
    std::vector<std::pair<RunSite, SiteOutcome>> finished;
    finished.swap(finished_);
    // No transaction is needed when nothing is to be written.
    bool writes = false;
    for (const auto &f : finished)
        writes = writes || f.first.recorded;
    for (const RunSite &site : starting)
        writes = writes || site.recorded;
    if (!writes) {
        for (auto &[site, outcome] : finished)
            job_.Recorded(site, outcome);
        for (RunSite &site : starting)
            Launch(std::move(site));
        return;
    }
    // Nothing to write counts as written.
    bool markersWritten = starting.empty();
    bool outcomesWritten = finished.empty();
    std::string error;
    try {
        Transaction tx(dm->conn);
        for (const auto &[site, outcome] : finished)
            if (site.recorded)
                job_.WriteOutcome(site, outcome);
        for (const RunSite &site : starting)
            if (site.recorded)
                job_.WriteMarker(site);
        tx.Commit();
        markersWritten = outcomesWritten = true;
    } catch (const std::exception &e) {
        error = e.what();
    }
    if (!outcomesWritten && !finished.empty()) {
        // Once more, the outcomes alone: they matter more than the sites not yet started.
        try {
            Transaction tx(dm->conn);
            for (const auto &[site, outcome] : finished)
                if (site.recorded)
                    job_.WriteOutcome(site, outcome);
            tx.Commit();
            outcomesWritten = true;
        } catch (const std::exception &e) {
            error = e.what();
        }
    }
    if (!markersWritten && !starting.empty() && outcomesWritten && !finished.empty()) {
        try {
            Transaction tx(dm->conn);
            for (const RunSite &site : starting)
                if (site.recorded)
                    job_.WriteMarker(site);
            tx.Commit();
            markersWritten = true;
        } catch (const std::exception &e) {
            error = e.what();
        }
    }

    for (auto &[site, outcome] : finished) {
        if (outcomesWritten) {
            job_.Recorded(site, outcome);
        } else {
            if (recordError_.empty())
                recordError_ = error;
            job_.NotRecorded(site, outcome, error);
        }
    }
    if (!outcomesWritten || !markersWritten) {
        if (recordError_.empty())
            recordError_ = error;
        // Nobody pressed Stop!: the websites in flight end for the log's sake.
        Stop(kLogUnwritable);
    }
    // Stopped while the marks were written (the file was busy, and Stop! ran meanwhile):
    // what never started must not stay in doubt.
    std::vector<RunSite> marked;
    for (RunSite &site : starting) {
        if (markersWritten && !stopping_) {
            Launch(std::move(site));
            continue;
        }
        auto host = perHost_.find(site.plan->host);
        if (host != perHost_.end() && --host->second <= 0)
            perHost_.erase(host);
        if (markersWritten && site.recorded)
            marked.push_back(std::move(site));
        else
            job_.NotStarted(site, markersWritten ? std::string("Stop!") : error);
    }
    if (!marked.empty())
        RemoveMarkers(marked);
}

void ParallelRun::RemoveMarkers(std::vector<RunSite> &sites) {
    try {
        Transaction tx(dm->conn);
        for (const RunSite &site : sites)
            job_.RemoveMarker(site);
        tx.Commit();
    } catch (const std::exception &e) {
        // The marks stay: nothing was sent, but the file says otherwise until it is reset.
        if (recordError_.empty())
            recordError_ = e.what();
        SiteOutcome stopped;
        stopped.stopped = true;
        stopped.reason = "Stop!";
        for (const RunSite &site : sites)
            job_.NotRecorded(site, stopped, e.what());
        return;
    }
    for (const RunSite &site : sites)
        job_.NotStarted(site, "Stop!");
}

void ParallelRun::Launch(RunSite site) {
    site.order = ++started_;
    const int pos = site.pos;
    auto flight = std::make_unique<Flight>();
    flight->host = site.plan->host;
    SitePlan plan = std::move(*site.plan);
    site.plan.reset();
    flight->site = std::move(site);
    job_.Started(flight->site);
    Flight &f = *flight;
    const long long wid = f.site.wid;
    const std::uint64_t order = f.site.order;
    flights_[pos] = std::move(flight);

    SiteRunEvents events;
    if (job_.ShowsProgress())
        events.progress = [this, pos](int step, int steps) {
            const auto it = flights_.find(pos);
            if (it != flights_.end())
                job_.Progress(it->second->site, step, steps);
        };
    events.image = [this, pos, order](const std::string &logUrl, const std::string &imgUrl,
                                      std::function<void(std::optional<std::string>)> answer) {
        if (stopping_) {
            answer(std::nullopt);
            return;
        }
        QueuePrompt({order, pos, logUrl, imgUrl, std::move(answer)});
    };
    events.done = [this, pos](SiteOutcome outcome) { SiteDone(pos, std::move(outcome)); };
    OwnerPost post = [this](std::function<void()> task) {
        QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
    };
    if (plan.browser) {
        ++browserFlights_;
        events.done = [this, pos](SiteOutcome outcome) {
            --browserFlights_;
            SiteDone(pos, std::move(outcome));
        };
        if (browser_) {
            f.page = browser_(std::move(plan), std::move(events));
        } else {
            SiteOutcome failed;
            failed.reason = kNoBrowserText;
            post([done = std::move(events.done), failed] { done(failed); });
        }
        return;
    }
    f.run = SiteRun::Start(loop_, SiteSession(wid), std::move(plan), std::move(events),
                           std::move(post));
}

void ParallelRun::SiteDone(int pos, SiteOutcome outcome) {
    const auto it = flights_.find(pos);
    if (it == flights_.end())
        return;
    RunSite site = std::move(it->second->site);
    auto host = perHost_.find(it->second->host);
    if (host != perHost_.end() && --host->second <= 0)
        perHost_.erase(host);
    flights_.erase(it);
    finished_.emplace_back(std::move(site), std::move(outcome));
    SchedulePump();
}

void ParallelRun::QueuePrompt(Prompt prompt) {
    // In the order their websites started, whatever order they are asked in.
    auto at = prompts_.begin();
    while (at != prompts_.end() && at->order < prompt.order)
        ++at;
    prompts_.insert(at, std::move(prompt));
    if (!promptShowing_)
        QMetaObject::invokeMethod(
            &context_, [this] { ShowNextPrompt(); }, Qt::QueuedConnection);
}

void ParallelRun::ShowNextPrompt() {
    if (promptShowing_ || prompts_.empty())
        return;
    Prompt prompt = std::move(prompts_.front());
    prompts_.pop_front();
    const auto it = flights_.find(prompt.pos);
    if (it == flights_.end() || stopping_) {
        prompt.answer(std::nullopt);
        QMetaObject::invokeMethod(
            &context_, [this] { ShowNextPrompt(); }, Qt::QueuedConnection);
        return;
    }
    promptShowing_ = true;
    auto answered = std::make_shared<bool>(false);
    auto answer = [this, answered, inner = prompt.answer](std::optional<std::string> typed) {
        if (*answered)
            return;
        *answered = true;
        inner(std::move(typed));
        promptShowing_ = false;
        QMetaObject::invokeMethod(
            &context_, [this] { ShowNextPrompt(); }, Qt::QueuedConnection);
        SchedulePump();  // the run may have been waiting for this prompt to end
    };
    job_.AskImage(it->second->site, prompt.logUrl, prompt.imgUrl, answer);
}

void ParallelRun::EndIfDone() {
    const bool moreRows = !stopping_ && recordError_.empty() && (waiting_ || next_ < job_.Count());
    if (moreRows || !flights_.empty() || !finished_.empty() || promptShowing_)
        return;
    over_ = true;
    if (events_)
        events_->quit();
}
