#include "engine/hostpolicy.h"

#include <algorithm>

HostPolicy::HostPolicy(HostRules rules) : rules_(rules) {
    rules_.perHost = std::max(1, rules_.perHost);
    rules_.perDay = std::max(0, rules_.perDay);
    if (rules_.gap.count() < 0)
        rules_.gap = std::chrono::milliseconds(0);
}

const HostPolicy::Host *HostPolicy::Find(const std::string &host) const {
    const auto it = hosts_.find(host);
    return it == hosts_.end() ? nullptr : &it->second;
}

void HostPolicy::SetSentToday(const std::string &host, int sent) {
    hosts_[host].sentToday = std::max(0, sent);
}

void HostPolicy::SetWaitUntil(const std::string &host, Clock::time_point until) {
    Host &h = hosts_[host];
    if (!h.waitUntil || *h.waitUntil < until)
        h.waitUntil = until;
}

int HostPolicy::Limit(const std::string &host) const {
    const Host *h = Find(host);
    return h && h->limit > 0 ? h->limit : rules_.perHost;
}

int HostPolicy::InFlight(const std::string &host) const {
    const Host *h = Find(host);
    return h ? h->inFlight : 0;
}

int HostPolicy::SentToday(const std::string &host) const {
    const Host *h = Find(host);
    return h ? h->sentToday : 0;
}

HostPolicy::Hold HostPolicy::Check(const std::string &host, Clock::time_point now) const {
    // A website without a host of its own (nothing it sends has one) is held by nothing.
    const Host *h = host.empty() ? nullptr : Find(host);
    if (!h)
        return Hold::None;
    if (h->inFlight >= Limit(host))
        return Hold::Busy;
    if (rules_.perDay > 0 && h->sentToday >= rules_.perDay)
        return Hold::Day;
    if (h->waitUntil && now < *h->waitUntil)
        return Hold::Wait;
    if (h->lastStart && rules_.gap.count() > 0 && now < *h->lastStart + rules_.gap)
        return Hold::Gap;
    return Hold::None;
}

std::optional<HostPolicy::Clock::time_point> HostPolicy::ReadyAt(const std::string &host,
                                                                 Clock::time_point now) const {
    const Host *h = Find(host);
    // The websites of the day are not for this run.
    if (!h || (rules_.perDay > 0 && h->sentToday >= rules_.perDay))
        return std::nullopt;
    std::optional<Clock::time_point> at;
    if (h->waitUntil && now < *h->waitUntil)
        at = *h->waitUntil;
    if (h->lastStart && rules_.gap.count() > 0 && now < *h->lastStart + rules_.gap)
        at = std::max(at.value_or(now), *h->lastStart + rules_.gap);
    return at;
}

void HostPolicy::Started(const std::string &host, Clock::time_point now) {
    if (host.empty())
        return;
    Host &h = hosts_[host];
    ++h.inFlight;
    ++h.sentToday;
    h.lastStart = now;
}

void HostPolicy::NotStarted(const std::string &host) {
    if (host.empty())
        return;
    Host &h = hosts_[host];
    h.inFlight = std::max(0, h.inFlight - 1);
    h.sentToday = std::max(0, h.sentToday - 1);
}

void HostPolicy::Ended(const std::string &host, int throttled) {
    if (host.empty())
        return;
    Host &h = hosts_[host];
    h.inFlight = std::max(0, h.inFlight - 1);
    if (throttled > 0) {
        h.calm = 0;
        h.strikes += throttled;
        // Once could be chance; again and again means too much.
        if (h.strikes >= 2) {
            h.limit = std::max(1, Limit(host) / 2);
            h.strikes = 0;
        }
        return;
    }
    h.strikes = 0;
    if (h.limit > 0 && ++h.calm >= kRecoverAfter) {
        h.calm = 0;
        h.limit = h.limit + 1 >= rules_.perHost ? 0 : h.limit + 1;
    }
}

std::string HoldText(HostPolicy::Hold hold, const std::string &host, const HostRules &rules) {
    switch (hold) {
        case HostPolicy::Hold::Busy:
            return "other websites of " + host + " are being sent";
        case HostPolicy::Hold::Gap: {
            const auto ms = rules.gap.count();
            const std::string gap =
                ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
            return gap + " between two websites of " + host;
        }
        case HostPolicy::Hold::Wait:
            return host + " asked to be left alone for a while (Retry-After)";
        case HostPolicy::Hold::Day:
            return std::to_string(rules.perDay) + (rules.perDay == 1 ? " website" : " websites") +
                   " of " + host + " per day";
        case HostPolicy::Hold::None:
            break;
    }
    return {};
}
