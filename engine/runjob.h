#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/batchcount.h"
#include "engine/parallelrun.h"
#include "records/catalog.h"
#include "records/outcomeclasses.h"

// The one run job of the window and the command line: which rows a submission or a
// registration sends, the mark of each and its outcome written, each flag and reason decided
// once. Its front end only shows what it tells, through a RunView. Database errors pass
// through.

// How a row of a run ended, as every front end shows it.
struct RowEnd {
    enum class Kind {
        Skipped,      // not sent because of its state or its lack of URLs; nothing written
        LeftOut,      // not sent: it needs a person, or it is in doubt; nothing written
        HostSkipped,  // held back by its host's limit until the run ended; nothing written
        Succeeded,
        Failed,
        InDoubt,      // its data went out without an answer: it stays in doubt
        Ignored,      // a submission without submit URL: its login URLs were sent
        NotSent,      // stopped before it started, or its mark could not be written
        NotRecorded,  // sent, but its outcome could not be written: its mark stays
    };
    Kind kind = Kind::Skipped;
    // What the run's counters count it as: 1 a success, 2 a failure, 3 left out of them.
    int count = 2;
    std::string reason;  // as the user reads it: "" for a success or a plain skip
    // What the website did with a submission's data.
    OutcomeClass cls = OutcomeClass::None;
    std::string clsField, item;
    // Whether the command line counts it as a failure (its exit status).
    bool failed = false;
    // A registration that succeeded: the website's state bits with the registered bit.
    long long tag = 0;
    bool stopped = false;  // the run was stopped while it was under way
};

// What a run shows as it goes: the window's rows and message panel, or the terminal's lines.
class RunView {
  public:
    virtual ~RunView() = default;
    virtual void Started(const RunSite &) {}
    virtual void Progress(const RunSite &, int /*step*/, int /*steps*/) {}
    // Whether Progress shows anything; when not, a website's steps are not handed over.
    virtual bool ShowsProgress() const { return true; }
    virtual void Waiting(const RunSite &, const std::string & /*why*/) {}
    virtual void Ended(const RunSite &site, const RowEnd &end) = 0;
    // The characters of an image: answer once, now or later; nothing cancels.
    virtual void AskImage(const RunSite &site, const std::string &logUrl, const std::string &imgUrl,
                          std::function<void(std::optional<std::string>)> answer) = 0;
};

enum class RunKind { Submit, Register };

// The reason of a website left out because a person must read its validation image.
inline constexpr const char *kNeedsPerson = "needs a person: validation image";
// The reason of a website skipped because it has no registration URL.
inline constexpr const char *kNoRegistrationUrl = "no registration URL";

class SiteRunJob : public RunJob {
  public:
    // A submission of product pid with the templet's user uid, or a registration of the
    // user uid. Without a person to read validation images (the command line), a website
    // that needs one is left out before anything is sent or marked, and so is one in doubt.
    SiteRunJob(RunKind kind, std::vector<RunRow> rows, long long pid, long long uid, RunView &view,
               bool person);

    int Count() const override { return static_cast<int>(rows_.size()); }
    RunSite Prepare(int pos) override;
    void WriteMarker(const RunSite &site) override;
    void WriteOutcome(const RunSite &site, const SiteOutcome &outcome) override;
    void RemoveMarker(const RunSite &site) override;
    void Skipped(const RunSite &site) override;
    void HostSkipped(const RunSite &site, const std::string &why) override;
    void Waiting(const RunSite &site, const std::string &why) override;
    void Started(const RunSite &site) override;
    void Progress(const RunSite &site, int step, int steps) override;
    bool ShowsProgress() const override { return view_.ShowsProgress(); }
    void Recorded(const RunSite &site, const SiteOutcome &outcome) override;
    void NotStarted(const RunSite &site, const std::string &error) override;
    void NotRecorded(const RunSite &site, const SiteOutcome &outcome,
                     const std::string &error) override;
    void AskImage(const RunSite &site, const std::string &logUrl, const std::string &imgUrl,
                  std::function<void(std::optional<std::string>)> answer) override;

    RunKind Kind() const { return kind_; }
    const RunRow &Row(int pos) const { return rows_.at(static_cast<std::size_t>(pos)); }
    const BatchCount &Counted() const { return count_; }
    // Whether a website that was tried did not succeed.
    bool AnyFailed() const { return failed_; }
    // The end of the last row (a single website's command).
    const RowEnd &Last() const { return last_; }
    // The websites sent whose outcome could not be written, and those not sent because
    // their mark could not be written.
    const std::vector<std::string> &Unrecorded() const { return unrecorded_; }
    const std::vector<std::string> &NotSent() const { return notSent_; }

  private:
    void End(const RunSite &site, RowEnd end);

    RunKind kind_;
    std::vector<RunRow> rows_;
    long long pid_, uid_;
    RunView &view_;
    bool person_;
    std::vector<std::optional<RowEnd>> leftOut_;  // by position: why a prepared row was left out
    BatchCount count_;
    bool failed_ = false;
    RowEnd last_;
    std::vector<std::string> unrecorded_;
    std::vector<std::string> notSent_;
};
