// The network thread against local servers: redirects that would move the user's data,
// time limits, tries again, sessions and a proxy.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "net/transferloop.h"
#include "tests/support/gate.h"
#include "tests/support/rawserver.h"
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

HttpRequest Get(const std::string &url) {
    HttpRequest r;
    r.url = url;
    return r;
}

HttpRequest Post(const std::string &url, const std::string &body) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = url;
    r.body = body;
    r.contentType = "application/x-www-form-urlencoded";
    return r;
}

void Text(httplib::Response &res, const std::string &text) {
    res.set_content(text, "text/html");
}

TEST(TransferLoop, RedirectsNeverCarryTheDataElsewhere) {
    TestServer other;
    other.Post("/in", [](const httplib::Request &, httplib::Response &res) { Text(res, "got"); });
    other.Get("/in", [](const httplib::Request &, httplib::Response &res) { Text(res, "page"); });
    other.Start();
    TestServer site;
    site.Post("/keep", [&](const httplib::Request &, httplib::Response &res) {
        res.status = 307;
        res.set_header("Location", "/done");
    });
    site.Post("/done", [](const httplib::Request &req, httplib::Response &res) {
        Text(res, "done " + req.body);
    });
    site.Post("/away", [&](const httplib::Request &, httplib::Response &res) {
        res.status = 308;
        res.set_header("Location", other.Url("/in?t=1"));
    });
    site.Post("/see", [&](const httplib::Request &, httplib::Response &res) {
        res.status = 303;
        res.set_header("Location", other.Url("/in"));
    });
    site.Start();
    TransferLoop loop;

    // Within its origin a 307 keeps the POST and its body.
    HttpResponse r = Fetch(loop, Post(site.Url("/keep"), "a=1"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.body, "done a=1");
    EXPECT_EQ(r.finalUrl, site.Url("/done"));

    // To another origin it is not followed: nothing reaches the other server.
    r = Fetch(loop, Post(site.Url("/away"), "secret=1"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error,
              "the site tried to send the data on to " + other.Url("/in") + "; not followed");
    EXPECT_TRUE(other.Requests().empty());

    // A 303 goes on as a GET without the body.
    r = Fetch(loop, Post(site.Url("/see"), "secret=1"));
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(other.Requests().size(), 1u);
    EXPECT_EQ(other.Requests()[0].method, "GET");
    EXPECT_EQ(other.Requests()[0].body, "");
    EXPECT_EQ(other.Requests()[0].Header("Content-Type"), "");
}

TEST(TransferLoop, NothingGoesFromHttpsToPlainHttp) {
    TestServer plain;
    plain.Get("/x", [](const httplib::Request &, httplib::Response &res) { Text(res, "x"); });
    plain.Start();
    TestServer tls(TestServer::Cert::Trusted);
    tls.Get("/down", [&](const httplib::Request &, httplib::Response &res) {
        res.set_redirect(plain.Url("/x"));
    });
    tls.Start();
    NetSettings settings;
    settings.caFile = TestServer::CaFile();
    TransferLoop loop(settings);
    const HttpResponse r = Fetch(loop, Get(tls.Url("/down")));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("from https to plain http"), std::string::npos) << r.error;
    EXPECT_TRUE(plain.Requests().empty());
}

TEST(TransferLoop, AStalledAnswerEndsAtTheStallLimit) {
    Gate gate;
    TestServer server;
    server.Get("/stall", [&](const httplib::Request &, httplib::Response &res) {
        res.set_chunked_content_provider("text/html", [&](std::size_t, httplib::DataSink &sink) {
            sink.write("<html>", 6);
            gate.Wait();  // and then nothing more
            sink.done();
            return true;
        });
    });
    server.Start();
    NetSettings settings;
    settings.limits.stall = 300ms;
    TransferLoop loop(settings);
    const auto start = std::chrono::steady_clock::now();
    const HttpResponse r = Fetch(loop, Get(server.Url("/stall")));
    gate.Open();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "no answer for 300 ms");
    // Not a timing assertion: it only shows that the answer did not wait for the gate.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
}

TEST(TransferLoop, TransientFailuresAreTriedAgainUnlessAPostWentOut) {
    std::atomic<int> gets{0}, posts{0};
    TestServer server;
    server.Get("/busy", [&](const httplib::Request &, httplib::Response &res) {
        if (++gets == 1)
            res.status = 503;
        else
            Text(res, "fine");
    });
    server.Post("/busy", [&](const httplib::Request &, httplib::Response &res) {
        ++posts;
        res.status = 503;
    });
    server.Start();
    NetSettings settings;
    settings.retry.delays = {10ms, 10ms};
    TransferLoop loop(settings);

    HttpRequest get = Get(server.Url("/busy"));
    get.retry = true;
    HttpResponse r = Fetch(loop, get);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.tries, 2);
    EXPECT_EQ(gets, 2);

    // The POST reached the server: sending it again could submit twice.
    HttpRequest post = Post(server.Url("/busy"), "a=1");
    post.retry = true;
    r = Fetch(loop, post);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "HTTP status 503");
    EXPECT_EQ(posts, 1);

    // A refused connection sent nothing: tried again, each try said in the reason.
    post.url = "http://127.0.0.1:1/closed";
    r = Fetch(loop, post);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.tries, 3);
    EXPECT_NE(r.error.find("(try 1: "), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("; try 2: "), std::string::npos) << r.error;
}

TEST(TransferLoop, EachSessionKeepsItsOwnCookies) {
    TestServer server;
    server.Get(R"(/login/(\w+))", [](const httplib::Request &req, httplib::Response &res) {
        res.set_header("Set-Cookie", "sid=" + req.matches[1].str() + "; Path=/");
        Text(res, "in");
    });
    server.Get("/who", [](const httplib::Request &req, httplib::Response &res) {
        Text(res, req.get_header_value("Cookie"));
    });
    server.Start();
    TransferLoop loop;
    Fetch(loop, Get(server.Url("/login/ann")), "site:1");
    Fetch(loop, Get(server.Url("/login/bob")), "site:2");
    EXPECT_EQ(Fetch(loop, Get(server.Url("/who")), "site:1").body, "sid=ann");
    EXPECT_EQ(Fetch(loop, Get(server.Url("/who")), "site:2").body, "sid=bob");
    EXPECT_EQ(Fetch(loop, Get(server.Url("/who")), "site:3").body, "");
}

TEST(TransferLoop, AnEndedSessionForgetsItsCookiesOnceItsRequestsAreDone) {
    TestServer server;
    server.Get("/set", [](const httplib::Request &, httplib::Response &res) {
        res.set_header("Set-Cookie", "sid=1; Path=/");
        Text(res, "set");
    });
    server.Get("/see", [](const httplib::Request &req, httplib::Response &res) {
        Text(res, req.get_header_value("Cookie"));
    });
    server.Start();
    TransferLoop loop;
    Fetch(loop, Get(server.Url("/set")), "a");
    Fetch(loop, Get(server.Url("/set")), "b");
    // Ended while one of its requests is under way: that one still has the cookies.
    std::promise<HttpResponse> done;
    loop.Start("a", Get(server.Url("/see")), [&done](HttpResponse r) { done.set_value(r); });
    loop.EndSession("a");
    EXPECT_EQ(done.get_future().get().body, "sid=1");
    EXPECT_EQ(Fetch(loop, Get(server.Url("/see")), "a").body, "");
    EXPECT_EQ(Fetch(loop, Get(server.Url("/see")), "b").body, "sid=1");
}

TEST(TransferLoop, RequestsGoThroughTheProxyWhenOneIsSet) {
    TestServer proxy;
    // A proxy receives the whole address as the request's target.
    proxy.Get(".*", [](const httplib::Request &, httplib::Response &res) { Text(res, "proxied"); });
    proxy.Start();
    NetSettings settings;
    settings.proxy = proxy.Url("");
    TransferLoop loop(settings);
    const HttpResponse r = Fetch(loop, Get("http://site.invalid/page?q=1"));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "proxied");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    EXPECT_EQ(proxy.Requests()[0].target, "http://site.invalid/page?q=1");
}

TEST(TransferLoop, CancelEndsEveryRequestAtOnce) {
    Gate gate;
    std::atomic<int> waiting{0};
    TestServer server;
    server.Get("/slow", [&](const httplib::Request &, httplib::Response &res) {
        ++waiting;
        gate.Wait();
        Text(res, "late");
    });
    server.Start();
    TransferLoop loop;
    std::vector<std::future<HttpResponse>> answers;
    std::vector<std::shared_ptr<std::promise<HttpResponse>>> promises;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_shared<std::promise<HttpResponse>>();
        answers.push_back(p->get_future());
        loop.Start("s" + std::to_string(i), Get(server.Url("/slow")),
                   [p](HttpResponse r) { p->set_value(std::move(r)); });
        promises.push_back(p);
    }
    while (waiting < 4)
        std::this_thread::sleep_for(1ms);
    loop.CancelAll();
    for (auto &a : answers) {
        const HttpResponse r = a.get();  // the gate is still closed: none waited for it
        EXPECT_TRUE(r.cancelled);
        EXPECT_EQ(r.error, kCancelledText);
    }
    gate.Open();
}

}  // namespace

// A server that reads a POST's body and closes without a word, after answering a GET on the
// same kept-alive connection: the library must not send the POST a second time.
TEST(TransferLoop, ABodyIsNeverSentTwiceWhenTheServerClosesAfterReadingIt) {
    RawServer server([](RawServer::Connection &c, const RawServer::Request &r) {
        if (r.method == "GET")
            return c.Send(RawServer::Answer("<form></form>"));
        return false;  // reads the body, then closes
    });
    TransferLoop loop;
    struct Case {
        const char *before;  // what went over the connection first
    } cases[] = {{"a login page"}, {"another website's POST"}};
    int posts = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        if (std::string(c.before) == "a login page")
            ASSERT_TRUE(Fetch(loop, Get(server.Url("/login")), "one").ok);
        else
            Fetch(loop, Post(server.Url("/other"), "b=2"), "two"), ++posts;
        HttpRequest post = Post(server.Url("/post"), "a=1");
        post.retry = true;
        const HttpResponse r = Fetch(loop, post, "one");
        ++posts;
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.inDoubt);
        EXPECT_EQ(r.error,
                  "the website closed the connection without an answer after the data was sent");
        EXPECT_EQ(server.Count("POST"), posts);
    }
}

// What ends a request after its body went out: the answer stalls, trickles, takes too long,
// or the user stops it. Each is in doubt and says which limit ended it; a GET never is.
TEST(TransferLoop, ARequestWhoseBodyWentOutWithoutAnAnswerIsInDoubt) {
    RawServer server([](RawServer::Connection &c, const RawServer::Request &r) {
        if (r.target == "/stall") {
            c.Pause(5000);
        } else if (r.target == "/trickle") {  // one byte a while
            c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
            for (int i = 0; i < 100 && c.Send("x"); ++i)
                if (!c.Pause(50))
                    break;
        } else if (r.target == "/steady") {  // fast enough, but never done
            c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
            for (int i = 0; i < 200 && c.Send(std::string(200, 'x')); ++i)
                if (!c.Pause(20))
                    break;
        }
        return false;
    });
    NetSettings settings;
    settings.limits.stall = 300ms;
    settings.limits.total = 1500ms;
    settings.limits.lowSpeedBytes = 100;
    settings.limits.lowSpeedWindow = 400ms;
    TransferLoop loop(settings);
    const struct {
        const char *path;
        std::string error;
    } cases[] = {
        {"/stall", "no answer for 300 ms after the data was sent"},
        {"/trickle",
         "the answer came too slowly: less than 100 bytes in 400 ms after the data "
         "was sent"},
        {"/steady", "no complete answer within 1500 ms after the data was sent"},
    };
    // All at once, each with and without a body.
    std::vector<std::future<HttpResponse>> posts, gets;
    for (const auto &c : cases) {
        for (auto *list : {&posts, &gets}) {
            auto p = std::make_shared<std::promise<HttpResponse>>();
            list->push_back(p->get_future());
            loop.Start(c.path,
                       list == &posts ? Post(server.Url(c.path), "a=1") : Get(server.Url(c.path)),
                       [p](HttpResponse r) { p->set_value(std::move(r)); });
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        const HttpResponse post = posts[i].get();
        EXPECT_FALSE(post.ok);
        EXPECT_TRUE(post.inDoubt);
        EXPECT_EQ(post.error, cases[i].error);
        // Without a body nothing is in doubt: the reason is the limit alone.
        const HttpResponse get = gets[i].get();
        EXPECT_FALSE(get.inDoubt);
        EXPECT_EQ(get.error.find(" after the data was sent"), std::string::npos) << get.error;
    }

    // Stopped while the server holds the answer: in doubt, with the cancel's own text.
    std::promise<HttpResponse> done;
    const auto id = loop.Start("s", Post(server.Url("/stall"), "a=1"),
                               [&done](HttpResponse r) { done.set_value(std::move(r)); });
    while (server.Requests().size() < 7)
        std::this_thread::sleep_for(1ms);
    loop.Cancel(id);
    const HttpResponse stopped = done.get_future().get();
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_TRUE(stopped.inDoubt);
    // A POST that never reached a server is no doubt.
    const HttpResponse refused = Fetch(loop, Post("http://127.0.0.1:1/closed", "a=1"));
    EXPECT_FALSE(refused.inDoubt);
}

// Proxy failures name the proxy, never its password, and a proxy that can not be parsed is
// not tried again.
TEST(TransferLoop, ProxyErrorsNameTheProxyWithoutItsPassword) {
    TestServer refusing;
    refusing.Get(".*", [](const httplib::Request &, httplib::Response &res) { res.status = 407; });
    refusing.Start();
    const std::string port = std::to_string(refusing.Port());
    const struct {
        std::string proxy, error;
    } cases[] = {
        {"http://user:PASSWORD@[v1.fe]:3128", "the proxy address is not valid"},
        {"http://user:PASSWORD@127.0.0.1:1", "the proxy http://127.0.0.1:1 does not answer"},
        {"http://user:PASSWORD@127.0.0.1:" + port, "the proxy refused the password (407)"},
        {"http://127.0.0.1:" + port, "the proxy asks for a user and password (407)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.proxy);
        NetSettings settings;
        settings.proxy = c.proxy;
        settings.retry.delays = {1ms, 1ms};
        TransferLoop loop(settings);
        HttpRequest get = Get("http://site.invalid/");
        get.retry = true;
        const HttpResponse r = Fetch(loop, get);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.substr(0, c.error.size()), c.error);
        EXPECT_EQ(r.error.find("PASSWORD"), std::string::npos) << r.error;
        if (c.error == "the proxy address is not valid") {
            EXPECT_EQ(r.tries, 1);
        }
    }
}
