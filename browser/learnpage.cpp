#include "browser/learnpage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <set>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "browser/browserenv.h"
#include "browser/browserpage.h"
#include "browser/liveform.h"

namespace {

using Ms = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr Ms kQuiet{500};
constexpr Ms kSettleLimit{15000};
constexpr Ms kStepQuiet{300};
constexpr Ms kStepLimit{5000};
// How long a form that the page shows later is waited for; not as long when the page shows
// a button that may open it.
constexpr Ms kAppearLimit{5000};
constexpr Ms kAppearWithOpener{1000};
constexpr Ms kAppearPoll{250};
constexpr std::size_t kMaxOpeners = 3;
constexpr std::size_t kMaxSteps = 6;

std::set<std::string> Names(const PageForm &form) {
    std::set<std::string> names;
    for (const FormElement &e : form.elements)
        if (!GetBit(e.flg, kFlagSubmitter))
            names.insert(e.name);
    return names;
}

class Learner : public std::enable_shared_from_this<Learner> {
  public:
    Learner(std::string url, HttpLimits limits, std::function<void(BrowserLearned)> done)
        : url_(std::move(url)), limits_(limits), done_(std::move(done)) {}

    void Begin() {
        if (const std::string problem = BrowserHelperProblem(); !problem.empty()) {
            End(problem);
            return;
        }
        page_ = std::make_unique<BrowserPage>();
        auto self = shared_from_this();
        page_->Load(url_, limits_.connect + limits_.stall, [self](std::string error) {
            if (!error.empty()) {
                self->End(error);
                return;
            }
            self->page_->Settle(kQuiet, kSettleLimit, [self](bool) {
                self->appearUntil_ = Clock::now() + kAppearLimit;
                self->ReadUntilShown();
            });
        });
    }

  private:
    void Read(std::function<void(LivePage)> then) {
        page_->Call("readForms", QJsonObject{}, [then](QJsonObject r) {
            then(ParseLivePage(QJsonDocument(r).toJson(QJsonDocument::Compact).toStdString()));
        });
    }

    // Waits a while for a form that the page shows late, then tries what may open one.
    void ReadUntilShown() {
        auto self = shared_from_this();
        Read([self](LivePage live) {
            self->result_.url = live.url;
            if (HasUsableForm(live.forms)) {
                self->Steps(std::move(live.forms));
                return;
            }
            if (self->openers_.empty() && !live.openers.empty()) {
                self->openers_ = live.openers;
                self->appearUntil_ = std::min(self->appearUntil_, Clock::now() + kAppearWithOpener);
            }
            if (Clock::now() < self->appearUntil_) {
                QTimer::singleShot(kAppearPoll.count(), self->page_.get(),
                                   [self] { self->ReadUntilShown(); });
                return;
            }
            self->TryOpener(0, std::move(live.forms));
        });
    }

    void TryOpener(std::size_t k, std::vector<PageForm> forms) {
        if (k >= openers_.size() || k >= kMaxOpeners) {
            result_.forms = std::move(forms);
            End({});
            return;
        }
        const LiveOpener opener = openers_[k];
        auto self = shared_from_this();
        const QJsonObject ref{{"name", QString::fromStdString(opener.name)},
                              {"selector", opener.selector}};
        page_->Call("press", ref, [self, k, opener, forms](QJsonObject) {
            self->page_->Settle(kStepQuiet, kStepLimit, [self, k, opener, forms](bool) {
                self->Read([self, k, opener, forms](LivePage live) {
                    if (!HasUsableForm(live.forms)) {
                        self->TryOpener(k + 1, forms);
                        return;
                    }
                    self->opener_ = StepElement(opener.name, opener.selector, opener.text);
                    self->Steps(std::move(live.forms));
                });
            });
        });
    }

    // The first usable form whose button says "Next" is followed through its steps.
    void Steps(std::vector<PageForm> forms) {
        for (std::size_t i = 0; i < forms.size(); ++i) {
            const FormElement *next = PressedButton(forms[i]);
            if (IsUsableForm(forms[i]) && next && IsNextText(next->value)) {
                wizard_ = i;
                forms_ = std::move(forms);
                steps_ = {forms_[i]};
                NextStep();
                return;
            }
        }
        forms_ = std::move(forms);
        Done();
    }

    void NextStep() {
        const FormElement next = *PressedButton(steps_.back());
        if (steps_.size() >= kMaxSteps) {
            Done();
            return;
        }
        auto self = shared_from_this();
        const QJsonObject ref{{"name", QString::fromStdString(next.name)},
                              {"selector", GetBit(next.flg, kFlagSelector)}};
        page_->Call("fillSamples", QJsonObject{}, [self, ref, next](QJsonObject) {
            self->page_->Call("press", ref, [self, next](QJsonObject) {
                self->page_->Settle(kStepQuiet, kStepLimit, [self, next](bool) {
                    self->Read([self, next](LivePage live) {
                        const std::set<std::string> before = Names(self->steps_.back());
                        for (PageForm &f : live.forms) {
                            if (!IsUsableForm(f))
                                continue;
                            bool fresh = false;
                            for (const std::string &n : Names(f))
                                fresh = fresh || !before.count(n);
                            if (!fresh)
                                continue;
                            self->nexts_.push_back(StepElement(
                                next.name, GetBit(next.flg, kFlagSelector), next.value));
                            self->steps_.push_back(std::move(f));
                            const FormElement *more = PressedButton(self->steps_.back());
                            if (more && IsNextText(more->value)) {
                                self->NextStep();
                                return;
                            }
                            break;
                        }
                        self->Done();
                    });
                });
            });
        });
    }

    void Done() {
        if (wizard_ && steps_.size() > 1)
            forms_[*wizard_] = JoinSteps(steps_, nexts_);
        if (opener_) {
            for (PageForm &f : forms_)
                if (IsUsableForm(f))
                    f.elements.insert(f.elements.begin(), *opener_);
        }
        result_.forms = std::move(forms_);
        End({});
    }

    void End(const std::string &error) {
        result_.error = error;
        if (page_)
            page_.release()->deleteLater();
        auto done = std::move(done_);
        done_ = nullptr;
        if (done)
            done(std::move(result_));
    }

    std::string url_;
    HttpLimits limits_;
    std::function<void(BrowserLearned)> done_;
    std::unique_ptr<BrowserPage> page_;
    BrowserLearned result_;
    Clock::time_point appearUntil_;
    std::vector<LiveOpener> openers_;
    std::optional<FormElement> opener_;
    std::vector<PageForm> forms_;
    std::optional<std::size_t> wizard_;
    std::vector<PageForm> steps_;
    std::vector<FormElement> nexts_;
};

}  // namespace

void LearnInBrowser(const std::string &url, HttpLimits limits,
                    std::function<void(BrowserLearned)> done) {
    auto learner = std::make_shared<Learner>(url, limits, std::move(done));
    QTimer::singleShot(0, [learner] { learner->Begin(); });
}

BrowserLearned LearnInBrowserNow(const std::string &url, HttpLimits limits) {
    QEventLoop loop;
    std::optional<BrowserLearned> out;
    LearnInBrowser(url, limits, [&](BrowserLearned learned) {
        out = std::move(learned);
        loop.quit();
    });
    if (!out)
        loop.exec();
    // The page closed in the loop goes now, before its profile could outlive the program.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return std::move(*out);
}
