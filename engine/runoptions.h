#pragma once

#include <string>

#include "engine/parallelrun.h"
#include "net/httptypes.h"

// The user's settings of runs, kept per user (QSettings, group "run"). The proxy's password
// is never written to disk: it lives in memory for the program's life only.
struct RunOptions {
    static constexpr int kMinAtATime = 1;
    static constexpr int kMaxAtATime = 32;
    static constexpr int kMaxRetries = 5;
    static constexpr int kMaxBrowserPages = 8;

    int atATime = 8;    // "Websites at a time"
    int browserPages = 2;  // "Browser pages at a time", 1 to kMaxBrowserPages
    std::string proxy;  // "scheme://host:port"; empty: the system's proxy variables apply
    std::string proxyUser;
    std::string proxyPassword;  // not saved
    int retries = 2;            // tries again of a transient failure
    int firstDelay = 2;         // seconds before the first try again
    int laterDelay = 8;         // seconds before each further one

    static RunOptions Load();
    void Save() const;

    RunLimits Limits() const;
    // The network settings with these options applied (the CA file is kept).
    NetSettings Apply(NetSettings settings) const;
    // The proxy address with its user and password, as libcurl takes it; "" when none.
    std::string ProxyAddress() const;
    // "" when the proxy address is usable, else why not.
    static std::string CheckProxy(const std::string &proxy);
};
