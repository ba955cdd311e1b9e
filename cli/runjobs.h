#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/batchcount.h"
#include "engine/parallelrun.h"
#include "engine/submitrules.h"

class ProgressLog;

// The reason of a website left out because a person must read its validation image.
inline constexpr const char *kNeedsPerson = "needs a person: validation image";

// A run of the command line: the window's rules for which websites are sent and what is
// written, with one line per website on the progress log instead of rows. No one can
// answer a validation image, so a website that needs one is left out before anything is
// sent or marked: the next run in the window does it.
class CommandJob : public RunJob {
  public:
    CommandJob(std::vector<RunRow> rows, ProgressLog &log) : rows_(std::move(rows)), log_(log) {}

    int Count() const override { return static_cast<int>(rows_.size()); }
    void Skipped(const RunSite &site) override;
    void HostSkipped(const RunSite &site, const std::string &why) override;
    void Started(const RunSite &site) override;
    void AskImage(const RunSite &site, const std::string &logUrl, const std::string &imgUrl,
                  std::function<void(std::optional<std::string>)> answer) override;
    // Nothing was sent or written, so the next run tries it again.
    void NotStarted(const RunSite &site, const std::string &error) override;

    const TBatchCount &Counted() const { return count_; }
    // Whether a website that was tried did not succeed.
    bool AnyFailed() const { return failed_; }
    // The websites sent whose outcome could not be written, and those not sent because
    // their mark could not be written.
    const std::vector<std::string> &Unrecorded() const { return unrecorded_; }
    const std::vector<std::string> &NotSent() const { return notSent_; }

  protected:
    const RunRow &Row(int pos) const { return rows_.at(static_cast<std::size_t>(pos)); }
    // Leaves a prepared website out with a line that says why.
    void LeaveOut(RunSite &site, int pos, const std::string &line);
    void Line(const RunSite &site, int result, const std::string &text, bool failed);

    std::vector<RunRow> rows_;
    ProgressLog &log_;
    TBatchCount count_;
    bool failed_ = false;
    std::map<int, std::string> leftOut_;  // by position: the line of a website left out
    std::vector<std::string> unrecorded_;
    std::vector<std::string> notSent_;
};

// Submits a product: the login with the templet's user, then the product's data.
class SubmitCommandJob : public CommandJob {
  public:
    SubmitCommandJob(std::vector<RunRow> rows, ProgressLog &log, long long pid, long long uid)
        : CommandJob(std::move(rows), log), pid_(pid), uid_(uid) {}

    RunSite Prepare(int pos) override;
    void WriteMarker(const RunSite &site) override;
    void WriteOutcome(const RunSite &site, const SiteOutcome &outcome) override;
    void RemoveMarker(const RunSite &site) override;
    void Recorded(const RunSite &site, const SiteOutcome &outcome) override;
    void NotRecorded(const RunSite &site, const SiteOutcome &outcome,
                     const std::string &error) override;

  private:
    long long pid_;
    long long uid_;
};

// Registers a templet's user as a member.
class RegisterCommandJob : public CommandJob {
  public:
    RegisterCommandJob(std::vector<RunRow> rows, ProgressLog &log, long long uid)
        : CommandJob(std::move(rows), log), uid_(uid) {}

    RunSite Prepare(int pos) override;
    void WriteMarker(const RunSite &site) override;
    void WriteOutcome(const RunSite &site, const SiteOutcome &outcome) override;
    void RemoveMarker(const RunSite &site) override;
    void Recorded(const RunSite &site, const SiteOutcome &outcome) override;
    void NotRecorded(const RunSite &site, const SiteOutcome &outcome,
                     const std::string &error) override;

  private:
    long long uid_;
};
