#include "browser/browserrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <chrono>
#include <map>

#include "app/elementflags.h"
#include "app/strutil.h"
#include "app/upublic.h"
#include "browser/browserenv.h"
#include "browser/browserpage.h"
#include "engine/pagecheck.h"
#include "extract/formscan.h"
#include "net/safeaddress.h"

namespace {

using Ms = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr Ms kSettleLimit{15000};
// A page is filled once the controls to fill are there and it has been still this long.
constexpr Ms kReadyQuiet{50};
// The document after a press is read once it has been still this long after the answer.
constexpr Ms kAnswerQuiet{60};
// A press that starts neither a navigation nor a request within this time was answered by
// the page itself (its own checks of the fields).
constexpr Ms kNoRequestAnswer{1500};
constexpr Ms kPoll{50};

long long KindOf(long long flg) {
    return GetBits(flg, 1, kElementKindBits);
}

// What the page functions take to find an element's control again.
QJsonObject Ref(const StoredElement &e, int index) {
    return QJsonObject{{"name", QString::fromStdString(e.name)},
                       {"selector", GetBit(e.flg, kFlagSelector)},
                       {"index", index}};
}

std::string Shown(const StoredElement &e) {
    return e.name;
}

class BrowserRun : public BrowserRunHandle, public std::enable_shared_from_this<BrowserRun> {
  public:
    BrowserRun(SitePlan plan, SiteRunEvents events, HttpLimits limits)
        : plan_(std::move(plan)), events_(std::move(events)), limits_(limits) {}

    void Begin();
    void Stop(bool userStop) override;

  private:
    PlanUrl &Url() {
        return step_ < plan_.login.size() ? plan_.login[step_]
                                          : plan_.main[step_ - plan_.login.size()];
    }
    void NextUrl();
    void Loaded();
    void AskImages(std::size_t k);
    void Fill(std::size_t i);
    void Press();
    void WaitAnswer(Clock::time_point since, int navigations, int started);
    void ReadOutcome(const std::string &loadError, int status);
    void Fail(const std::string &reason);
    void FailInDoubt(const std::string &what);
    void Finish();
    void Emit(std::function<void()> task);
    // Whether the run fills the element (else it leaves the page's own value).
    bool Fills(const StoredElement &e) const;
    // The controls to find before filling from element i: those up to the next step, and
    // the button to press when no step follows.
    QJsonArray SegmentRefs(std::size_t i);
    // Index of the element among the earlier ones of the same name.
    int SameNameIndex(std::size_t i) const;
    std::string Reason(const std::string &what) { return RequestReason(met(), Url().url, what); }
    int met() { return Url().met == 1 ? 1 : 2; }
    // Runs next unless the run has ended meanwhile.
    template <class F>
    auto Guard(F f) {
        return [self = shared_from_this(), f](auto &&...args) {
            if (!self->ended_)
                f(std::forward<decltype(args)>(args)...);
        };
    }

    SitePlan plan_;
    SiteRunEvents events_;
    HttpLimits limits_;
    std::unique_ptr<BrowserPage> page_;
    std::size_t step_ = 0;
    bool ended_ = false;
    bool pressed_ = false;  // the website's own form was sent; its answer is not read yet
    SiteOutcome outcome_;
    OutcomeFacts facts_;  // of the last document read after a press
};

void BrowserRun::Emit(std::function<void()> task) {
    QTimer::singleShot(0, std::move(task));
}

void BrowserRun::Begin() {
    if (!plan_.failure.empty()) {
        Fail(plan_.failure);
        return;
    }
    const std::string problem = BrowserHelperProblem();
    if (!problem.empty()) {
        Fail(problem);
        return;
    }
    page_ = std::make_unique<BrowserPage>();
    page_->OnCrash(Guard([this](std::string why) {
        if (pressed_)
            FailInDoubt(why + " after the data was sent");
        else
            Fail(Reason(why));
    }));
    NextUrl();
}

void BrowserRun::Stop(bool userStop) {
    if (ended_)
        return;
    outcome_.stopped = true;
    if (pressed_) {
        FailInDoubt("stopped after the data was sent");
        return;
    }
    Fail(userStop ? std::string("Stop!") : Reason(kCancelledText));
}

void BrowserRun::FailInDoubt(const std::string &what) {
    // The button of the website's own form was pressed and no answer was read: the website
    // may have taken the data.
    outcome_.inDoubt = true;
    Fail(Reason(what));
}

void BrowserRun::NextUrl() {
    if (step_ >= plan_.login.size() + plan_.main.size()) {
        outcome_.result = plan_.main.empty() && plan_.mainType == 1 ? 3 : 1;
        Finish();
        return;
    }
    const PlanUrl &u = Url();
    const int step = static_cast<int>(step_) + 1, steps = plan_.Steps();
    Emit([events = events_, step, steps] {
        if (events.progress)
            events.progress(step, steps);
    });
    outcome_.address = u.url;
    outcome_.sentAny = true;
    page_->Load(u.url, limits_.connect + limits_.stall, Guard([this](std::string error) {
                    if (!error.empty()) {
                        Fail("GET " + SafeAddress(Url().url) + ": " + error);
                        return;
                    }
                    page_->WaitFor(SegmentRefs(0), kReadyQuiet, kSettleLimit,
                                   Guard([this](bool) { Loaded(); }));
                }));
}

void BrowserRun::Loaded() {
    const PlanUrl &u = Url();
    if (u.met == 3) {
        // A link is followed: loading it was the whole request.
        ++step_;
        NextUrl();
        return;
    }
    if (u.met != 1 && u.met != 2) {
        Fail(SafeAddress(u.url) + ": the form has no method yet; get its elements first");
        return;
    }
    AskImages(0);
}

void BrowserRun::AskImages(std::size_t k) {
    PlanUrl &u = Url();
    if (k >= u.images.size()) {
        Fill(0);
        return;
    }
    const std::size_t element = u.images[k];
    const std::string src = u.elements[element].value;
    page_->Call("grab", QJsonObject{{"src", QString::fromStdString(src)}},
                Guard([this, k, element, src](QJsonObject r) {
                    // The picture as the page shows it; an image the page keeps from being
                    // read is fetched by its address instead.
                    const std::string data = r.value("data").toString().toStdString();
                    const std::string shown = data.empty() ? src : data;
                    auto self = shared_from_this();
                    auto answer = [self, k, element](std::optional<std::string> typed) {
                        QTimer::singleShot(0, [self, k, element, typed] {
                            if (self->ended_)
                                return;
                            if (!typed) {
                                self->Fail(self->Reason(
                                    "the characters of the validation image were not entered"));
                                return;
                            }
                            self->Url().elements[element].value = *typed;
                            self->AskImages(k + 1);
                        });
                    };
                    const std::string logUrl = Url().url;
                    Emit([events = events_, logUrl, shown, answer] {
                        if (events.image)
                            events.image(logUrl, shown, answer);
                        else
                            answer(std::nullopt);
                    });
                }));
}

bool BrowserRun::Fills(const StoredElement &e) const {
    // The page keeps its own hidden values (tokens among them); buttons are pressed, not
    // filled.
    const long long kind = KindOf(e.flg);
    return !(kind == KindHidden || kind == KindSubmit || kind == KindImage || kind == KindButton ||
             kind == KindReset || GetBit(e.flg, kFlagSubmitter) || GetBit(e.flg, kFlagStep) ||
             (GetBit(e.flg, kFlagLive) && !GetBit(e.flg, kFlagPreDefined)));
}

QJsonArray BrowserRun::SegmentRefs(std::size_t i) {
    const PlanUrl &u = Url();
    QJsonArray refs;
    for (; i < u.elements.size(); ++i) {
        const StoredElement &e = u.elements[i];
        if (GetBit(e.flg, kFlagStep))
            return refs;
        const bool unticked = GetBit(e.flg, kFlagToggle) && !GetBit(e.flg, kFlagOn);
        const bool pressed = GetBit(e.flg, kFlagSubmitter) && GetBit(e.flg, kFlagPressed);
        if ((Fills(e) && !unticked && KindOf(e.flg) != KindFile) || pressed)
            refs.append(Ref(e, SameNameIndex(i)));
    }
    return refs;
}

int BrowserRun::SameNameIndex(std::size_t i) const {
    const PlanUrl &u = const_cast<BrowserRun *>(this)->Url();
    int n = 0;
    for (std::size_t j = 0; j < i; ++j)
        if (u.elements[j].name == u.elements[i].name && !GetBit(u.elements[j].flg, kFlagSelector))
            ++n;
    return n;
}

void BrowserRun::Fill(std::size_t i) {
    PlanUrl &u = Url();
    if (i >= u.elements.size()) {
        Press();
        return;
    }
    const StoredElement &e = u.elements[i];
    const long long kind = KindOf(e.flg);
    const QJsonObject ref = Ref(e, SameNameIndex(i));
    if (GetBit(e.flg, kFlagStep)) {
        // A button that opens the form or leads to the wizard's next step.
        page_->Call("press", ref, Guard([this, i, e](QJsonObject r) {
                        if (!r.value("found").toBool()) {
                            Fail(Reason("the page has no button " + Shown(e)));
                            return;
                        }
                        page_->WaitFor(SegmentRefs(i + 1), kReadyQuiet, kSettleLimit,
                                       Guard([this, i](bool) { Fill(i + 1); }));
                    }));
        return;
    }
    if (!Fills(e)) {
        Fill(i + 1);
        return;
    }
    QJsonObject args = ref;
    args["value"] = QString::fromStdString(e.value);
    args["on"] = !GetBit(e.flg, kFlagToggle) || GetBit(e.flg, kFlagOn);
    args["add"] = kind == KindSelect && i > 0 && u.elements[i - 1].name == e.name &&
                  KindOf(u.elements[i - 1].flg) == KindSelect;
    if (kind == KindFile) {
        const auto file = u.files.find(i);
        if (file == u.files.end()) {
            Fill(i + 1);  // no file chosen: nothing to give the page
            return;
        }
        const QByteArray data(file->second.fileData.data(),
                              static_cast<qsizetype>(file->second.fileData.size()));
        args["file"] = QJsonObject{{"name", QString::fromStdString(file->second.fileName)},
                                   {"type", QString::fromStdString(file->second.fileType)},
                                   {"base64", QString::fromLatin1(data.toBase64())}};
    }
    page_->Call("fillControl", args, Guard([this, i, args, e](QJsonObject r) {
                    if (!r.value("found").toBool()) {
                        // A box that stays unticked needs no control to leave so.
                        if (!args.value("on").toBool()) {
                            Fill(i + 1);
                            return;
                        }
                        Fail(Reason("the page has no field " + Shown(e)));
                        return;
                    }
                    if (r.value("missingOption").toBool()) {
                        Fail(Reason("the field " + Shown(e) + " offers no choice " + e.value));
                        return;
                    }
                    if (!r.value("suggest").toBool()) {
                        Fill(i + 1);
                        return;
                    }
                    // An input that takes only a suggestion: the one its list shows is picked.
                    page_->Settle(kAnswerQuiet, Ms(3000), Guard([this, i, args](bool) {
                                      page_->Call("pickSuggestion", args,
                                                  Guard([this, i](QJsonObject) { Fill(i + 1); }));
                                  }));
                }));
}

void BrowserRun::Press() {
    const PlanUrl &u = Url();
    std::optional<std::size_t> pressed;
    for (std::size_t i = 0; i < u.elements.size(); ++i)
        if (GetBit(u.elements[i].flg, kFlagSubmitter) && GetBit(u.elements[i].flg, kFlagPressed))
            pressed = i;
    if (!pressed) {
        Fail(Reason("the form has no button to press; get its elements again"));
        return;
    }
    const StoredElement &button = u.elements[*pressed];
    const QJsonObject ref = Ref(button, SameNameIndex(*pressed));
    page_->Call("netState", QJsonObject{}, Guard([this, ref, button](QJsonObject before) {
                    const int navigations = page_->Navigations();
                    const int started = before.value("started").toInt();
                    page_->Call("press", ref,
                                Guard([this, navigations, started, button](QJsonObject r) {
                                    if (!r.value("found").toBool()) {
                                        Fail(Reason("the page has no button " + Shown(button)));
                                        return;
                                    }
                                    // Only the data of the website's own URLs matters: a
                                    // login sent twice is harmless.
                                    pressed_ = step_ >= plan_.login.size();
                                    WaitAnswer(Clock::now(), navigations, started);
                                }));
                }));
}

void BrowserRun::WaitAnswer(Clock::time_point since, int navigations, int started) {
    const auto waited = std::chrono::duration_cast<Ms>(Clock::now() - since);
    if (waited >= limits_.stall) {
        const std::string what =
            "no answer for " + std::to_string(limits_.stall.count() / 1000) + " s";
        if (pressed_)
            FailInDoubt(what + " after the data was sent");
        else
            Fail(Reason(what));
        return;
    }
    if (page_->Navigations() > navigations) {
        if (page_->Loading()) {
            QTimer::singleShot(kPoll.count(), Guard([this, since, navigations, started] {
                                   WaitAnswer(since, navigations, started);
                               }));
            return;
        }
        const std::string error = page_->LoadError();
        page_->Settle(kAnswerQuiet, kSettleLimit,
                      Guard([this, error](bool) { ReadOutcome(error, 0); }));
        return;
    }
    page_->Call("netState", QJsonObject{},
                Guard([this, since, navigations, started, waited](QJsonObject s) {
                    const int now = s.value("started").toInt();
                    const int answered = s.value("answered").toInt();
                    if (now > started && answered >= now) {
                        const int status = s.value("lastStatus").toInt();
                        page_->Settle(kAnswerQuiet, kSettleLimit,
                                      Guard([this, status](bool) { ReadOutcome({}, status); }));
                        return;
                    }
                    if (now == started && waited >= kNoRequestAnswer) {
                        ReadOutcome({}, 0);
                        return;
                    }
                    QTimer::singleShot(kPoll.count(), Guard([this, since, navigations, started] {
                                           WaitAnswer(since, navigations, started);
                                       }));
                }));
}

void BrowserRun::ReadOutcome(const std::string &loadError, int status) {
    page_->Call("outcome", QJsonObject{}, Guard([this, loadError, status](QJsonObject r) {
                    pressed_ = false;  // what the website made of the data is read now
                    outcome_.address = r.value("url").toString().toStdString();
                    // The document as proof, and what its class is read from.
                    SiteAnswer &answer = outcome_.answer;
                    answer = {};
                    answer.url = outcome_.address;
                    answer.status = status;
                    answer.contentType = "text/html; charset=utf-8";
                    answer.page = r.value("html").toString().toStdString();
                    answer.cut = answer.page.size() > kAnswerBytes;
                    if (answer.cut)
                        answer.page = Utf8Prefix(answer.page, kAnswerBytes);
                    facts_ = {};
                    facts_.answered = true;
                    facts_.login = step_ < plan_.login.size();
                    facts_.status = status;
                    facts_.text = r.value("text").toString().toStdString();
                    for (const StoredElement &e : Url().elements)
                        if (!e.name.empty())
                            facts_.fields.push_back(e.name);
                    for (std::size_t i : Url().images)
                        facts_.imageFields.push_back(Url().elements[i].name);
                    // Fields that the page marks as in error, by their labels.
                    std::string fields;
                    for (const QJsonValue &v : r.value("errors").toArray()) {
                        const QJsonObject e = v.toObject();
                        facts_.fieldErrors.push_back(e.value("field").toString().toStdString());
                        std::string one = "the field " + e.value("field").toString().toStdString();
                        const std::string message = e.value("message").toString().toStdString();
                        if (!message.empty())
                            one += ": " + message;
                        fields += (fields.empty() ? "" : "; ") + one;
                    }
                    if (!fields.empty()) {
                        Fail(Reason("the page shows an error at " + fields));
                        return;
                    }
                    if (!loadError.empty()) {
                        Fail(Reason(loadError));
                        return;
                    }
                    if (status >= 400) {
                        Fail(Reason("the page's request was answered with HTTP status " +
                                    std::to_string(status)));
                        return;
                    }
                    const PlanUrl &u = Url();
                    if (u.HasCheck()) {
                        std::string text = r.value("text").toString().toStdString();
                        const std::string alerts = page_->TakeAlerts();
                        if (!alerts.empty())
                            text += "\n" + alerts;
                        AnswerCheck check;
                        try {
                            check = CheckAnswer(text, u.oktext, u.failtext, outcome_.answer.url);
                            // A link's address is in the document, not in its text.
                            if (check.failure.empty() && check.item.empty())
                                check.item = CheckAnswer(outcome_.answer.page, u.oktext, {},
                                                         outcome_.answer.url)
                                                 .item;
                        } catch (const std::exception &ex) {
                            check.failure = ex.what();
                        }
                        facts_.text = text;
                        facts_.check = check.failure.empty() ? OutcomeFacts::Check::Passed
                                                             : OutcomeFacts::Check::Failed;
                        if (!check.failure.empty()) {
                            Fail(Reason(check.failure));
                            return;
                        }
                        if (!check.item.empty() && step_ >= plan_.login.size())
                            outcome_.item = check.item;
                    }
                    ++step_;
                    NextUrl();
                }));
}

void BrowserRun::Fail(const std::string &reason) {
    outcome_.result = 2;
    // A page may show what it was sent: no reason quotes a password.
    outcome_.reason = WithoutSecrets(reason, plan_.secrets);
    Finish();
}

void BrowserRun::Finish() {
    if (ended_)
        return;
    ended_ = true;
    // The page closes at once; its process goes with it.
    if (page_)
        page_.release()->deleteLater();
    outcome_.address = SafeAddress(outcome_.address);
    // What the website did with the data, from the last document read.
    outcome_.answer.page = WithoutSecrets(std::move(outcome_.answer.page), plan_.secrets);
    const bool reached = outcome_.sentAny && (!outcome_.stopped || outcome_.inDoubt);
    outcome_.cls = reached ? OutcomeClass::Unknown : OutcomeClass::None;
    if (facts_.answered && !outcome_.stopped && !outcome_.inDoubt && outcome_.result != 3) {
        facts_.succeeded = outcome_.result == 1;
        facts_.page = outcome_.answer.page;
        facts_.contentType = outcome_.answer.contentType;
        const OutcomeVerdict verdict = ClassifyOutcome(facts_);
        outcome_.cls = verdict.cls;
        outcome_.clsField = WithoutSecrets(verdict.field, plan_.secrets);
    }
    Emit([events = events_, outcome = outcome_] {
        if (events.done)
            events.done(outcome);
    });
}

}  // namespace

std::shared_ptr<BrowserRunHandle> StartBrowserRun(SitePlan plan, SiteRunEvents events,
                                                  HttpLimits limits) {
    auto run = std::make_shared<BrowserRun>(std::move(plan), std::move(events), limits);
    // Never from inside the caller: its events come afterwards.
    QTimer::singleShot(0, [run] { run->Begin(); });
    return run;
}

BrowserStarter BrowserStarterFor(HttpLimits limits) {
    return [limits](SitePlan plan, SiteRunEvents events) {
        return StartBrowserRun(std::move(plan), std::move(events), limits);
    };
}
