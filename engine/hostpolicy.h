#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

// How a run treats the hosts of its websites ("host:port"), without any clock of its own:
// at most perHost websites of a host at once, and fewer after the host answered 429 or 503
// again and again (halved down to 1, one more again after a few answers without); a
// shortest gap between the starts of two websites of a host; no start before the time a
// host asked for (Retry-After); and at most perDay websites of a host per day, counting
// those sent earlier today.
struct HostRules {
    int perHost = 2;
    std::chrono::milliseconds gap{0};
    int perDay = 0;  // 0: no limit
};

class HostPolicy {
  public:
    using Clock = std::chrono::steady_clock;

    // Why a website of a host may not start now.
    enum class Hold {
        None,  // it may
        Busy,  // the host has as many in flight as it may
        Gap,   // the last one of the host started too short a time ago
        Wait,  // the host asked to be left alone until a time
        Day,   // the host had its websites of the day
    };

    explicit HostPolicy(HostRules rules = {});

    // Websites of the host sent earlier today (by earlier runs).
    void SetSentToday(const std::string &host, int sent);
    // The host asked to be left alone until then; a later time than one known wins.
    void SetWaitUntil(const std::string &host, Clock::time_point until);

    Hold Check(const std::string &host, Clock::time_point now) const;
    // When a website held back by Gap or Wait may start; nothing for the other holds.
    std::optional<Clock::time_point> ReadyAt(const std::string &host, Clock::time_point now) const;

    void Started(const std::string &host, Clock::time_point now);
    // A website of the host ended; throttled: the 429 and 503 answers it met.
    void Ended(const std::string &host, int throttled);
    // The website never went out after all (the run stopped while its mark was written).
    void NotStarted(const std::string &host);

    // How many websites of the host may be in flight now.
    int Limit(const std::string &host) const;
    int InFlight(const std::string &host) const;
    int SentToday(const std::string &host) const;
    const HostRules &Rules() const { return rules_; }

    // Answers without 429 or 503 after which a halved limit grows by one again.
    static constexpr int kRecoverAfter = 3;

  private:
    struct Host {
        int inFlight = 0;
        int limit = 0;      // 0: not lowered yet (perHost)
        int strikes = 0;    // 429 and 503 answers since the limit last changed
        int calm = 0;       // websites ended without one since the last
        int sentToday = 0;  // earlier runs' and this one's
        std::optional<Clock::time_point> lastStart;
        std::optional<Clock::time_point> waitUntil;
    };
    const Host *Find(const std::string &host) const;

    HostRules rules_;
    std::map<std::string, Host> hosts_;
};

// Why a website waits, as its tool tip says: "2 s between two websites of host:port" and the
// like.
std::string HoldText(HostPolicy::Hold hold, const std::string &host, const HostRules &rules);
