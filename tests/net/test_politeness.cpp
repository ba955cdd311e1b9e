// How the network thread leaves a website alone when it asks for it: Retry-After on 429 and
// 503 answers, read as seconds or as a date, holds the host back for every session; a POST
// refused with 429 goes once more after the wait, one answered 503 never; and tries again
// wait a random time up to their delay. Times are read from the server's record.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>

#include "net/retryafter.h"
#include "net/transferloop.h"
#include "net/weburl.h"
#include "tests/support/testserver.h"

using namespace std::chrono_literals;

namespace {

HttpResponse Fetch(TransferLoop &loop, HttpRequest request, const std::string &session = "s") {
    std::promise<HttpResponse> done;
    auto answer = done.get_future();
    loop.Start(session, std::move(request),
               [&done](HttpResponse r) { done.set_value(std::move(r)); });
    return answer.get();
}

HttpRequest Request(HttpMethod method, const std::string &url) {
    HttpRequest r;
    r.method = method;
    r.url = url;
    if (method == HttpMethod::Post) {
        r.body = "a=1";
        r.contentType = "application/x-www-form-urlencoded";
    }
    r.retry = true;
    return r;
}

std::vector<RecordedRequest> Of(const TestServer &server, const std::string &target) {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest &r : server.Requests())
        if (r.target == target)
            found.push_back(r);
    return found;
}

auto Apart(const RecordedRequest &a, const RecordedRequest &b) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(b.at - a.at);
}

}  // namespace

TEST(RetryAfter, SecondsOrADateReadAgainstNow) {
    // Wed, 21 Oct 2015 07:28:00 GMT
    const std::time_t date = 1445412480;
    const struct {
        const char *value;
        std::time_t now;
        std::optional<long long> seconds;
    } cases[] = {
        {"120", date, 120},
        {"  5\t", date, 5},
        {"0", date, 0},
        {"Wed, 21 Oct 2015 07:28:00 GMT", date - 30, 30},
        {"Wed, 21 Oct 2015 07:28:00 GMT", date + 30, 0},  // gone by: no wait
        {"99999999", date, 86400},                        // at most a day
        {"soon", date, std::nullopt},
        {"", date, std::nullopt},
        {"-5", date, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const auto got = ParseRetryAfter(c.value, c.now);
        ASSERT_EQ(got.has_value(), c.seconds.has_value());
        if (got) {
            EXPECT_EQ(got->count(), *c.seconds);
        }
    }
}

TEST(RetryAfter, TriesAgainWaitARandomTimeUpToTheirDoublingDelay) {
    EXPECT_EQ(BackoffCap(2s, 8s, 0), 2s);
    EXPECT_EQ(BackoffCap(2s, 8s, 1), 4s);
    EXPECT_EQ(BackoffCap(2s, 8s, 2), 8s);
    EXPECT_EQ(BackoffCap(2s, 8s, 5), 8s);
    EXPECT_EQ(BackoffCap(3s, 1s, 2), 3s);  // a longest wait below the first is the first
    std::mt19937_64 random(7);
    std::set<long long> seen;
    for (int i = 0; i < 200; ++i) {
        const auto d = JitteredDelay(1000ms, random);
        ASSERT_GE(d.count(), 0);
        ASSERT_LE(d.count(), 1000);
        seen.insert(d.count());
    }
    EXPECT_GT(seen.size(), 100u);  // spread out, not one fixed wait
    EXPECT_LT(*seen.begin(), 250);
    EXPECT_GT(*seen.rbegin(), 750);
    EXPECT_EQ(JitteredDelay(0ms, random), 0ms);
}

TEST(Politeness, ARetryAfterHoldsTheHostBackForEverySession) {
    std::atomic<int> limited{0};
    TestServer server;
    server.Get("/limited", [&](const httplib::Request &, httplib::Response &res) {
        if (++limited == 1) {
            res.status = 429;
            res.set_header("Retry-After", "1");
        } else {
            res.set_content("fine", "text/html");
        }
    });
    server.Get("/other", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("other", "text/html");
    });
    server.Start();
    NetSettings settings;
    settings.retry.delays = {10ms};
    TransferLoop loop(settings);
    const std::string host = OriginOf(server.Url("/"))->HostKey();

    // Without tries again the refusal is the answer, with what it asked for.
    HttpRequest once = Request(HttpMethod::Get, server.Url("/limited"));
    once.retry = false;
    HttpResponse r = Fetch(loop, once);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(r.throttled, 1);
    ASSERT_TRUE(r.retryAfter);
    EXPECT_EQ(*r.retryAfter, 1s);
    EXPECT_EQ(r.error, "HTTP status 429 (the website asks to wait 1 s)");
    EXPECT_TRUE(loop.HostWait(host));
    EXPECT_EQ(loop.HostWaits().count(host), 1u);

    // Another website's session on that host waits for it too.
    r = Fetch(loop, Request(HttpMethod::Get, server.Url("/other")), "another");
    EXPECT_TRUE(r.ok) << r.error;
    const auto first = Of(server, "/limited");
    const auto other = Of(server, "/other");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_GE(Apart(first[0], other[0]), 990ms);
    EXPECT_FALSE(loop.HostWait(host));

    // With a try again, it comes after the wait.
    server.ClearRequests();
    limited = 0;
    r = Fetch(loop, Request(HttpMethod::Get, server.Url("/limited")));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.tries, 2);
    EXPECT_EQ(r.throttled, 1);
    const auto tries = Of(server, "/limited");
    ASSERT_EQ(tries.size(), 2u);
    EXPECT_GE(Apart(tries[0], tries[1]), 990ms);
}

TEST(Politeness, APostRefusedWith429GoesOnceMoreAndOneAnswered503Never) {
    TestServer server;
    server.Post("/refused", [](const httplib::Request &, httplib::Response &res) {
        res.status = 429;
        res.set_header("Retry-After", "1");
    });
    server.Post("/unavailable", [](const httplib::Request &, httplib::Response &res) {
        res.status = 503;
        res.set_header("Retry-After", "1");
    });
    server.Start();
    NetSettings settings;
    settings.retry.delays = {10ms, 10ms, 10ms};
    TransferLoop loop(settings);

    HttpResponse r = Fetch(loop, Request(HttpMethod::Post, server.Url("/refused")));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.inDoubt);  // answered: the website says it did not take it
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(r.tries, 2);
    EXPECT_EQ(r.throttled, 2);
    const auto posts = Of(server, "/refused");
    ASSERT_EQ(posts.size(), 2u);  // once more, however many tries the policy allows
    EXPECT_GE(Apart(posts[0], posts[1]), 990ms);

    r = Fetch(loop, Request(HttpMethod::Post, server.Url("/unavailable")));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(r.tries, 1);
    EXPECT_EQ(Of(server, "/unavailable").size(), 1u);
}
