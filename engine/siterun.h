#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/outcomeclass.h"
#include "engine/siteplan.h"
#include "records/siteanswer.h"

class TransferLoop;

// How one website's run ended.
struct HttpResponse;

struct SiteOutcome {
    // 1 every URL was sent; 2 one failed, was stopped, or an image prompt was cancelled; 3 a
    // submission without submit URLs (its login URLs were sent).
    int result = 2;
    // The address of the last request made or tried, shown without query, user or
    // password.
    std::string address;
    std::string reason;  // why it failed, without the missing fields; "" when it did not
    bool stopped = false;
    // Live fields that the pages no longer held (their stored values were sent).
    std::vector<std::string> missing;
    // Whether any request may have reached the website.
    bool sentAny = false;
    // The data of a submit or registration URL went out and no answer came (the connection
    // closed, the answer stalled, the run was stopped): the website may have acted on it.
    bool inDoubt = false;
    // The 429 and 503 answers its requests met: its host asked to be left alone this often.
    int throttled = 0;
    // What the website did with the data, read from its last answer (OutcomeClass), the
    // label of the field a field error names, and the address of the item the answer made
    // when the URL's success text names it.
    OutcomeClass cls = OutcomeClass::None;
    std::string clsField;
    std::string item;
    // The last answer the website gave, as proof: its page without the run's secrets.
    SiteAnswer answer;
    // The reason as the user reads it: the missing live fields said at its end.
    std::string Reason() const;
};

// The missing live fields, said once at the end of a failure's reason.
std::string MissingText(const std::vector<std::string> &missing);

// Runs a task on the thread that owns a run (the window thread): the site's events arrive
// there.
using OwnerPost = std::function<void(std::function<void()>)>;

// What a website's run tells its owner, always on the owner's thread.
struct SiteRunEvents {
    // Before each request: its place among the website's URLs, counted from 1.
    std::function<void(int step, int steps)> progress;
    // The characters of a validation image are needed: logUrl is the form's page, imgUrl the
    // image. answer(nothing) cancels; answer must be called once, on any thread.
    std::function<void(const std::string &logUrl, const std::string &imgUrl,
                       std::function<void(std::optional<std::string>)> answer)>
        image;
    std::function<void(SiteOutcome)> done;
};

// One website's requests, sent on the network thread with no database and no window: its
// login URLs, then its main URLs, each with its validation images asked for first, its live
// values read from the page right before sending, and its success check. The first failure
// ends the website. Its session is its own cookie store.
class SiteRun : public std::enable_shared_from_this<SiteRun> {
  public:
    static std::shared_ptr<SiteRun> Start(TransferLoop &loop, std::string session, SitePlan plan,
                                          SiteRunEvents events, OwnerPost post);
    // Ends the website at once: the request under way fails, a prompt waiting for an answer
    // counts as cancelled. Its reason is why the run stopped ("Stop!" when the user stopped
    // it), or with none the request's own failure (the connection closed by the user).
    // Any thread.
    void Stop(std::string why = "Stop!");

    SiteRun(TransferLoop &loop, std::string session, SitePlan plan, SiteRunEvents events,
            OwnerPost post);

  private:
    PlanUrl &Url();
    void Next();
    void AskImage();
    void ReadLive();
    void Send();
    void Fail(const std::string &reason);
    // The URL under way is done: on to the next one.
    void StepDone();
    // Fails as stopped: "Stop!", or the request's cancelled text.
    void FailStopped();
    void Finish();
    void Emit(std::function<void()> task);
    // Keeps what a request's answer says for the outcome's class and proof.
    void NoteAnswer(const HttpResponse &r);

    TransferLoop &loop_;
    std::string session_;
    SitePlan plan_;
    SiteRunEvents events_;
    OwnerPost post_;

    // State, touched on the network thread only.
    std::size_t step_ = 0;   // over login, then main
    std::size_t image_ = 0;  // the next image of the step
    bool liveRead_ = false;
    std::uint64_t transfer_ = 0;
    bool waitingForAnswer_ = false;
    bool checking_ = false;  // the answer of the URL under way is being checked aside
    bool ended_ = false;
    std::string stopReason_;  // why the run stopped it; "" for none given
    SiteOutcome outcome_;
    // Of the last answer: whether it was a login URL's, what the URL's own check made of
    // it, and whether it asked to wait.
    bool answerLogin_ = false;
    OutcomeFacts::Check answerCheck_ = OutcomeFacts::Check::None;
    bool answerRetryAfter_ = false;
};

// A reason said by the request it concerns: "POST http://host/path: ...".
std::string RequestReason(int met, const std::string &target, const std::string &what);
