#pragma once

#include <memory>

#include "engine/browserhook.h"
#include "net/httptypes.h"

// Starts a Browser website's run on the calling (window) thread: a page with its own
// profile, so its cookies are its own; its login URLs, then its main URLs, each page loaded
// and left to settle, its validation images grabbed from the page as shown and asked for,
// its fields filled as typing looks to the page's scripts, its button pressed, the
// navigation or the answer of the request that the press caused waited for (at most the
// stall limit), and the resulting document checked: fields that the page marks as in error
// fail the website with their labels, then the URL's success check is read on its text.
std::shared_ptr<BrowserRunHandle> StartBrowserRun(SitePlan plan, SiteRunEvents events,
                                                  HttpLimits limits);

// The starter a run installs: every Browser website with these limits.
BrowserStarter BrowserStarterFor(HttpLimits limits);
