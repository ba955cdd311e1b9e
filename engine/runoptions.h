#pragma once

#include <string>

#include "engine/parallelrun.h"
#include "net/httptypes.h"

// The user's settings of runs, kept per user (QSettings, group "run"). The proxy's password
// is never written to the settings file: it is kept in the desktop's secret store
// (proxypassword.h).
struct RunOptions {
    static constexpr int kMinAtATime = 1;
    static constexpr int kMaxAtATime = 32;
    static constexpr int kMaxRetries = 5;
    static constexpr int kMaxRequestLimit = 3600;
    static constexpr int kMaxBrowserPages = 8;

    int atATime = 8;       // "Websites at a time"
    int browserPages = 2;  // "Browser pages at a time", 1 to kMaxBrowserPages
    std::string proxy;     // "scheme://host:port"; empty: the system's proxy variables apply
    std::string proxyUser;
    std::string proxyPassword;  // not in the settings file
    int retries = 2;            // tries again of a transient failure
    // The wait before a try again is a random time up to its delay: firstDelay seconds for
    // the first, doubled for each further one, never above laterDelay.
    int firstDelay = 2;
    int laterDelay = 8;
    // Politeness to each host of a list ("host:port"): the shortest gap, in seconds, between
    // the starts of two websites of one host, and the most websites of one host per day
    // (0: no limit).
    static constexpr int kMaxHostGap = 3600;
    static constexpr int kMaxHostPerDay = 100000;
    int hostGap = 2;
    int hostPerDay = 0;
    int requestLimit = 120;  // seconds a request may take in all
    // The certificate authorities trusted besides none: "" for the system's (or the file
    // that CURL_CA_BUNDLE or SSL_CERT_FILE names).
    std::string caFile;

    static RunOptions Load();
    void Save() const;

    RunLimits Limits() const;
    // The network settings with these options applied (the CA file is kept when neither
    // the options nor the environment name one).
    NetSettings Apply(NetSettings settings) const;
    // The proxy address with its user and password, as libcurl takes it; "" when none.
    std::string ProxyAddress() const;
    // "" when the proxy address is usable, else why not.
    static std::string CheckProxy(const std::string &proxy);
    // "" when the options can be used as they are, else what is wrong with them (a proxy
    // or a certificate authorities file from the settings file that can not be used).
    std::string Problem() const;
};
