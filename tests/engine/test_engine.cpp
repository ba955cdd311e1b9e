#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/udm.h"
#include "app/upublic.h"
#include "engine/siteurls.h"
#include "extract/formscan.h"
#include "records/outcomeclasses.h"
#include "store/connection.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/dbfixture.h"
#include "tests/support/gate.h"
#include "tests/support/testserver.h"

using namespace enginefixture;

namespace {

// The method numbers as AddUrl stores them. Zero is none of these: one failing case below uses it
// for a form whose method is not known yet.
constexpr int kGet = 1, kPost = 2, kClick = 3;
// Flag bits above the kind number, which sits in the low bits: kPre | 2 is kind 2 with a value
// taken from the product, and kOnImage | 8 is kind 8 with a value typed by the user from an image.
constexpr int kPre = 32, kOnImage = 64;
constexpr long long kProduct = 7;
// 256 shifted left by 20 is 268435456 bytes, four times the memory growth that the test of huge
// answers allows.
constexpr std::size_t kHuge = std::size_t{256} << 20;

void Ok(const httplib::Request &, httplib::Response &res) {
    res.set_content("ok", "text/html");
}

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Get("/login", [](const httplib::Request &, httplib::Response &res) {
            res.set_header("Set-Cookie", "sid=s1; Path=/");
            res.set_content("welcome", "text/html");
        });
        server.Get("/fail", [](const httplib::Request &, httplib::Response &res) {
            res.status = 500;
            res.set_content("broken", "text/html");
        });
        server.Get("/slow", [this](const httplib::Request &, httplib::Response &res) {
            slowStarted = true;
            gate.Wait();
            res.set_content("late", "text/html");
        });
        // 256 MB of page, made as it is sent.
        server.Get("/huge", [](const httplib::Request &, httplib::Response &res) {
            res.set_content_provider(
                kHuge, "text/html", [](std::size_t, std::size_t length, httplib::DataSink &sink) {
                    static const std::string block(64 * 1024, 'z');
                    return sink.write(block.data(), std::min(length, block.size()));
                });
        });
        server.Post("/refused", [](const httplib::Request &, httplib::Response &res) {
            res.status = 400;
            res.set_content("<html><title>Unknown category</title><p>Pick one.</p></html>",
                            "text/html");
        });
        // An error page that repeats what it was sent, as some do.
        server.Post("/echo", [](const httplib::Request &req, httplib::Response &res) {
            res.status = 403;
            res.set_content("<title>Wrong password " + req.get_param_value("pw") + " for " +
                                req.get_param_value("code") + "</title>",
                            "text/html");
        });
        // The same answer, short or padded past what is read on the network thread.
        server.Post("/moderated", [](const httplib::Request &req, httplib::Response &res) {
            const std::size_t pad = req.get_param_value("pad") == "long" ? 40 * 1024 : 0;
            res.set_content("<p>" + std::string(pad, ' ') + "Your ad is awaiting approval.</p>",
                            "text/html");
        });
        server.Get(R"(/.*)", Ok);
        server.Post(R"(/.*)", Ok);
        server.Start();
        wid = AddSite();
    }
    void TearDown() override {
        gate.Open();
        dm->http.SetEventPump(nullptr);
    }

    // "METHOD target" of every request the server received, in order.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto &r : server.Requests())
            out.push_back(r.method + " " + r.target);
        return out;
    }

    Gate gate;
    // Atomic because a handler on the server's side writes it while the test reads it from the
    // client's event pump.
    std::atomic<bool> slowStarted{false};
    TestServer server;
    std::optional<TestServer> tls;  // for the tests that need one
    // After the servers, so the client closes its kept-alive connections before it stops.
    TestDatabase db;
    long long wid = 0;
};

// A missing address gives 3 for FormSubmit but 1 for UserLogin, and an unknown website with
// RegUser gives 1 too. The request list is checked before the last run, so it proves that the
// first three runs sent nothing.
TEST_F(EngineTest, ResultCodesWithoutUrlsOfTheType) {
    // The website only has a registration URL.
    AddUrl(wid, RegUser, kGet, server.Url("/reg"), server.Url("/reg"), 0);
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, FormSubmit), 3);
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, UserLogin), 1);
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid + 1, RegUser), 1);  // no such website
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, RegUser), 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{"GET /reg?"});
}

// What the website did is read from its answer, short or long; a command of one website
// logs nothing, not even a use of its host.
TEST_F(EngineTest, AnswersAreClassedShortOrLongAndNothingIsLogged) {
    for (const char *pad : {"short", "long"}) {
        SCOPED_TRACE(pad);
        const long long site = AddSite();
        const long long url =
            AddUrl(site, FormSubmit, kPost, server.Url("/form"), server.Url("/moderated"), 0);
        AddElement(url, "pad", pad);
        SiteOutcome out;
        EXPECT_EQ(RunSiteUrls(nullptr, kProduct, site, FormSubmit, &out), 1) << out.reason;
        EXPECT_EQ(ClassName(out.cls), ClassName(OutcomeClass::Awaiting));
    }
    dm->qryM.Open("select (select count(*) from hostuse) + (select count(*) from logs)");
    EXPECT_EQ(dm->qryM.Int(0), 0);
    dm->qryM.Close();
}

TEST_F(EngineTest, FailingUrlEndsTheWebsite) {
    TestServer gone;
    gone.Start();
    const std::string refused = gone.Url("/gone");
    gone.Stop();
    TestServer rogue(TestServer::Cert::Rogue);
    rogue.Get("/x", Ok);
    rogue.Start();
    dm->http.SetCaFile(TestServer::CaFile());

    struct Case {
        const char *name;
        int met;
        std::string act;
        bool disconnect;
        std::string reason;  // how the reason starts
    };
    const std::vector<Case> cases = {
        {"status 500", kGet, server.Url("/fail"), false,
         "GET " + server.Url("/fail") + ": HTTP status 500"},
        {"refused connection", kPost, refused, false, "POST " + refused + ": "},
        {"certificate not trusted", kGet, rogue.Url("/x"), false, "GET " + rogue.Url("/x") + ": "},
        {"method not known yet", 0, server.Url("/never"), false,
         server.Url("/page") + ": the form has no method yet"},
        {"connection closed by the user", kGet, server.Url("/slow"), true,
         "GET " + server.Url("/slow") + ": Connection closed by the user."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const long long site = AddSite();
        AddUrl(site, FormSubmit, kGet, server.Url("/before"), server.Url("/before"), 0);
        const long long bad = AddUrl(site, FormSubmit, c.met, server.Url("/page"), c.act, 1);
        AddElement(bad, "a", "1");
        AddUrl(site, FormSubmit, kGet, server.Url("/after"), server.Url("/after"), 2);
        // Closing the window that waits: the shared client's Disconnect().
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [this, &c, &poll] {
            if (c.disconnect && slowStarted) {
                poll.stop();
                dm->http.Disconnect();
            }
        });
        poll.start(1);
        server.ClearRequests();

        SiteOutcome out;
        EXPECT_EQ(RunSiteUrls(nullptr, kProduct, site, FormSubmit, &out), 2);
        EXPECT_EQ(out.reason.rfind(c.reason, 0), 0u) << out.reason;
        if (c.reason.back() == ' ') {
            EXPECT_GT(out.reason.size(), c.reason.size() + 5);  // the transport's own words
        }
        std::vector<std::string> expected = {"GET /before?"};
        if (c.act == server.Url("/fail"))
            expected.push_back("GET /fail?a=1");
        if (c.disconnect)
            expected.push_back("GET /slow?a=1");
        EXPECT_EQ(Lines(), expected);
    }
    EXPECT_TRUE(rogue.Requests().empty());
}

// Stores the same elements for a GET and a POST, so one expected string has to appear as the query
// of the first and as the body of the second.
TEST_F(EngineTest, ElementValuesOnTheWire) {
    const long long uGet = AddUrl(wid, FormSubmit, kGet, server.Url("/page"), server.Url("/g"), 0);
    const long long uPost =
        AddUrl(wid, FormSubmit, kPost, server.Url("/page"), server.Url("/p"), 1);
    struct Element {
        std::string nam, val;
        int flg;
        long long iid;
    };
    // With kPre the product's value for the bound attribute replaces the stored one: "pre" sends
    // "P v" and not "stored". Values are encoded byte by byte, so the lone byte FF goes out as %FF
    // although it is not valid UTF-8. Elements of the same name are both sent, in their order.
    const std::vector<Element> elements = {
        {"q", "a b", 0, 0},
        {"amp", "x&y=z", 0, 0},
        {"quote", "it's \"q\"", 0, 0},
        {"raw", "\xC3\xA9\xFF", 0, 0},
        {"empty", "", 0, 0},
        {"dup", "1", 0, 0},
        {"dup", "2", 0, 0},
        {"pre", "stored", kPre, 11},
        {"nopre", "", kPre, 12},
        {"crlf", "", kPre | 2, 13},
        {"kind", "k", 4, 14},  // kind bits and a bound attribute without bit 6: stored value
        // Names are encoded like values; letters, digits and "_" stay as they are.
        {"a b", "1", 0, 0},
        {"x&y", "2", 0, 0},
        {"n\xE9", "3", 0, 0},
        {"user_name", "u", 0, 0},
    };
    for (long long uid : {uGet, uPost}) {
        for (const auto &e : elements)
            AddElement(uid, e.nam, e.val, e.flg, e.iid);
    }
    SetValue(kProduct, 11, "P v");
    SetValue(kProduct, 13, "line1\r\nline2");
    SetValue(kProduct, 14, "not used");
    // Attribute 12 has a value for product 8 alone, so the run for product 7 must send "nopre"
    // empty.
    SetValue(kProduct + 1, 12, "other product");
    // A fetch before may have left another content type on the shared client.
    dm->http.SetContentType("image/*");

    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, FormSubmit), 1);
    const std::string pairs =
        "q=a+b&amp=x%26y%3Dz&quote=it%27s+%22q%22&raw=%C3%A9%FF&empty=&dup=1&dup=2&pre=P+v"
        "&nopre=&crlf=line1%0D%0Aline2&kind=k&a+b=1&x%26y=2&n%E9=3&user_name=u";
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/g?" + pairs);
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[1].method, "POST");
    // The POST's address gets no "?", as its pairs travel in the body.
    EXPECT_EQ(requests[1].target, "/p");
    // As a browser sends it: no "&" after the last pair.
    EXPECT_EQ(requests[1].body, pairs);
    EXPECT_EQ(requests[1].Header("Content-Type"), "application/x-www-form-urlencoded");
}

// A GET action gets "?" even without elements, unless it already holds a query: "/g?x=1" with a="b
// c" becomes "/g?x=1&a=b+c". A POST keeps the query of its action and sends the elements in the
// body. A click fetches the page address and leaves both the action and the elements aside.
TEST_F(EngineTest, AddressByMethod) {
    struct Case {
        const char *name;
        int met;
        std::string act;
        std::vector<std::pair<std::string, std::string>> elements;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"GET without elements", kGet, "/g", {}, "GET /g?"},
        {"GET onto a query", kGet, "/g?x=1", {{"a", "b c"}}, "GET /g?x=1&a=b+c"},
        {"GET onto a query, no elements", kGet, "/g?x=1", {}, "GET /g?x=1"},
        {"POST onto a query", kPost, "/p?x=1", {{"a", "b"}}, "POST /p?x=1"},
        {"Click Link", kClick, "/never", {{"a", "b"}}, "GET /link"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const long long site = AddSite();
        const long long uid =
            AddUrl(site, UserLogin, c.met, server.Url("/link"), server.Url(c.act), 0);
        for (const auto &[nam, val] : c.elements)
            AddElement(uid, nam, val);
        server.ClearRequests();
        EXPECT_EQ(RunSiteUrls(nullptr, kProduct, site, UserLogin), 1);
        EXPECT_EQ(Lines(), std::vector<std::string>{c.expected});
        if (c.met == kClick) {
            EXPECT_EQ(server.Requests()[0].body, "");
        }
    }
}

// Peak resident memory of this process in kB, counted afresh from now on.
long long PeakKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The line looks like "VmHWM:   1234 kB". Cutting its first six characters leaves the
        // number, and stoll skips the blanks before it and stops at the unit.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    // Reached when the file or the line is missing. The test asserts a positive value first, so it
    // ends there instead of comparing with -1.
    return -1;
}

// On Linux, writing 5 to clear_refs sets the peak back to the present use. The stream is a
// temporary, so it is closed and its text written out before the peak is read.
long long ResetPeakKb() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return PeakKb();
}

// Sends the huge page once as a form's answer and once as a followed link, since both ways must
// drop the data while it arrives. The server runs in the same process, so its memory counts too,
// which is why "/huge" builds its page in blocks.
TEST_F(EngineTest, HugeAnswersAreThrownAwayAsTheyArrive) {
    AddUrl(wid, FormSubmit, kGet, "", server.Url("/huge"), 0);
    AddUrl(wid, FormSubmit, kClick, server.Url("/huge"), "", 1);
    const long long before = ResetPeakKb();
    ASSERT_GT(before, 0);
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, FormSubmit), 1);
    // Two answers of 256 MB each went through; the process grew by far less than one.
    EXPECT_LT(PeakKb() - before, 64 * 1024);
}

// One run mixes two TLS addresses with a plain one, so the choice has to be made for each address.
// The upper-case address is put together by hand because Url() gives the scheme in the server's
// own spelling.
TEST_F(EngineTest, TlsFollowsTheSchemeInAnyCase) {
    tls.emplace(TestServer::Cert::Trusted);
    tls->Get(R"(/.*)", Ok);
    tls->Start();
    dm->http.SetCaFile(TestServer::CaFile());
    const std::string port = std::to_string(tls->Port());
    AddUrl(wid, FormSubmit, kGet, "", tls->Url("/lower"), 0);
    AddUrl(wid, FormSubmit, kGet, "", "HTTPS://localhost:" + port + "/upper", 1);
    AddUrl(wid, FormSubmit, kGet, "", server.Url("/plain"), 2);
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, FormSubmit), 1);
    ASSERT_EQ(tls->Requests().size(), 2u);
    EXPECT_EQ(tls->Requests()[1].target, "/upper?");
    EXPECT_EQ(Lines(), std::vector<std::string>{"GET /plain?"});
}

// Login and submits are three separate runs, so the cookie has to survive the end of a run. The
// first request carries none, which shows that "sid=s1" comes from the login's answer.
TEST_F(EngineTest, LoginCookiesCarryToSubmitAndLaterRuns) {
    AddUrl(wid, UserLogin, kGet, server.Url("/login"), server.Url("/login"), 0);
    AddUrl(wid, FormSubmit, kPost, server.Url("/form"), server.Url("/submit"), 0);
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, UserLogin), 1);
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, FormSubmit), 1);
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, FormSubmit), 1);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Header("Cookie"), "");
    EXPECT_EQ(requests[1].Header("Cookie"), "sid=s1");
    EXPECT_EQ(requests[2].Header("Cookie"), "sid=s1");
}

TEST_F(EngineTest, ImageElementsAskThePrompt) {
    const std::string page = server.Url("/form");
    AddUrl(wid, FormSubmit, kGet, page, server.Url("/first"), 0);
    const long long uid = AddUrl(wid, FormSubmit, kPost, page, server.Url("/submit"), 1);
    AddElement(uid, "user", "u");
    AddElement(uid, "code", server.Url("/img1.png"), kOnImage | 8);
    AddElement(uid, "code2", "", kOnImage | kPre, 21);
    SetValue(kProduct, 21, server.Url("/img2.gif"));

    struct Case {
        const char *name;
        bool installed;
        std::vector<std::optional<std::string>> answers;
        int result;
        size_t prompts;
        std::vector<std::string> requests;
    };
    const std::vector<Case> cases = {
        {"typed", true, {" ab c ", "xy"}, 1, 2, {"GET /first?", "POST /submit"}},
        {"first cancelled", true, {std::nullopt}, 2, 1, {"GET /first?"}},
        {"second cancelled", true, {"ab", std::nullopt}, 2, 2, {"GET /first?"}},
        {"no prompt installed", false, {}, 2, 0, {"GET /first?"}},
    };
    int ownerStandIn = 0;
    QWidget *owner = reinterpret_cast<QWidget *>(&ownerStandIn);  // only passed on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> asked;
        size_t next = 0;
        dm->imgValPrompt = nullptr;
        if (c.installed) {
            dm->imgValPrompt = [&](QWidget *o, HttpClient &, const std::string &logUrl,
                                   const std::string &imgUrl) {
                EXPECT_EQ(o, owner);
                asked.emplace_back(logUrl, imgUrl);
                return c.answers.at(next++);
            };
        }
        server.ClearRequests();

        SiteOutcome out;
        EXPECT_EQ(RunSiteUrls(owner, kProduct, wid, FormSubmit, &out), c.result);
        EXPECT_EQ(out.reason, c.result == 1 ? ""
                                            : "POST " + server.Url("/submit") +
                                                  ": the characters of the validation image "
                                                  "were not entered");
        // Nothing stays open that would lock other writers of the file out.
        Connection other;
        other.Open(db.Path());
        EXPECT_NO_THROW(other.ExecScript("insert into logs (pid,wid) values (1,1)"));
        const std::vector<std::pair<std::string, std::string>> allAsked = {
            {page, server.Url("/img1.png")}, {page, server.Url("/img2.gif")}};
        EXPECT_EQ(asked, std::vector(allAsked.begin(), allAsked.begin() + c.prompts));
        EXPECT_EQ(Lines(), c.requests);
        if (c.result == 1) {
            EXPECT_EQ(server.Requests().back().body, "user=u&code=+ab+c+&code2=xy");
        }
    }
}

// A refusal names what the website's answer page says, and the address without its query.
TEST_F(EngineTest, AnErrorStatusNamesTheAnswerPagesTitle) {
    AddUrl(wid, FormSubmit, kPost, server.Url("/page"), server.Url("/refused?token=secret"), 0);
    SiteOutcome out;
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, FormSubmit, &out), 2);
    EXPECT_EQ(out.reason, "POST " + server.Url("/refused") + ": HTTP status 400: Unknown category");
    EXPECT_EQ(out.address, server.Url("/refused"));
}

// Many servers' forgery checks read where a form came from: every request of a form names its
// page, and a POST its page's origin, as a browser sends them.
TEST_F(EngineTest, FormsSayWhereTheyCameFrom) {
    // The "#top" part must not show up in the Referer, because browsers leave the fragment out.
    const std::string page = server.Url("/forms/page.html#top");
    AddUrl(wid, FormSubmit, kGet, page, server.Url("/g"), 0);
    AddUrl(wid, FormSubmit, kPost, page, server.Url("/p"), 1);
    AddUrl(wid, FormSubmit, kClick, server.Url("/link"), "", 2);
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, FormSubmit), 1);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::string origin = server.Url("");
    EXPECT_EQ(requests[0].Header("Referer"), server.Url("/forms/page.html"));
    // Header() gives an empty string here, as the GET carries no origin.
    EXPECT_EQ(requests[0].Header("Origin"), "");
    EXPECT_EQ(requests[1].Header("Referer"), server.Url("/forms/page.html"));
    EXPECT_EQ(requests[1].Header("Origin"), origin);
    // The POST just before this request sent both headers through the same client, so this also
    // shows that they do not linger.
    EXPECT_EQ(requests[2].Header("Referer"), "");  // a link followed is no form's request
}

// A file to upload that is not there fails the website before anything is sent, naming it.
TEST_F(EngineTest, AMissingUploadFailsBeforeAnythingIsSent) {
    const long long login = AddUrl(wid, FormSubmit, kGet, server.Url("/page"), server.Url("/g"), 0);
    AddElement(login, "q", "1");
    const long long post = AddUrl(wid, FormSubmit, kPost, server.Url("/page"), server.Url("/p"), 1);
    AddElement(post, "photo", "/nonexistent/folder/photo.jpg", 12);  // kind 12: a file
    SiteOutcome out;
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, FormSubmit, &out), 2);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_NE(out.reason.find("the file to upload photo.jpg could not be read"), std::string::npos)
        << out.reason;
    EXPECT_EQ(out.reason.find("/nonexistent/folder"), std::string::npos) << out.reason;
}

// A reason never quotes a password, whatever the website's answer echoes: neither a password
// field's value nor a value bound to a password attribute (here in a plain text field).
TEST_F(EngineTest, NoReasonQuotesAPassword) {
    const long long post =
        AddUrl(wid, FormSubmit, kPost, server.Url("/page"), server.Url("/echo"), 1);
    AddElement(post, "pw", "hunter22", KindPassword);
    AddElement(post, "code", "", 32 | KindText, 77);  // bound to attribute 77
    dm->qryM.Exec("update itms set inam='Kennwort' where iid=77");
    SetValue(kProduct, 77, "s3cret-too");
    SiteOutcome out;
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, FormSubmit, &out), 2);
    EXPECT_NE(out.reason.find("Wrong password ******** for ********"), std::string::npos)
        << out.reason;
    EXPECT_EQ(out.reason.find("hunter22"), std::string::npos);
    EXPECT_EQ(out.reason.find("s3cret-too"), std::string::npos);
}

}  // namespace
