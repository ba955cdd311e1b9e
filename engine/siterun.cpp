#include "engine/siterun.h"

#include <algorithm>
#include <exception>

#include "engine/livevalues.h"
#include "engine/outcomeclass.h"
#include "engine/pagecheck.h"
#include "engine/pagesummary.h"
#include "net/safeaddress.h"
#include "net/transferloop.h"
#include "net/weburl.h"

namespace {

// Reading an answer for its class takes about 30 microseconds a kilobyte: up to this size
// it costs less than the two thread switches of reading it aside.
constexpr std::size_t kClassifyHereBytes = 16 * 1024;

const char *Verb(int met) {
    return met == 2 ? "POST " : "GET ";
}

// A field missing on several URLs is named once, in the order of first discovery.
void AddMissing(std::vector<std::string> &missing, const std::string &name) {
    for (const std::string &m : missing)
        if (m == name)
            return;
    missing.push_back(name);
}

// Why a request failed, with what an error page says and where the site led to.
std::string ResponseError(const HttpResponse &r, const std::string &target) {
    std::string text = r.error;
    if (r.status >= 300) {
        const std::string summary = PageSummary(r.body);
        // The tries before the last are said after the status: keep the summary beside it.
        const auto status = "HTTP status " + std::to_string(r.status);
        // With the error "HTTP status 503" and the summary "Busy" the text becomes "HTTP status
        // 503: Busy", followed by whatever came after the status. If the error starts otherwise,
        // the summary is left out.
        if (!summary.empty() && text.compare(0, status.size(), status) == 0)
            text.insert(status.size(), ": " + summary);
    }
    if (!r.finalUrl.empty() && SafeAddress(r.finalUrl) != SafeAddress(target))
        text += " (at " + SafeAddress(r.finalUrl) + ")";
    return text;
}

}  // namespace

// Starts with a semicolon because it is appended to a reason: a and b give "; the page no longer
// has the fields a, b".
std::string MissingText(const std::vector<std::string> &missing) {
    if (missing.empty())
        return {};
    std::string text = missing.size() == 1 ? "; the page no longer has the field "
                                           : "; the page no longer has the fields ";
    for (std::size_t i = 0; i < missing.size(); ++i)
        text += (i ? ", " : "") + missing[i];
    return text;
}

std::string SiteOutcome::Reason() const {
    // The comparison needs the exact text that FailStopped and the request callbacks use for a
    // user's stop.
    if (result == 1 || reason.empty() || reason == "Stop!")
        return reason;
    return reason + MissingText(missing);
}

std::string RequestReason(int met, const std::string &target, const std::string &what) {
    return Verb(met) + SafeAddress(target) + ": " + what;
}

// Each posted task and request callback holds the shared pointer, so the run lives until its last
// one is gone even if the caller drops its own.
std::shared_ptr<SiteRun> SiteRun::Start(TransferLoop &loop, std::string session, SitePlan plan,
                                        SiteRunEvents events, OwnerPost post) {
    auto run = std::make_shared<SiteRun>(loop, std::move(session), std::move(plan),
                                         std::move(events), std::move(post));
    loop.Post([run] { run->Next(); });
    return run;
}

SiteRun::SiteRun(TransferLoop &loop, std::string session, SitePlan plan, SiteRunEvents events,
                 OwnerPost post)
    : loop_(loop),
      session_(std::move(session)),
      plan_(std::move(plan)),
      events_(std::move(events)),
      post_(std::move(post)) {}

void SiteRun::Stop(std::string why) {
    auto self = shared_from_this();
    loop_.Post([self, why = std::move(why)] {
        if (self->ended_)
            return;
        self->outcome_.stopped = true;
        self->stopReason_ = why;
        if (self->transfer_) {
            // The cancelled request ends the website through its own callback.
            self->loop_.Cancel(self->transfer_);
            return;
        }
        self->FailStopped();
    });
}

void SiteRun::FailStopped() {
    PlanUrl &url = Url();
    // Its data was answered, but whether the answer says it was taken is not known yet.
    if (checking_ && step_ >= plan_.login.size()) {
        outcome_.inDoubt = true;
        Fail(RequestReason(url.met, url.Target(),
                           "stopped after the data was sent, before its answer was checked"));
        return;
    }
    Fail(!stopReason_.empty() ? stopReason_ : RequestReason(url.met, url.Target(), kCancelledText));
}

// One index runs over both lists: with two login URLs, step_ 2 is main[0]. It must be below the
// total number of steps, which Next tests before it calls this.
PlanUrl &SiteRun::Url() {
    return step_ < plan_.login.size() ? plan_.login[step_] : plan_.main[step_ - plan_.login.size()];
}

// Without a post function the events are dropped, the final one included.
void SiteRun::Emit(std::function<void()> task) {
    if (post_)
        post_(std::move(task));
}

void SiteRun::Next() {
    if (ended_)
        return;
    if (!plan_.failure.empty()) {
        Fail(plan_.failure);
        return;
    }
    // Tested before the stop flag, so a website whose last request succeeded counts as sent even
    // if Stop came meanwhile.
    if (step_ >= plan_.login.size() + plan_.main.size()) {
        // A submission needs a submit URL; its login URLs alone make no submission.
        outcome_.result = plan_.main.empty() && plan_.mainType == 1 ? 3 : 1;
        Finish();
        return;
    }
    // Stopped while a request ended: nothing more goes out.
    if (outcome_.stopped) {
        FailStopped();
        return;
    }
    const PlanUrl &u = Url();
    // image_ counts the images already answered on this URL, so Next comes back here until each
    // has its characters.
    if (image_ < u.images.size()) {
        AskImage();
        return;
    }
    // liveRead_ keeps Next from fetching the page again after ReadLive returns to it.
    if (!liveRead_ && !u.live.empty() && (u.met == 1 || u.met == 2)) {
        ReadLive();
        return;
    }
    Send();
}

void SiteRun::AskImage() {
    const PlanUrl &u = Url();
    // Copies, since the posted task runs later and should not reach into the plan.
    const std::string logUrl = u.url;
    const std::string imgUrl = u.elements[u.images[image_]].value;
    waitingForAnswer_ = true;
    auto self = shared_from_this();
    auto answer = [self](std::optional<std::string> typed) {
        self->loop_.Post([self, typed = std::move(typed)] {
            // The first answer clears the flag, so a second one, or one that arrives after the run
            // ended, changes nothing.
            if (self->ended_ || !self->waitingForAnswer_)
                return;
            self->waitingForAnswer_ = false;
            PlanUrl &url = self->Url();
            if (!typed) {
                // Send has not set the address for this URL yet, so the form's page is recorded.
                self->outcome_.address = url.url;
                const std::string &target = url.Target();
                self->Fail(RequestReason(url.met, target,
                                         "the characters of the validation image were not "
                                         "entered"));
                return;
            }
            // The plan is the run's own copy: the typed characters replace the address.
            url.elements[url.images[self->image_]].value = *typed;
            ++self->image_;
            self->Next();
        });
    };
    Emit([self, logUrl, imgUrl, answer] {
        if (self->events_.image)
            self->events_.image(logUrl, imgUrl, answer);
        else
            answer(std::nullopt);  // nobody can read the image
    });
}

void SiteRun::ReadLive() {
    const PlanUrl &u = Url();
    outcome_.address = u.url;
    HttpRequest request;
    request.url = u.url;
    request.contentType = "text/html";
    request.retry = true;
    auto self = shared_from_this();
    outcome_.sentAny = true;
    transfer_ = loop_.Start(session_, std::move(request), [self](HttpResponse r) {
        self->transfer_ = 0;
        self->outcome_.throttled += r.throttled;
        if (self->ended_)
            return;
        PlanUrl &url = self->Url();
        if (!r.ok) {
            // What the website answered instead of the form's page says why.
            if (r.status > 0)
                self->NoteAnswer(r);
            self->Fail(r.cancelled && !self->stopReason_.empty()
                           ? self->stopReason_
                           : "GET " + SafeAddress(url.url) +
                                 ": the page of the live values could not be read: " +
                                 ResponseError(r, url.url));
            return;
        }
        std::vector<std::string> names;
        for (std::size_t i : url.live)
            names.push_back(url.elements[i].name);
        // Relative actions on the page resolve against where the page really came from.
        const std::string base = r.finalUrl.empty() ? url.url : r.finalUrl;
        // Read aside: a large page takes seconds, and the network thread must go on (other
        // websites, Stop!). The page goes with the work and is freed by it.
        auto page = std::make_shared<HttpResponse>(std::move(r));
        self->loop_.RunAside([self, page, names, base, act = url.act, met = url.met]() mutable {
            auto found = LiveValues(page->body, base, act, met, names, page->contentType);
            page.reset();
            self->loop_.Post([self, names = std::move(names), found = std::move(found)] {
                if (self->ended_)
                    return;
                PlanUrl &url = self->Url();
                for (std::size_t k = 0; k < url.live.size(); ++k) {
                    if (found[k])
                        url.elements[url.live[k]].value = *found[k];
                    else
                        AddMissing(self->outcome_.missing, names[k]);
                }
                self->liveRead_ = true;
                self->Next();
            });
        });
    });
}

void SiteRun::Send() {
    const PlanUrl &u = Url();
    const bool form = u.IsForm();
    const std::string target = u.Target();
    outcome_.address = target;
    if (!form && u.met != 3) {
        // No method known yet: nothing can be sent, so the URL fails.
        Fail(SafeAddress(u.url) + ": the form has no method yet; get its elements first");
        return;
    }
    HttpRequest request;
    request.keepBody = u.HasCheck();
    request.keepStart = kAnswerBytes;
    request.retry = true;
    try {
        if (form) {
            std::vector<FormEntry> entries = BuildEntryList(u.elements);
            for (FormEntry &e : entries) {
                if (!e.isFile)
                    continue;
                const auto file = u.files.find(e.element);
                if (file != u.files.end())
                    e = file->second;
            }
            if (u.met == 1) {
                request.url = GetActionAddress(u.act, EncodeFormQuery(entries, u.charset));
            } else {
                EncodedBody body = EncodeFormBody(entries, u.enctype, u.charset);
                request.method = HttpMethod::Post;
                request.url = u.act;
                request.body = std::move(body.body);
                request.contentType = std::move(body.contentType);
                if (const auto origin = OriginOf(u.url))
                    request.headers.push_back("Origin: " + origin->Text());
            }
            // Many servers' forgery checks read where a form came from.
            const std::string referer = RefererFor(u.url, request.url);
            if (!referer.empty())
                request.headers.push_back("Referer: " + referer);
        } else {
            request.url = u.url;
        }
    } catch (const std::exception &e) {
        Fail(RequestReason(u.met, target, e.what()));
        return;
    }

    const int steps = plan_.Steps();
    const int step = static_cast<int>(step_) + 1;
    auto self = shared_from_this();
    // Progress crosses threads only for an owner that shows it.
    if (events_.progress)
        Emit([self, step, steps] { self->events_.progress(step, steps); });
    outcome_.sentAny = true;
    transfer_ = loop_.Start(session_, std::move(request), [self, target](HttpResponse r) {
        self->transfer_ = 0;
        self->outcome_.throttled += r.throttled;
        if (self->ended_)
            return;
        const PlanUrl &url = self->Url();
        self->NoteAnswer(r);
        if (!r.ok) {
            // Only the data of the website's own URLs matters: a login sent twice is harmless.
            const bool inDoubt = r.inDoubt && self->step_ >= self->plan_.login.size();
            self->outcome_.inDoubt = inDoubt;
            if (r.cancelled && inDoubt)
                self->Fail(RequestReason(url.met, target, "stopped after the data was sent"));
            else if (r.cancelled && !self->stopReason_.empty())
                self->Fail(self->stopReason_);
            else
                self->Fail(RequestReason(url.met, target, ResponseError(r, target)));
            return;
        }
        if (!url.HasCheck()) {
            self->StepDone();
            return;
        }
        // Checked aside, as a live page is read; meanwhile a stop leaves the website in doubt.
        self->checking_ = true;
        auto page = std::make_shared<std::string>(std::move(r.body));
        const std::string pageUrl = r.finalUrl.empty() ? target : r.finalUrl;
        self->loop_.RunAside(
            [self, page, target, pageUrl, ok = url.oktext, fail = url.failtext]() mutable {
                AnswerCheck check;
                try {
                    check = CheckAnswer(*page, ok, fail, pageUrl);
                } catch (const std::exception &e) {
                    check.failure = e.what();
                }
                page.reset();
                self->loop_.Post([self, target, check = std::move(check)] {
                    self->checking_ = false;
                    if (self->ended_)
                        return;
                    self->answerCheck_ = check.failure.empty() ? OutcomeFacts::Check::Passed
                                                               : OutcomeFacts::Check::Failed;
                    if (!check.failure.empty()) {
                        self->Fail(RequestReason(self->Url().met, target, check.failure));
                        return;
                    }
                    if (!check.item.empty() && self->step_ >= self->plan_.login.size())
                        self->outcome_.item = check.item;
                    self->StepDone();
                });
            });
    });
}

void SiteRun::StepDone() {
    ++step_;
    image_ = 0;
    liveRead_ = false;
    Next();
}

void SiteRun::Fail(const std::string &reason) {
    outcome_.result = 2;
    // A page may echo what it was sent: no reason quotes a password.
    outcome_.reason = WithoutSecrets(reason, plan_.secrets);
    Finish();
}

void SiteRun::NoteAnswer(const HttpResponse &r) {
    SiteAnswer &a = outcome_.answer;
    a = {};
    answerLogin_ = step_ < plan_.login.size();
    answerCheck_ = OutcomeFacts::Check::None;
    answerRetryAfter_ = r.retryAfter.has_value();
    if (r.status == 0)
        return;  // no answer: nothing says what the website did
    a.url = r.finalUrl;
    a.status = r.status;
    a.contentType = r.contentType;
    a.cut = r.body.size() > kAnswerBytes;
    a.page = r.body.substr(0, kAnswerBytes);
}

void SiteRun::Finish() {
    if (ended_)
        return;
    ended_ = true;
    waitingForAnswer_ = false;
    outcome_.address = SafeAddress(outcome_.address);
    auto self = shared_from_this();
    const auto done = [self] {
        self->Emit([self] {
            if (self->events_.done)
                self->events_.done(self->outcome_);
        });
    };
    // A page may echo what it was sent: the proof keeps no password either.
    SiteAnswer &answer = outcome_.answer;
    answer.page = WithoutSecrets(std::move(answer.page), plan_.secrets);
    // Stopped before anything could reach the website, or nothing sent: no class. In doubt
    // or unanswered: nothing says what the website did.
    const bool reached = outcome_.sentAny && (!outcome_.stopped || outcome_.inDoubt);
    outcome_.cls = reached ? OutcomeClass::Unknown : OutcomeClass::None;
    if (answer.Empty() || outcome_.stopped || outcome_.inDoubt || outcome_.result == 3) {
        done();
        return;
    }
    OutcomeFacts facts;
    facts.succeeded = outcome_.result == 1;
    facts.answered = true;
    facts.login = answerLogin_;
    facts.check = answerCheck_;
    facts.status = answer.status;
    facts.retryAfter = answerRetryAfter_;
    facts.page = answer.page;
    facts.contentType = answer.contentType;
    // The fields of the URL whose answer it is: the one under way, or the last one.
    const std::size_t steps = plan_.login.size() + plan_.main.size();
    if (steps > 0) {
        const std::size_t k = std::min(step_, steps - 1);
        const PlanUrl &u =
            k < plan_.login.size() ? plan_.login[k] : plan_.main[k - plan_.login.size()];
        for (const StoredElement &e : u.elements)
            if (!e.name.empty())
                facts.fields.push_back(e.name);
        for (std::size_t i : u.images)
            facts.imageFields.push_back(u.elements[i].name);
    }
    const auto apply = [self, done](const OutcomeVerdict &verdict) {
        self->outcome_.cls = verdict.cls;
        self->outcome_.clsField = WithoutSecrets(verdict.field, self->plan_.secrets);
        done();
    };
    // A short page is read here: that takes less than handing it to a worker and back. A
    // long one is read aside, as the checks are: the network thread goes on meanwhile.
    if (facts.page.size() <= kClassifyHereBytes) {
        apply(ClassifyOutcome(facts));
        return;
    }
    loop_.RunAside([self, apply, facts = std::move(facts)] {
        OutcomeVerdict verdict = ClassifyOutcome(facts);
        self->loop_.Post([apply, verdict = std::move(verdict)] { apply(verdict); });
    });
}
