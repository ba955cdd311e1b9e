#include "check/sitecheck.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>

#include "app/upublic.h"
#include "engine/siterun.h"
#include "net/transferloop.h"

namespace {

using Clock = HostPolicy::Clock;

// Websites prepared ahead while those before them wait for their hosts.
constexpr std::size_t kMaxHeld = 64;

Clock::time_point SteadyOf(std::chrono::system_clock::time_point wall) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(wall - std::chrono::system_clock::now());
}

// How a page that was not answered with its content reads for the check.
CheckedPage Unanswered(const HttpResponse &r) {
    CheckedPage page;
    page.status = r.status == 404 || r.status == 410 ? CheckedPage::Status::Gone
                                                     : CheckedPage::Status::Unreachable;
    page.error = r.error.empty() ? "no answer" : r.error;
    return page;
}

}  // namespace

struct SiteCheck::State : std::enable_shared_from_this<State> {
    struct Flight {
        std::size_t index = 0;
        std::string session;
        std::vector<std::string> pages;
        std::size_t page = 0;
        std::map<std::string, CheckedPage> read;
        std::uint64_t transfer = 0;
        int throttled = 0;
        bool loginTried = false;
        std::string loginError;  // why the login failed
        std::shared_ptr<SiteRun> login;
    };

    TransferLoop &loop;
    std::vector<CheckSite> sites;
    CheckLimits limits;
    CheckLearner learner;
    std::function<void(std::size_t)> started;
    std::function<void(std::size_t, const SiteFinding &)> done;
    std::function<void()> finished;
    QEventLoop *events = nullptr;
    std::unique_ptr<QTimer> wake;
    HostPolicy hosts;
    std::size_t next = 0;
    std::vector<std::size_t> held;
    std::map<std::size_t, Flight> flights;
    int browserFlights = 0;
    bool pumpPosted = false;
    bool stopping = false;
    bool over = false;

    State(TransferLoop &l, std::vector<CheckSite> s, CheckLimits lim)
        : loop(l), sites(std::move(s)), limits(lim), hosts([&] {
              HostRules rules;
              rules.perHost = lim.perHost;
              rules.gap = lim.hostGap;
              return rules;
          }()) {
        limits.atATime = std::clamp(limits.atATime, 1, 64);
        limits.browserPages = std::clamp(limits.browserPages, 1, 8);
    }

    // Runs task on the thread of the check, unless the check is gone by then.
    void Post(std::function<void(State &)> task) {
        std::weak_ptr<State> weak = weak_from_this();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, task = std::move(task)] {
                if (const auto self = weak.lock())
                    task(*self);
            },
            Qt::QueuedConnection);
    }

    void SchedulePump() {
        if (pumpPosted)
            return;
        pumpPosted = true;
        Post([](State &s) {
            s.pumpPosted = false;
            s.Pump();
        });
    }

    bool MayStart(std::size_t index, Clock::time_point now) const {
        const CheckSite &site = sites[index];
        if (site.browser && learner && browserFlights >= limits.browserPages)
            return false;
        return hosts.Check(site.host, now) == HostPolicy::Hold::None;
    }

    void Pump() {
        if (over)
            return;
        const auto now = Clock::now();
        const auto room = [&] {
            return !stopping && static_cast<int>(flights.size()) < limits.atATime;
        };
        for (auto it = held.begin(); it != held.end() && room();) {
            if (!MayStart(*it, now)) {
                ++it;
                continue;
            }
            const std::size_t index = *it;
            it = held.erase(it);
            Launch(index, now);
        }
        while (room() && next < sites.size() && held.size() < kMaxHeld) {
            const std::size_t index = next++;
            if (!MayStart(index, now)) {
                held.push_back(index);
                continue;
            }
            Launch(index, now);
        }
        // The first held website whose host allows it soon.
        std::optional<Clock::time_point> first;
        for (std::size_t index : held)
            if (const auto at = hosts.ReadyAt(sites[index].host, now))
                first = first ? std::min(*first, *at) : *at;
        if (first && !stopping) {
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(*first - now).count();
            wake->start(static_cast<int>(std::clamp<long long>(ms + 1, 0, 24LL * 3600 * 1000)));
        }
        EndIfDone();
    }

    void Launch(std::size_t index, Clock::time_point now) {
        CheckSite &site = sites[index];
        hosts.Started(site.host, now);
        if (site.browser)
            ++browserFlights;
        Flight &f = flights[index];
        f.index = index;
        f.session = "check " + std::to_string(site.wid);
        f.pages = site.Pages();
        if (started)
            started(index);
        NextPage(index);
    }

    void NextPage(std::size_t index) {
        Flight &f = flights.at(index);
        const CheckSite &plan = sites[index];
        // The pages behind a login are read as a member sees them.
        if (!f.loginTried && !plan.login.empty() && f.page >= plan.LoginPages()) {
            f.loginTried = true;
            // A login page that is gone is the change to tell; no login is tried.
            const bool loginGone = std::any_of(f.read.begin(), f.read.end(), [](const auto &r) {
                return r.second.status == CheckedPage::Status::Gone;
            });
            if (!loginGone) {
                LogIn(index);
                return;
            }
        }
        if (f.page >= f.pages.size()) {
            Finish(index);
            return;
        }
        const std::string url = f.pages[f.page];
        const CheckSite &site = sites[index];
        if (site.browser) {
            if (!learner) {
                CheckedPage page;
                page.status = CheckedPage::Status::Unreachable;
                page.error = "this program cannot read Browser websites";
                PageRead(index, url, std::move(page), 0);
                return;
            }
            std::weak_ptr<State> weak = weak_from_this();
            learner(url, [weak, index, url](std::string error, std::vector<PageForm> forms) {
                const auto self = weak.lock();
                if (!self)
                    return;
                CheckedPage page;
                if (!error.empty()) {
                    page.status = CheckedPage::Status::Unreachable;
                    page.error = std::move(error);
                }
                page.forms = std::move(forms);
                self->PageRead(index, url, std::move(page), 0);
            });
            return;
        }
        HttpRequest request;
        request.url = url;
        request.contentType = "text/html";
        request.retry = true;
        // The website's last page: its connection is not kept open for nothing.
        request.closeAfter = f.page + 1 >= f.pages.size();
        std::weak_ptr<State> weak = weak_from_this();
        TransferLoop *net = &loop;
        f.transfer =
            loop.Start(f.session, std::move(request), [weak, net, index, url](HttpResponse r) {
                // Read aside: a large page must never hold up the network thread.
                auto answer = std::make_shared<HttpResponse>(std::move(r));
                net->RunAside([weak, index, url, answer]() mutable {
                    CheckedPage page =
                        answer->ok ? ReadLivePage(answer->body,
                                                  answer->finalUrl.empty() ? url : answer->finalUrl,
                                                  answer->contentType)
                                   : Unanswered(*answer);
                    const int throttled = answer->throttled;
                    answer.reset();
                    const auto self = weak.lock();
                    if (!self)
                        return;
                    self->Post([index, url, page = std::move(page), throttled](State &s) mutable {
                        s.PageRead(index, url, std::move(page), throttled);
                    });
                });
            });
    }

    void LogIn(std::size_t index) {
        Flight &f = flights.at(index);
        const CheckSite &site = sites[index];
        SitePlan plan;
        plan.wid = site.wid;
        plan.name = site.name;
        plan.host = site.host;
        plan.mainType = RegUser;  // no submission: the login alone
        plan.login = site.login;
        plan.failure = site.loginFailure;
        plan.secrets = site.secrets;
        SiteRunEvents events;
        // Nobody reads a validation image during a check.
        events.image = [](const std::string &, const std::string &,
                          std::function<void(std::optional<std::string>)> answer) {
            answer(std::nullopt);
        };
        std::weak_ptr<State> weak = weak_from_this();
        events.done = [weak, index](SiteOutcome outcome) {
            if (const auto self = weak.lock())
                self->LoggedIn(index, outcome);
        };
        OwnerPost post = [weak](std::function<void()> task) {
            if (const auto self = weak.lock())
                self->Post([task = std::move(task)](State &) { task(); });
        };
        f.login =
            SiteRun::Start(loop, f.session, std::move(plan), std::move(events), std::move(post));
    }

    void LoggedIn(std::size_t index, const SiteOutcome &outcome) {
        const auto it = flights.find(index);
        if (it == flights.end() || over)
            return;
        Flight &f = it->second;
        f.login.reset();
        f.throttled += outcome.throttled;
        if (outcome.result != 1)
            f.loginError = outcome.Reason();
        NextPage(index);
    }

    void PageRead(std::size_t index, const std::string &url, CheckedPage page, int throttled) {
        const auto it = flights.find(index);
        if (it == flights.end() || over)
            return;
        Flight &f = it->second;
        f.transfer = 0;
        f.throttled += throttled;
        f.read.emplace(url, std::move(page));
        ++f.page;
        NextPage(index);
    }

    void Finish(std::size_t index) {
        Flight f = std::move(flights.at(index));
        flights.erase(index);
        const CheckSite &site = sites[index];
        hosts.Ended(site.host, f.throttled);
        if (const auto until = loop.HostWait(site.host))
            hosts.SetWaitUntil(site.host, SteadyOf(*until));
        if (site.browser)
            --browserFlights;
        loop.EndSession(f.session);
        std::vector<UrlFinding> urls;
        for (const CheckUrl &u : site.urls) {
            const auto page = f.read.find(u.url);
            if (page != f.read.end())
                urls.push_back(CompareUrl(u, page->second, site.browser));
        }
        if (!f.loginError.empty()) {
            // The pages behind it were read as a visitor sees them: not what they compare to.
            UrlFinding login;
            login.tag = UserLogin;
            login.unreachable = true;
            login.error = "could not log in: " + f.loginError;
            urls.insert(urls.begin(), std::move(login));
        }
        const SiteFinding finding = SiteFindingOf(std::move(urls));
        // The handler may stop the check.
        const std::shared_ptr<State> keep = shared_from_this();
        if (done)
            done(index, finding);
        SchedulePump();
    }

    void Stop() {
        if (stopping)
            return;
        stopping = true;
        held.clear();
        for (auto &[index, f] : flights) {
            if (f.transfer)
                loop.Cancel(f.transfer);
            if (f.login)
                f.login->Stop();
            loop.EndSession(f.session);
        }
        flights.clear();
        browserFlights = 0;
        wake->stop();
        SchedulePump();
    }

    void EndIfDone() {
        const bool more = !stopping && (next < sites.size() || !held.empty());
        if (more || !flights.empty() || over)
            return;
        over = true;
        if (events)
            events->quit();
        if (finished) {
            const auto f = std::move(finished);
            finished = nullptr;
            f();
        }
    }
};

SiteCheck::SiteCheck(TransferLoop &loop, std::vector<CheckSite> sites, CheckLimits limits)
    : state_(std::make_shared<State>(loop, std::move(sites), limits)) {
    state_->wake = std::make_unique<QTimer>();
    state_->wake->setSingleShot(true);
    std::weak_ptr<State> weak = state_;
    QObject::connect(state_->wake.get(), &QTimer::timeout, [weak] {
        if (const auto self = weak.lock())
            self->SchedulePump();
    });
}

SiteCheck::~SiteCheck() {
    state_->done = nullptr;
    state_->started = nullptr;
    state_->finished = nullptr;
    state_->Stop();
}

void SiteCheck::SetBrowser(CheckLearner learner) {
    state_->learner = std::move(learner);
}

void SiteCheck::OnStarted(std::function<void(std::size_t)> started) {
    state_->started = std::move(started);
}

void SiteCheck::OnDone(std::function<void(std::size_t, const SiteFinding &)> done) {
    state_->done = std::move(done);
}

void SiteCheck::Run() {
    QEventLoop events;
    state_->events = &events;
    state_->SchedulePump();
    if (!state_->over)
        events.exec();
    state_->events = nullptr;
}

void SiteCheck::Start(std::function<void()> finished) {
    state_->finished = std::move(finished);
    state_->SchedulePump();
}

void SiteCheck::Stop() {
    state_->Stop();
}

bool SiteCheck::Stopped() const {
    return state_->stopping;
}

const std::vector<CheckSite> &SiteCheck::Sites() const {
    return state_->sites;
}
