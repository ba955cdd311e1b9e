#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "net/httpclient.h"
#include "tests/support/gate.h"
#include "tests/support/testserver.h"

namespace {

void Ok(const httplib::Request &, httplib::Response &res) {
    res.set_content("ok", "text/plain");
}

// A form's POST, as a run sends one.
HttpRequest FormPost(const std::string &url) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = url;
    r.body = "a=1";
    r.contentType = "application/x-www-form-urlencoded";
    return r;
}

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Get("/get", Ok);
        server.Post("/post", Ok);
        server.Get("/set", [](const httplib::Request &, httplib::Response &res) {
            res.set_header("Set-Cookie", "sid=abc123; Path=/");
            res.set_content("set", "text/plain");
        });
        // "/r/N" redirects N times before it answers: "/r/2" leads to "/r/1", then to "/r/0" and
        // its "end".
        server.Get(R"(/r/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
            const int n = std::stoi(req.matches[1]);
            if (n == 0) {
                res.set_content("end", "text/plain");
            } else {
                res.set_redirect("/r/" + std::to_string(n - 1));
            }
        });
        server.Get(R"(/status/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status page", "text/plain");
        });
        // Blocks the handler until the gate opens, so the client is sure to be waiting without any
        // timed delay.
        server.Get("/slow", [this](const httplib::Request &, httplib::Response &res) {
            gate.Wait();
            res.set_content("late", "text/plain");
        });
        // The client's port tells connections apart: two requests from the same port came over one
        // connection.
        server.Get("/port", [this](const httplib::Request &req, httplib::Response &res) {
            ports.push_back(req.remote_port);
            res.set_content("port", "text/plain");
        });
        // "/bytes/N": N bytes with a known length; "/chunked/N": N bytes without one.
        server.Get(R"(/bytes/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        server.Get(R"(/chunked/(\d+))", [](const httplib::Request &req, httplib::Response &res) {
            const std::size_t total = std::stoul(req.matches[1]);
            // The provider is called again until sink.done(), and sent lives on in the mutable
            // lambda between the calls. 10000 bytes go out as 4096, 4096 and 1808.
            res.set_chunked_content_provider(
                "text/plain",
                [total, sent = std::size_t{0}](std::size_t, httplib::DataSink &sink) mutable {
                    const std::string chunk(std::min<std::size_t>(4096, total - sent), 'y');
                    sent += chunk.size();
                    sink.write(chunk.data(), chunk.size());
                    if (sent == total)
                        sink.done();
                    return true;
                });
        });
        server.Start();
    }
    // Also runs after a failed assertion. A /slow handler still waiting at the gate would
    // otherwise keep its server thread from finishing.
    void TearDown() override { gate.Open(); }

    TestServer server;
    Gate gate;
    std::vector<int> ports;  // only touched by one server thread at a time here
    HttpClient http;
};

TEST_F(HttpClientTest, RequestHeaders) {
    http.SetContentType("image/*");
    http.Get(server.Url("/get"));
    http.Send(FormPost(server.Url("/post")));
    const auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 2u);
    for (const auto &r : reqs) {
        EXPECT_EQ(r.Header("Accept"), "text/html, */*");
        EXPECT_EQ(r.Header("User-Agent"), HttpClient::kUserAgent);
        EXPECT_EQ(r.Header("Expect"), "");
    }
    EXPECT_EQ(reqs[0].Header("Content-Type"), "image/*");
    EXPECT_EQ(reqs[1].Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(HttpClientTest, KeptBodiesStopAtTheCapWithAClearError) {
    // "/bytes/" announces its length and "/chunked/" does not, so the cap is tested with a size
    // known in advance and with one that shows only while reading.
    for (const char *route : {"/bytes/", "/chunked/"}) {
        SCOPED_TRACE(route);
        // The cap itself is still allowed: 10000 bytes pass, 10001 fail.
        EXPECT_EQ(http.Get(server.Url(route + std::string("10000")), 10000).size(), 10000u);
        try {
            http.Get(server.Url(route + std::string("10001")), 10000);
            FAIL() << "an answer over the cap was kept";
        } catch (const HttpError &e) {
            EXPECT_STREQ(e.what(), "The answer is larger than 10000 bytes.");
        }
        EXPECT_EQ(http.Get(server.Url("/get")), "ok");  // the client is usable again
    }
    EXPECT_EQ(HttpClient::kMaxImageBytes, 16u * 1024 * 1024);
    EXPECT_EQ(HttpClient::kMaxPageBytes, 64u * 1024 * 1024);
    try {
        // One byte more than the image cap. The message gives this cap in MB, whereas the cap of
        // 10000 above was given in bytes.
        http.Get(server.Url("/chunked/" + std::to_string(HttpClient::kMaxImageBytes + 1)),
                 HttpClient::kMaxImageBytes);
        FAIL() << "an image over 16 MB was kept";
    } catch (const HttpError &e) {
        EXPECT_STREQ(e.what(), "The answer is larger than 16 MB.");
    }
}

TEST_F(HttpClientTest, DiscardedBodiesReturnNothingButStillFailOnErrors) {
    http.GetDiscard(server.Url("/chunked/100000"));
    HttpRequest post = FormPost(server.Url("/post"));
    post.keepBody = false;
    EXPECT_TRUE(http.Send(post).ok);
    EXPECT_THROW(http.GetDiscard(server.Url("/status/500")), HttpError);
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(HttpClientTest, CookiesLastForTheClientsLifeOnly) {
    http.Get(server.Url("/set"));
    http.Get(server.Url("/get"));
    HttpClient fresh;
    fresh.Get(server.Url("/get"));
    const auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 3u);
    // Only the name and value go back to the server, not the Path attribute.
    EXPECT_EQ(reqs[1].Header("Cookie"), "sid=abc123");
    // A second client sends no cookie, so cookies belong to the object and are not shared within
    // the process.
    EXPECT_EQ(reqs[2].Header("Cookie"), "");
}

TEST_F(HttpClientTest, RedirectsUpToFifteen) {
    // "/r/15" takes exactly 15 redirects and is the last to succeed; "/r/16" needs one more.
    EXPECT_EQ(http.Get(server.Url("/r/15")), "end");
    EXPECT_THROW(http.Get(server.Url("/r/16")), HttpError);
}

TEST_F(HttpClientTest, ErrorStatusesAndRefusedConnectionsThrow) {
    for (int status : {403, 404, 500}) {
        try {
            http.Get(server.Url("/status/" + std::to_string(status)));
            FAIL() << status;
        } catch (const HttpError &e) {
            EXPECT_EQ(e.Status(), status);
        }
    }
    // 204 is a success without a body, so it gives an empty string and no error.
    EXPECT_EQ(http.Get(server.Url("/status/204")), "");
    try {
        http.Get("http://127.0.0.1:1/");
        FAIL() << "connection to a closed port succeeded";
    } catch (const HttpError &e) {
        // Status 0 tells a failed connection from an error answer, which carries its HTTP status.
        EXPECT_EQ(e.Status(), 0);
    }
    // A file URL must throw and not return the text of the local file.
    EXPECT_THROW(http.Get("file:///etc/passwd"), HttpError);
}

TEST_F(HttpClientTest, DisconnectFailsTheWaitingRequestAtOnce) {
    int pumps = 0;
    // Get calls the pump while it waits, so the third call disconnects from within the running
    // request.
    http.SetEventPump([&] {
        if (++pumps == 3)
            http.Disconnect();
    });
    EXPECT_THROW(http.Get(server.Url("/slow")), HttpError);
    // The server is still holding its answer back: the failure did not wait for it.
    gate.Open();
    EXPECT_FALSE(http.Busy());
    http.SetEventPump(nullptr);
    EXPECT_EQ(http.Get(server.Url("/get")), "ok");  // the client is usable again
}

TEST_F(HttpClientTest, EventPumpRunsWhileWaitingAndRejectsNestedRequests) {
    int pumps = 0;
    bool nestedFailed = false;
    http.SetEventPump([&] {
        // This Get starts inside the outer one and must be refused. The error is caught here so
        // that it does not travel through the pump into the outer request, which still has to
        // succeed.
        if (++pumps == 2) {
            try {
                http.Get(server.Url("/get"));
            } catch (const HttpError &) {
                nestedFailed = true;
            }
        }
        if (pumps == 5)
            gate.Open();  // the answer comes only after events were processed
    });
    EXPECT_EQ(http.Get(server.Url("/slow")), "late");
    EXPECT_GE(pumps, 5);
    EXPECT_TRUE(nestedFailed);
}

TEST_F(HttpClientTest, ConnectionIsKeptAlive) {
    http.Get(server.Url("/port"));
    http.Get(server.Url("/port"));
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0], ports[1]);
}

TEST(HttpClientTls, VerifiesTheServerAgainstTheCa) {
    TestServer trusted(TestServer::Cert::Trusted);
    trusted.Get("/get", Ok);
    trusted.Start();
    TestServer rogue(TestServer::Cert::Rogue);
    rogue.Get("/get", Ok);
    rogue.Start();

    HttpClient http;
    EXPECT_THROW(http.Get(trusted.Url("/get")), HttpError);  // test CA not trusted yet
    // From here on the test CA is accepted. That the rogue server still fails below shows that
    // certificates are checked and not just waved through.
    http.SetCaFile(TestServer::CaFile());
    EXPECT_EQ(http.Get(trusted.Url("/get")), "ok");
    // The scheme decides TLS in any letter case.
    EXPECT_EQ(http.Get("HTTPS://LOCALHOST:" + std::to_string(trusted.Port()) + "/get"), "ok");
    EXPECT_THROW(http.Get(rogue.Url("/get")), HttpError);
    // A plain request to a TLS port fails instead of silently going unencrypted.
    EXPECT_THROW(http.Get("http://localhost:" + std::to_string(trusted.Port()) + "/get"),
                 HttpError);
    // The two are the https calls that succeeded. The call before the CA was set and the plain
    // request on the TLS port left no request behind.
    EXPECT_EQ(trusted.Requests().size(), 2u);
    EXPECT_TRUE(rogue.Requests().empty());
}

}  // namespace
