#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/browserhook.h"
#include "engine/hostpolicy.h"
#include "engine/siterun.h"

class QEventLoop;
class QTimer;
class TransferLoop;

// The reason of a website ended because the run log could not be written.
inline constexpr const char *kLogUnwritable = "not sent: the run log could not be written";
// The reason of a website ended because the run stopped on an error reading the database.
inline constexpr const char *kRunError = "not sent: the run stopped on a database error";

// One row of a run, as the job prepared it.
struct RunSite {
    int pos = 0;
    long long wid = 0;
    std::string name;
    // What it sends; nothing means the row is skipped and counts as skipResult.
    std::optional<SitePlan> plan;
    int skipResult = 2;
    // A row that would send nothing worth recording (a submission without submit URL) needs
    // no marker and records nothing.
    bool recorded = true;
    std::uint64_t order = 0;  // its place among the rows started, for the prompts' queue
};

// What a run does with its rows: the database writes and what the user sees. Every call
// comes on the thread that runs the run.
class RunJob {
  public:
    virtual ~RunJob() = default;
    virtual int Count() const = 0;
    // Reads what row pos sends (database reads only).
    virtual RunSite Prepare(int pos) = 0;
    // Inside the run's transaction: the mark that the site is being sent, committed before
    // its first request; and its outcome, which replaces the mark.
    virtual void WriteMarker(const RunSite &site) = 0;
    virtual void WriteOutcome(const RunSite &site, const SiteOutcome &outcome) = 0;
    // Removes the mark of a site that never started (the run stopped once it was written).
    virtual void RemoveMarker(const RunSite &site) = 0;

    virtual void Skipped(const RunSite &) {}
    // Held back by its host's limits (why: what for); it goes on later in the run.
    virtual void Waiting(const RunSite &, const std::string & /*why*/) {}
    // The run ended before its host's limits let it go: nothing was sent or written.
    virtual void HostSkipped(const RunSite &site, const std::string & /*why*/) { Skipped(site); }
    virtual void Started(const RunSite &) {}
    virtual void Progress(const RunSite &, int /*step*/, int /*steps*/) {}
    // Whether Progress shows anything: when not, a website's steps are not handed over.
    virtual bool ShowsProgress() const { return true; }
    // The outcome is stored (or there was nothing to store).
    virtual void Recorded(const RunSite &, const SiteOutcome &) {}
    // The mark could not be written, so nothing was sent.
    virtual void NotStarted(const RunSite &, const std::string & /*error*/) {}
    // The requests went out but the outcome could not be written; the mark stays.
    virtual void NotRecorded(const RunSite &, const SiteOutcome &, const std::string & /*error*/) {}
    // The characters of an image: answer once, now or later; nothing cancels.
    virtual void AskImage(const RunSite &site, const std::string &logUrl, const std::string &imgUrl,
                          std::function<void(std::optional<std::string>)> answer) = 0;
};

// Settings of a run.
struct RunLimits {
    int atATime = 8;       // websites in flight at once, 1 to 32
    int perHost = 2;       // of them on one host
    int browserPages = 2;  // of them Browser websites, each with a page of its own, 1 to 8
    std::chrono::milliseconds hostGap{0};  // between the starts of two websites of one host
    int hostPerDay = 0;                    // websites of one host per day; 0: no limit
};

// What a website held back by its host's limits shows, and its reason when the run ends
// before it could go.
inline constexpr const char *kHostLimitText = "Waiting: host limit";
inline constexpr const char *kHostSkippedText = "host limit";

// A run over a job's rows with several websites in flight: rows start in their order, each
// one after its mark is committed; outcomes that finish together share one transaction;
// validation images are asked one at a time, in the order their websites started, while the
// others go on. A row whose host may not take it yet (HostPolicy: websites at once, the gap
// between two, a wait the host asked for, websites per day) is held and goes on later while
// the rows after it start; when only held rows are left and none of them can go within a few
// minutes, they are skipped. With one website at a time the requests go out one after the
// other. Runs on the calling thread's event loop until every row is done.
class ParallelRun {
  public:
    ParallelRun(TransferLoop &loop, RunJob &job, RunLimits limits);
    ~ParallelRun();
    ParallelRun(const ParallelRun &) = delete;
    ParallelRun &operator=(const ParallelRun &) = delete;

    // Runs until every started website ended; returns when the run is over. An error of the
    // job (a database error while reading a row) stops the run and is thrown from here once
    // the websites in flight have ended.
    void Run();
    // Starts nothing more and ends the websites in flight as stopped, with why as their
    // reason.
    void Stop(const std::string &why = "Stop!");
    // How Browser websites are started; without it they fail with kNoBrowserText.
    void SetBrowser(BrowserStarter start) { browser_ = std::move(start); }
    bool Stopped() const { return stopping_; }
    // The reason a stop through the shared client's Disconnect() gives the websites in
    // flight: "Stop!" unless changed; "" for the request's own words.
    void SetStopReason(std::string why) { stopReason_ = std::move(why); }
    // Set when a mark or an outcome could not be written: the run stopped for it.
    const std::string &RecordError() const { return recordError_; }

  private:
    struct Flight;
    struct Prompt {
        std::uint64_t order;
        int pos;
        std::string logUrl, imgUrl;
        std::function<void(std::optional<std::string>)> answer;
    };

    void SchedulePump();
    void Pump();
    void Flush(std::vector<RunSite> &starting);
    void RemoveMarkers(std::vector<RunSite> &sites);
    void Launch(RunSite site);
    void SiteDone(int pos, SiteOutcome outcome);
    void QueuePrompt(Prompt prompt);
    void ShowNextPrompt();
    HostPolicy::Hold HoldOf(const RunSite &site, HostPolicy::Clock::time_point now) const;
    // Starts the host's count of a site that is about to start.
    void Take(RunSite &site, HostPolicy::Clock::time_point now);
    void HoldBack(RunSite site, HostPolicy::Hold hold);
    void WakeForHeld();
    // Whether a held row can still go within the longest idle wait.
    bool HeldCanGoOn() const;
    void LoadHosts();
    void StoreHosts(const std::vector<RunSite> &starting);
    // Whether a host asked for a wait that the file does not hold yet.
    bool HostWaitsChanged() const;
    void EndIfDone();

    TransferLoop &loop_;
    RunJob &job_;
    RunLimits limits_;
    QObject context_;  // queued calls to this run's thread
    QEventLoop *events_ = nullptr;

    int next_ = 0;
    // Prepared, held back by its host's limits, in row order; with why they were shown as
    // waiting.
    struct Held {
        RunSite site;
        std::string shown;
    };
    std::deque<Held> held_;
    std::map<int, std::unique_ptr<Flight>> flights_;
    HostPolicy hosts_;
    std::map<std::string, std::chrono::system_clock::time_point> storedWaits_;
    QTimer *wake_ = nullptr;
    int browserFlights_ = 0;
    BrowserStarter browser_;
    std::vector<std::pair<RunSite, SiteOutcome>> finished_;  // not yet written
    std::uint64_t started_ = 0;
    std::deque<Prompt> prompts_;
    bool promptShowing_ = false;
    bool pumpPosted_ = false;
    bool inPump_ = false;
    bool pumpAgain_ = false;
    bool stopping_ = false;
    bool over_ = false;
    std::string recordError_;
    std::string stopReason_ = "Stop!";
    std::exception_ptr error_;
};
