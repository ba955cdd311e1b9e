// How a run treats a host: websites at once, lowered after repeated 429 and 503 answers and
// raised again after calm ones, the gap between two starts, a wait the host asked for, and
// the websites of a day.
#include <gtest/gtest.h>

#include "engine/hostpolicy.h"

using namespace std::chrono_literals;
using Hold = HostPolicy::Hold;

TEST(HostPolicy, RepeatedRefusalsHalveTheWebsitesAtOnceAndCalmAnswersRaiseThemAgain) {
    HostRules rules;
    rules.perHost = 4;
    HostPolicy policy(rules);
    const auto now = HostPolicy::Clock::now();
    const std::string h = "a.example:80";
    EXPECT_EQ(policy.Limit(h), 4);
    for (int i = 0; i < 4; ++i)
        policy.Started(h, now);
    EXPECT_EQ(policy.Check(h, now), Hold::Busy);
    EXPECT_EQ(policy.Check("b.example:80", now), Hold::None);  // other hosts go on

    policy.Ended(h, 1);  // once may be chance
    EXPECT_EQ(policy.Limit(h), 4);
    policy.Ended(h, 1);  // again: halved
    EXPECT_EQ(policy.Limit(h), 2);
    policy.Ended(h, 2);  // a website that met two at once
    EXPECT_EQ(policy.Limit(h), 1);
    policy.Ended(h, 3);
    EXPECT_EQ(policy.Limit(h), 1);  // never below one
    EXPECT_EQ(policy.InFlight(h), 0);
    EXPECT_EQ(policy.Check(h, now), Hold::None);

    // Calm answers raise it one at a time, up to where it was.
    for (int step : {2, 3, 4, 4}) {
        for (int i = 0; i < HostPolicy::kRecoverAfter; ++i) {
            policy.Started(h, now);
            policy.Ended(h, 0);
        }
        EXPECT_EQ(policy.Limit(h), step);
    }
    // A refusal between calm answers starts the count again.
    policy.Ended(h, 1);
    policy.Ended(h, 1);
    EXPECT_EQ(policy.Limit(h), 2);
    policy.Ended(h, 0);
    policy.Ended(h, 0);
    policy.Ended(h, 1);
    policy.Ended(h, 0);
    policy.Ended(h, 0);
    EXPECT_EQ(policy.Limit(h), 2);
    policy.Ended(h, 0);
    EXPECT_EQ(policy.Limit(h), 3);
}

TEST(HostPolicy, GapWaitAndDayHoldAHostBackUntilTheyAllow) {
    HostRules rules;
    rules.perHost = 2;
    rules.gap = 2000ms;
    rules.perDay = 3;
    HostPolicy policy(rules);
    const auto t0 = HostPolicy::Clock::now();
    const std::string h = "a.example:443";
    policy.SetSentToday(h, 1);  // an earlier run of the day
    EXPECT_EQ(policy.Check(h, t0), Hold::None);
    policy.Started(h, t0);
    EXPECT_EQ(policy.Check(h, t0 + 1999ms), Hold::Gap);
    EXPECT_EQ(policy.ReadyAt(h, t0 + 500ms), t0 + 2000ms);
    EXPECT_EQ(policy.Check(h, t0 + 2000ms), Hold::None);

    // The host asked to be left alone for longer than the gap.
    policy.SetWaitUntil(h, t0 + 5000ms);
    policy.SetWaitUntil(h, t0 + 3000ms);  // an earlier time does not shorten it
    EXPECT_EQ(policy.Check(h, t0 + 2500ms), Hold::Wait);
    EXPECT_EQ(policy.ReadyAt(h, t0 + 2500ms), t0 + 5000ms);
    EXPECT_EQ(policy.Check(h, t0 + 5000ms), Hold::None);

    policy.Started(h, t0 + 5000ms);
    EXPECT_EQ(policy.SentToday(h), 3);
    policy.Ended(h, 0);
    EXPECT_EQ(policy.Check(h, t0 + 60s), Hold::Day);
    EXPECT_FALSE(policy.ReadyAt(h, t0 + 60s));  // not in this run
    // A website that never went out after all gives its place back.
    policy.NotStarted(h);
    EXPECT_EQ(policy.Check(h, t0 + 60s), Hold::None);
    EXPECT_EQ(HoldText(Hold::Day, h, rules), "3 websites of a.example:443 per day");
    EXPECT_EQ(HoldText(Hold::Gap, h, rules), "2 s between two websites of a.example:443");
}
