#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "check/checkplan.h"
#include "check/formcompare.h"
#include "engine/hostpolicy.h"

class TransferLoop;

// How a check goes: websites at once, of them on one host, the gap between two websites of
// one host (the run options' politeness), and Browser websites' pages at once.
struct CheckLimits {
    int atATime = 8;
    int perHost = 2;
    std::chrono::milliseconds hostGap{0};
    int browserPages = 2;
};

// Reads a Browser website's page in a browser (learnpage.h); done gets its forms or why not.
using CheckLearner =
    std::function<void(const std::string &url,
                       std::function<void(std::string error, std::vector<PageForm> forms)> done)>;

// Checks websites: fetches each one's pages (GET only, nothing is sent to a form) on the
// network thread, in its own session, as politely as a run (websites at once, per host, the
// gap, what hosts ask for with Retry-After), reads and compares them on the loop's workers,
// and reports each website on the thread that runs the check, as it ends. Runs on the
// calling thread's event loop until every website is done or the check is stopped.
class SiteCheck {
  public:
    SiteCheck(TransferLoop &loop, std::vector<CheckSite> sites, CheckLimits limits);
    // Ends the websites under way; nothing is reported afterwards.
    ~SiteCheck();
    SiteCheck(const SiteCheck &) = delete;
    SiteCheck &operator=(const SiteCheck &) = delete;

    // Browser websites are read with it; without one they are unreachable.
    void SetBrowser(CheckLearner learner);
    void OnStarted(std::function<void(std::size_t site)> started);
    void OnDone(std::function<void(std::size_t site, const SiteFinding &finding)> done);

    void Run();
    // The same without waiting: finished runs once every website is done or the check is
    // stopped.
    void Start(std::function<void()> finished);
    // Starts no more websites and ends those under way; they get no finding.
    void Stop();
    bool Stopped() const;
    const std::vector<CheckSite> &Sites() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

// The text for a website without any page to check.
inline constexpr const char *kNothingToCheck = "nothing to check: no URL has a page";
