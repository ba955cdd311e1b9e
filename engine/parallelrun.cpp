#include "engine/parallelrun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "app/udm.h"
#include "net/transferloop.h"
#include "records/hostrecords.h"
#include "store/transaction.h"

namespace {

using Clock = HostPolicy::Clock;

// Rows prepared ahead while the rows before them wait for their hosts.
constexpr std::size_t kMaxHeld = 64;
// The longest a run waits with nothing in flight for a held row's host; beyond it the row
// is skipped.
constexpr auto kLongestIdle = std::chrono::minutes(5);

Clock::time_point SteadyOf(std::chrono::system_clock::time_point wall) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(wall - std::chrono::system_clock::now());
}

HostRules RulesOf(const RunLimits &limits) {
    HostRules rules;
    rules.perHost = limits.perHost;
    rules.gap = limits.hostGap;
    rules.perDay = limits.hostPerDay;
    return rules;
}

}  // namespace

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
    : loop_(loop), job_(job), limits_(limits), hosts_(RulesOf(limits)) {
    limits_.atATime = std::clamp(limits_.atATime, 1, 32);
    limits_.perHost = std::max(1, limits_.perHost);
    limits_.browserPages = std::clamp(limits_.browserPages, 1, 8);
    wake_ = new QTimer(&context_);
    wake_->setSingleShot(true);
    QObject::connect(wake_, &QTimer::timeout, &context_, [this] { SchedulePump(); });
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
    LoadHosts();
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
    for (auto &[pos, flight] : flights_)
        flight->StopRun(why);
    // Waiting prompts are cancelled; the one on screen is closed by its owner.
    std::deque<Prompt> queued;
    queued.swap(prompts_);
    for (Prompt &p : queued)
        p.answer(std::nullopt);
    SchedulePump();
}

// Several requests before the pump runs become one posted call. The flag is cleared before Pump is
// entered, so a request made during the pump posts a new one.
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

HostPolicy::Hold ParallelRun::HoldOf(const RunSite &site, Clock::time_point now) const {
    // Browser pages are bounded apart, for the memory each one takes.
    if (site.plan->browser && browser_ && browserFlights_ >= limits_.browserPages)
        return HostPolicy::Hold::Busy;
    return hosts_.Check(site.plan->host, now);
}

void ParallelRun::Take(RunSite &site, Clock::time_point now) {
    hosts_.Started(site.plan->host, now);
    if (site.plan->browser)
        ++browserFlights_;
}

void ParallelRun::HoldBack(RunSite site, HostPolicy::Hold hold) {
    const std::string &host = site.plan->host;
    // A Browser website waiting for a page is not held by its host.
    const bool forPage = site.plan->browser && browser_ &&
                         browserFlights_ >= limits_.browserPages &&
                         hosts_.Check(host, Clock::now()) == HostPolicy::Hold::None;
    std::string shown;
    if (!forPage) {
        shown = HoldText(hold, host, hosts_.Rules());
        job_.Waiting(site, shown);
    }
    held_.push_back({std::move(site), std::move(shown)});
}

void ParallelRun::WakeForHeld() {
    const auto now = Clock::now();
    std::optional<Clock::time_point> first;
    for (const Held &h : held_) {
        if (const auto at = hosts_.ReadyAt(h.site.plan->host, now))
            first = first ? std::min(*first, *at) : *at;
    }
    if (!first) {
        wake_->stop();
        return;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*first - now).count();
    wake_->start(static_cast<int>(std::clamp<long long>(ms + 1, 0, 24LL * 3600 * 1000)));
}

bool ParallelRun::HeldCanGoOn() const {
    const auto now = Clock::now();
    for (const Held &h : held_) {
        const HostPolicy::Hold hold = HoldOf(h.site, now);
        if (hold == HostPolicy::Hold::None || hold == HostPolicy::Hold::Busy)
            return true;
        const auto at = hosts_.ReadyAt(h.site.plan->host, now);
        if (at && *at - now <= kLongestIdle)
            return true;
    }
    return false;
}

void ParallelRun::LoadHosts() {
    const auto now = std::chrono::system_clock::now();
    for (const HostRecord &r : LoadHostRecords()) {
        hosts_.SetSentToday(r.host, r.sentToday);
        if (r.waitUntil > now) {
            // What a host asked for in an earlier run holds in this one too.
            loop_.SetHostWait(r.host, r.waitUntil);
            hosts_.SetWaitUntil(r.host, SteadyOf(r.waitUntil));
            storedWaits_[r.host] = r.waitUntil;
        }
    }
}

bool ParallelRun::HostWaitsChanged() const {
    for (const auto &[host, until] : loop_.HostWaits()) {
        const auto stored = storedWaits_.find(host);
        if (stored == storedWaits_.end() || stored->second != until)
            return true;
    }
    return false;
}

void ParallelRun::StoreHosts(const std::vector<RunSite> &starting) {
    // A host's day counts the websites a run logs; a command of one website that logs
    // nothing (a login to read a form) sends no form of the user's to it.
    for (const RunSite &site : starting)
        if (site.recorded && !site.plan->host.empty())
            AddHostSent(site.plan->host, 1);
    for (const auto &[host, until] : loop_.HostWaits()) {
        auto &stored = storedWaits_[host];
        if (stored == until)
            continue;
        StoreHostWait(host, until);
        stored = until;
    }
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
        const auto now = Clock::now();
        const auto room = [&] {
            return !stopping_ && recordError_.empty() &&
                   static_cast<int>(flights_.size() + starting.size()) < limits_.atATime;
        };
        // Held rows first, in their order, as soon as their hosts take them.
        for (auto it = held_.begin(); it != held_.end() && room();) {
            if (HoldOf(it->site, now) != HostPolicy::Hold::None) {
                ++it;
                continue;
            }
            Take(it->site, now);
            starting.push_back(std::move(it->site));
            it = held_.erase(it);
        }
        while (room() && held_.size() < kMaxHeld) {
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
            const HostPolicy::Hold hold = HoldOf(site, now);
            if (hold != HostPolicy::Hold::None) {
                HoldBack(std::move(site), hold);
                continue;
            }
            Take(site, now);
            starting.push_back(std::move(site));
        }
        Flush(starting);
    } while (pumpAgain_);
    WakeForHeld();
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
    if (!writes && !starting.empty())
        writes = HostWaitsChanged();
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
        StoreHosts(starting);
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
            StoreHosts(starting);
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
        hosts_.NotStarted(site.plan->host);
        if (site.plan->browser)
            --browserFlights_;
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
        for (const RunSite &site : sites) {
            job_.RemoveMarker(site);
            // Counted for its host's day with its mark; it never went.
            if (!site.plan->host.empty())
                TakeBackHostSent(site.plan->host);
        }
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
    const std::string host = it->second->host;
    hosts_.Ended(host, outcome.throttled);
    // A wait the host asked for holds its next websites back.
    if (const auto until = loop_.HostWait(host))
        hosts_.SetWaitUntil(host, SteadyOf(*until));
    flights_.erase(it);
    finished_.emplace_back(std::move(site), std::move(outcome));
    SchedulePump();
}

void ParallelRun::QueuePrompt(Prompt prompt) {
    // In the order their websites started, whatever order they are asked in.
    auto at = prompts_.begin();
    // With orders 2 and 5 queued, a prompt of order 3 goes between them.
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
    // The site may have ended while its prompt was queued. That prompt is cancelled and the next
    // one tried from a fresh call, not by recursion.
    if (it == flights_.end() || stopping_) {
        prompt.answer(std::nullopt);
        QMetaObject::invokeMethod(
            &context_, [this] { ShowNextPrompt(); }, Qt::QueuedConnection);
        return;
    }
    promptShowing_ = true;
    // Copies of the answer function share this flag, so only the first answer reaches the site and
    // later calls do nothing.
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
    const bool going = !stopping_ && recordError_.empty();
    const bool moreRows = going && (next_ < job_.Count() || (!held_.empty() && HeldCanGoOn()));
    if (moreRows || !flights_.empty() || !finished_.empty() || promptShowing_)
        return;
    // The run ends before their hosts let them go: nothing was sent to them.
    std::deque<Held> held;
    held.swap(held_);
    const auto now = Clock::now();
    for (Held &h : held) {
        std::string why = h.shown;
        const HostPolicy::Hold hold = HoldOf(h.site, now);
        if (hold != HostPolicy::Hold::None)
            why = HoldText(hold, h.site.plan->host, hosts_.Rules());
        job_.HostSkipped(h.site, why.empty() ? std::string(kHostSkippedText)
                                             : std::string(kHostSkippedText) + ": " + why);
    }
    wake_->stop();
    over_ = true;
    if (events_)
        events_->quit();
}
