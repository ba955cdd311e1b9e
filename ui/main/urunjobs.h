#pragma once

#include <QString>
#include <string>
#include <vector>

#include "engine/batchcount.h"
#include "engine/parallelrun.h"

class TfrmMain;
class TSiteItem;

// The main window's side of a run: which rows it walks, what it writes, what the rows and
// the message panel show, and how it counts.
class TWindowJob : public RunJob {
  public:
    TWindowJob(TfrmMain &frm, std::vector<TSiteItem *> rows) : frm_(frm), rows_(std::move(rows)) {}

    int Count() const override { return static_cast<int>(rows_.size()); }
    void Skipped(const RunSite &site) override;
    void Waiting(const RunSite &site, const std::string &why) override;
    void HostSkipped(const RunSite &site, const std::string &why) override;
    void Progress(const RunSite &site, int step, int steps) override;
    void AskImage(const RunSite &site, const std::string &logUrl, const std::string &imgUrl,
                  std::function<void(std::optional<std::string>)> answer) override;

    const TBatchCount &Counted() const { return count_; }
    // The result of the last row that ended (single-website commands).
    int LastResult() const { return lastResult_; }
    const std::string &LastReason() const { return lastReason_; }
    // The websites that were sent but whose outcome could not be written.
    const std::vector<QString> &Unrecorded() const { return unrecorded_; }
    // The websites not sent because their mark could not be written.
    const std::vector<QString> &NotStartedNames() const { return notStarted_; }

  protected:
    // Whether a row's "Submission" cell shows the website's progress.
    virtual bool ShowsProgressInRow() const { return false; }
    TSiteItem *Row(const RunSite &site) const {
        return rows_.at(static_cast<std::size_t>(site.pos));
    }
    void Ended(int result, const std::string &reason);
    void Done();  // one more row handled
    // Chooses a row and shows it, unless an image dialog names another row now.
    void ShowRow(TSiteItem *row);

    TfrmMain &frm_;
    std::vector<TSiteItem *> rows_;
    TBatchCount count_;
    int lastResult_ = 2;
    std::string lastReason_;
    std::vector<QString> unrecorded_;
    std::vector<QString> notStarted_;
    int handled_ = 0;
    bool prompting_ = false;  // an image dialog is open: its website stays the chosen row
};

// "Submit Now" and "Submit This One": log in with the templet's user, then submit the
// product; every outcome is logged for the product.
class TSubmitJob : public TWindowJob {
  public:
    TSubmitJob(TfrmMain &frm, std::vector<TSiteItem *> rows, long long pid, long long uid)
        : TWindowJob(frm, std::move(rows)), pid_(pid), uid_(uid) {}

    RunSite Prepare(int pos) override;
    void WriteMarker(const RunSite &site) override;
    void WriteOutcome(const RunSite &site, const SiteOutcome &outcome) override;
    void RemoveMarker(const RunSite &site) override;
    void Started(const RunSite &site) override;
    void Recorded(const RunSite &site, const SiteOutcome &outcome) override;
    void NotStarted(const RunSite &site, const std::string &error) override;
    void NotRecorded(const RunSite &site, const SiteOutcome &outcome,
                     const std::string &error) override;

  protected:
    bool ShowsProgressInRow() const override { return true; }

  private:
    long long pid_;
    long long uid_;
};

// "Register As Member": send the registration URLs with the templet's user; a success sets
// the website's registered bit.
class TRegisterJob : public TWindowJob {
  public:
    TRegisterJob(TfrmMain &frm, std::vector<TSiteItem *> rows, long long uid)
        : TWindowJob(frm, std::move(rows)), uid_(uid) {}

    RunSite Prepare(int pos) override;
    void WriteMarker(const RunSite &site) override;
    void WriteOutcome(const RunSite &site, const SiteOutcome &outcome) override;
    void RemoveMarker(const RunSite &site) override;
    void Started(const RunSite &site) override;
    void Recorded(const RunSite &site, const SiteOutcome &outcome) override;
    void NotStarted(const RunSite &site, const std::string &error) override;
    void NotRecorded(const RunSite &site, const SiteOutcome &outcome,
                     const std::string &error) override;

  private:
    long long uid_;
};

// The cell of a website whose outcome is in doubt.
QString InDoubtText(const QString &sep);
