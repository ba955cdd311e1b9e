#pragma once

#include <functional>
#include <memory>

#include "engine/siterun.h"

// A website that a browser page sends instead of the network thread's requests: the run
// starts it through the starter its owner installed and ends it through the handle. Its
// events come on the run's thread, never from inside the starter.
class BrowserRunHandle {
  public:
    virtual ~BrowserRunHandle() = default;
    // Ends it at once, its page closed; as SiteRun::Stop.
    virtual void Stop(bool userStop = true) = 0;
};
using BrowserStarter =
    std::function<std::shared_ptr<BrowserRunHandle>(SitePlan plan, SiteRunEvents events)>;

// A Browser website's reason when the program that runs it cannot run browser pages.
inline constexpr const char *kNoBrowserText = "this program cannot run Browser websites";
