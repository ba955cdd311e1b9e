#pragma once

#include <functional>
#include <string>
#include <vector>

#include "extract/formscan.h"
#include "net/httptypes.h"

// Learning a page's forms in a browser, for pages whose scripts build them: the page is
// loaded in a page of its own and left to settle (loaded, and no change to the document for
// 500 ms, at most 15 s); its forms are read from the live document. A form that appears
// after a while is waited for; one that appears only after a button is pressed ("Post an
// ad") is learned with that press as its first step; a wizard is learned as its steps, each
// step's fields and the "Next" button that leads on. Runs on the window thread.
struct BrowserLearned {
    std::string error;  // why the page could not be read; "" when it was
    std::string url;    // where the page ended up
    std::vector<PageForm> forms;
};

void LearnInBrowser(const std::string &url, HttpLimits limits,
                    std::function<void(BrowserLearned)> done);

// The same, waiting for it while the window's events go on.
BrowserLearned LearnInBrowserNow(const std::string &url, HttpLimits limits);
