#pragma once

#include <string>

// The browser's place in the process: its command-line flags (no sandbox as root, since
// Chromium refuses to start there with one; no traffic of its own to the internet), its
// helper program, and the proxy it sends through.

// Must run before the application object is made.
void PrepareBrowserEnvironment();

// "" when the browser's helper program can be started; else why it cannot, for a website's
// failure reason.
std::string BrowserHelperProblem();

// The proxy of every browser page ("scheme://[user:password@]host:port"; "" for the
// system's settings). Qt offers one proxy for the whole program.
void ApplyBrowserProxy(const std::string &proxy);
