// The demo site through the program's own HTTP client: what it accepts, what it refuses
// and with which status, and what it keeps.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QImage>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "demo/demosite.h"
#include "demo/demostate.h"
#include "demo/formdata.h"
#include "engine/formencode.h"
#include "net/httpclient.h"

namespace {

using Lines = std::vector<std::string>;

// A complete listing form, with values that need encoding.
const Lines kListing = {
    "form_id=listing", "title=Bike & \"more\"", "description=Line one\r\nLine two",
    "category=bikes",  "condition=used",        "price=12.50",
    "agree=yes"};

Lines Without(const Lines &lines, const std::string &name) {
    Lines out;
    for (const auto &l : lines) {
        if (l.rfind(name + "=", 0) != 0)
            out.push_back(l);
    }
    return out;
}

Lines With(Lines lines, const std::string &name, const std::string &value) {
    lines = Without(lines, name);
    lines.push_back(name + "=" + value);
    return lines;
}

// A form of "name=value" lines posted as a browser encodes it; the answer's body. A refusal
// throws HttpError, as the client's Get does.
std::string PostForm(HttpClient &http, const std::string &url, const Lines &lines) {
    std::vector<FormEntry> entries;
    for (const std::string &line : lines) {
        const std::size_t eq = line.find('=');
        FormEntry e;
        e.name = line.substr(0, eq);
        e.value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        entries.push_back(std::move(e));
    }
    EncodedBody body = EncodeFormBody(entries, FormEnctype::UrlEncoded, "");
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = url;
    request.body = std::move(body.body);
    request.contentType = std::move(body.contentType);
    const HttpResponse answer = http.Send(std::move(request));
    if (!answer.ok)
        throw HttpError(answer.error, answer.status);
    return answer.body;
}

// The status a request was refused with; 0 when it was not refused.
int RefusedWith(const std::function<void()> &request) {
    try {
        request();
    } catch (const HttpError &e) {
        return e.Status();
    }
    return 0;
}

class DemoSiteTest : public ::testing::Test {
  protected:
    DemoSiteTest() : site(Options()) {}
    static DemoSiteOptions Options() {
        DemoSiteOptions o;
        o.knowsDemoMember = false;
        return o;
    }
    void SetUp() override { site.Start(); }

    void Register(HttpClient &http, const std::string &user, const std::string &password) {
        PostForm(http, site.Url("/register"),
                 {"username=" + user, "password=" + password, "email=" + user + "@example.com"});
    }
    std::string Login(HttpClient &http, const std::string &user, const std::string &password) {
        return PostForm(http, site.Url("/login"), {"username=" + user, "password=" + password});
    }

    DemoSite site;
};

TEST_F(DemoSiteTest, RegistrationThenLoginThenTheMembersFormSucceeds) {
    HttpClient http;
    Register(http, "ann", "s3cret pass");
    // The login answers with a redirect to the members' page, which needs its cookie.
    const std::string members = Login(http, "ann", "s3cret pass");
    EXPECT_NE(members.find("Logged in as ann"), std::string::npos);
    EXPECT_NE(members.find("action=\"/members/post\""), std::string::npos);
    EXPECT_NE(PostForm(http, site.Url("/members/post"), kListing).find("is online"),
              std::string::npos);

    const auto received = site.Received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2].form, "register");
    EXPECT_EQ(received[1].form, "login");
    const DemoSubmission &listing = received[0];
    EXPECT_EQ(listing.form, "listing");
    EXPECT_TRUE(listing.accepted);
    EXPECT_EQ(listing.status, 200);
    const FormFields expected = {{"form_id", "listing"},
                                 {"title", "Bike & \"more\""},
                                 {"description", "Line one\r\nLine two"},
                                 {"category", "bikes"},
                                 {"condition", "used"},
                                 {"price", "12.50"},
                                 {"agree", "yes"}};
    EXPECT_EQ(listing.fields, expected);
    // Passwords are checked, never kept.
    for (const auto *s : {&received[1], &received[2]}) {
        const std::string *pw = s->Field("password");
        ASSERT_NE(pw, nullptr) << s->form;
        EXPECT_EQ(*pw, "(not kept)") << s->form;
    }
}

TEST_F(DemoSiteTest, RefusedSubmissionsAnswerWithAnErrorStatus) {
    {
        HttpClient owner;
        Register(owner, "ann", "s3cret");
    }
    struct Case {
        const char *what;
        bool loggedIn;
        std::function<void(HttpClient &)> send;
        int status;
    };
    const std::vector<Case> cases = {
        {"listing without login", false,
         [&](HttpClient &h) { PostForm(h, site.Url("/members/post"), kListing); }, 403},
        {"listing without a title", true,
         [&](HttpClient &h) { PostForm(h, site.Url("/members/post"), Without(kListing, "title")); },
         400},
        {"listing with the hidden field changed", true,
         [&](HttpClient &h) {
             PostForm(h, site.Url("/members/post"), With(kListing, "form_id", "other"));
         },
         400},
        {"listing with an unknown category", true,
         [&](HttpClient &h) {
             PostForm(h, site.Url("/members/post"), With(kListing, "category", "cars"));
         },
         400},
        {"listing with the terms not accepted", true,
         [&](HttpClient &h) { PostForm(h, site.Url("/members/post"), Without(kListing, "agree")); },
         400},
        {"login with a wrong password", false, [&](HttpClient &h) { Login(h, "ann", "guess"); },
         403},
        {"registration of a taken name", false, [&](HttpClient &h) { Register(h, "ann", "other"); },
         409},
        {"registration without an e-mail address", false,
         [&](HttpClient &h) {
             PostForm(h, site.Url("/register"), {"username=bob", "password=x", "email=bob"});
         },
         400},
        {"contact with the wrong image characters", false,
         [&](HttpClient &h) {
             h.Get(site.Url("/contact"));
             h.Get(site.Url("/captcha.png"));
             const std::string wrong = site.LastImageText() == "AAAAA" ? "BBBBB" : "AAAAA";
             PostForm(h, site.Url("/contact"),
                      {"name=Ann", "email=ann@example.com", "message=Hi", "code=" + wrong});
         },
         403},
        {"contact without loading the image", false,
         [&](HttpClient &h) {
             PostForm(h, site.Url("/contact"),
                      {"name=Ann", "email=ann@example.com", "message=Hi", "code=ABCDE"});
         },
         403},
        {"search without words", false,
         [&](HttpClient &h) { h.Get(site.Url("/search/results?q=&scope=all")); }, 400},
        {"feedback with a rating of 6", false,
         [&](HttpClient &h) {
             PostForm(h, site.Url("/feedback"), {"rating=6", "comment=Fine"});
         },
         400},
    };
    for (const Case &c : cases) {
        HttpClient http;
        if (c.loggedIn)
            Login(http, "ann", "s3cret");
        EXPECT_EQ(RefusedWith([&] { c.send(http); }), c.status) << c.what;
        const auto received = site.Received();
        ASSERT_FALSE(received.empty()) << c.what;
        EXPECT_FALSE(received[0].accepted) << c.what;
        EXPECT_EQ(received[0].status, c.status) << c.what;
    }
}

TEST_F(DemoSiteTest, ImageCharactersAreCheckedOnceAndTheHookIsOffByDefault) {
    HttpClient http;
    http.Get(site.Url("/contact"));
    const std::string png = http.Get(site.Url("/captcha.png"));
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 4), "\x89PNG");
    QImage image;
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar *>(png.data()),
                                   static_cast<int>(png.size())));
    EXPECT_LE(image.width(), 210);  // the program's picture area
    EXPECT_LE(image.height(), 75);

    const std::string drawn = site.LastImageText();
    ASSERT_EQ(drawn.size(), 5u);
    std::string typed = " ";
    for (char c : drawn)
        typed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Lines contact = {"name=Ann", "email=ann@example.com", "message=Hi", "code=" + typed};
    EXPECT_NE(PostForm(http, site.Url("/contact"), contact).find("was sent"), std::string::npos);
    // The same characters a second time: the image was used up.
    EXPECT_EQ(RefusedWith([&] { PostForm(http, site.Url("/contact"), contact); }), 403);

    EXPECT_EQ(RefusedWith([&] { http.Get(site.Url("/test/image-text")); }), 404);
}

TEST(DemoSiteHook, TellsTheCharactersOfTheImageDrawnLastOnlyWhenAsked) {
    DemoSiteOptions options;
    options.testHook = true;
    DemoSite site(options);
    site.Start();
    HttpClient http;
    EXPECT_EQ(RefusedWith([&] { http.Get(site.Url("/test/image-text")); }), 404);  // none yet
    http.Get(site.Url("/captcha.png"));
    const std::string first = http.Get(site.Url("/test/image-text"));
    EXPECT_EQ(first, site.LastImageText());
    http.Get(site.Url("/captcha.png"));
    EXPECT_EQ(http.Get(site.Url("/test/image-text")), site.LastImageText());
    EXPECT_EQ(first.size(), 5u);
}

TEST_F(DemoSiteTest, AStaleTokenGetsAnErrorPageWithStatus200) {
    HttpClient http;
    const Lines offer = {"title=Lamp", "price=25", "email=ann@example.com"};
    std::vector<std::string> stale = offer;
    stale.push_back("token=5f0c2a9e81d34b67a0e9c3d2b1f47a86");
    const std::string refused = PostForm(http, site.Url("/offer"), stale);
    EXPECT_NE(refused.find("Security token did not match"), std::string::npos);
    ASSERT_FALSE(site.Received().empty());
    EXPECT_FALSE(site.Received()[0].accepted);
    EXPECT_EQ(site.Received()[0].status, 200);

    // The token from the live page, in the same session, is accepted.
    const std::string page = http.Get(site.Url("/offer"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page, m, std::regex("name=\"token\" value=\"([0-9a-f]+)\"")));
    std::vector<std::string> live = offer;
    live.push_back("token=" + m[1].str());
    EXPECT_NE(PostForm(http, site.Url("/offer"), live).find("offer was sent"), std::string::npos);
    EXPECT_TRUE(site.Received()[0].accepted);

    // Another session's token is stale in this one.
    HttpClient other;
    EXPECT_NE(PostForm(other, site.Url("/offer"), live).find("did not match"), std::string::npos);
}

TEST_F(DemoSiteTest, FrontPageListsWhatItReceivedNewestFirstAsText) {
    HttpClient http;
    PostForm(http, site.Url("/newsletter"), {"email=<b>bold</b>@example.com"});
    PostForm(http, site.Url("/feedback"), {"rating=4", "comment=Second\r\nline"});
    const std::string front = http.Get(site.Url("/"));
    const std::size_t feedback = front.find("Second<br>line");
    const std::size_t newsletter = front.find("&lt;b&gt;bold&lt;/b&gt;@example.com");
    ASSERT_NE(feedback, std::string::npos);
    ASSERT_NE(newsletter, std::string::npos);
    EXPECT_LT(feedback, newsletter);
    EXPECT_EQ(front.find("<b>bold"), std::string::npos);
}

TEST(DemoSiteStart, ABusyPortIsRefusedWithAClearError) {
    DemoSite first;
    first.Start();
    DemoSite second;
    try {
        second.Start(first.Port());
        FAIL() << "a second site started on a busy port";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find(std::to_string(first.Port())), std::string::npos);
    }
}

// A connection that sends bytes exactly as given, for requests no client library would send.
class RawConnection {
  public:
    explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A site that does not answer fails the test instead of hanging it.
        timeval limit{60, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        if (connect(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0)
            ADD_FAILURE() << "cannot connect";
    }
    ~RawConnection() { close(fd_); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    void Send(const std::string &bytes) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;  // the site closed early; the answer tells why
            sent += static_cast<std::size_t>(n);
        }
    }
    // The head of the next answer (status line and headers); empty when none came.
    std::string AnswerHead() {
        std::string data;
        char buf[4096];
        while (data.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(fd_, buf, sizeof(buf), 0);
            if (n <= 0)
                return {};
            data.append(buf, static_cast<std::size_t>(n));
        }
        return data.substr(0, data.find("\r\n\r\n") + 2);
    }

  private:
    int fd_;
};

int StatusOf(const std::string &head) {
    return head.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(head.c_str() + 9) : 0;
}

std::string HeaderOf(const std::string &head, const std::string &name) {
    const std::size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return "(none)";
    const std::size_t start = at + name.size() + 4;
    return head.substr(start, head.find("\r\n", start) - start);
}

// Sends one request on a new connection and returns the head of the answer.
std::string Exchange(int port, const std::string &request) {
    RawConnection c(port);
    c.Send(request);
    return c.AnswerHead();
}

std::string HostLine(const DemoSite &site) {
    return "Host: 127.0.0.1:" + std::to_string(site.Port()) + "\r\n";
}

std::string PostOf(const DemoSite &site, const std::string &body) {
    return "POST /newsletter HTTP/1.1\r\n" + HostLine(site) +
           "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

std::string Fields(std::size_t count) {
    std::string body = "email=ann@example.com";
    for (std::size_t i = 1; i < count; ++i)
        body += "&f=" + std::to_string(i);
    return body;
}

TEST(DemoSiteLimits, BodiesAndFieldsAreCappedAndTheSiteGoesOn) {
    DemoSite site;
    site.Start();
    const std::size_t cap = DemoSite::kMaxBodyBytes;
    const std::string padded = "email=ann@example.com&pad=";
    struct Case {
        const char *what;
        std::string request;
        int status;
    };
    const std::vector<Case> cases = {
        {"a body at the cap", PostOf(site, padded + std::string(cap - padded.size(), 'x')), 200},
        {"a byte above the cap", PostOf(site, padded + std::string(cap + 1 - padded.size(), 'x')),
         413},
        {"fields at the cap", PostOf(site, Fields(DemoSite::kMaxFormFields)), 200},
        {"a field above the cap", PostOf(site, Fields(DemoSite::kMaxFormFields + 1)), 413},
        {"a search with a field above the cap",
         "GET /search/results?q=a&" + Fields(DemoSite::kMaxFormFields) + " HTTP/1.1\r\n" +
             HostLine(site) + "\r\n",
         413},
        {"a body without its length",
         "POST /newsletter HTTP/1.1\r\n" + HostLine(site) + "\r\nemail=ann@example.com", 411},
        {"a body in chunks",
         "POST /newsletter HTTP/1.1\r\n" + HostLine(site) +
             "Transfer-Encoding: chunked\r\n\r\n15\r\nemail=ann@example.com\r\n0\r\n\r\n",
         411},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StatusOf(Exchange(site.Port(), c.request)), c.status) << c.what;
    HttpClient http;
    EXPECT_NE(PostForm(http, site.Url("/newsletter"), {"email=bob@example.com"}).find("newsletter"),
              std::string::npos);
}

TEST(DemoSiteLimits, OnlyRequestsForTheSiteItselfAreAnswered) {
    DemoSite site;
    site.Start();
    const std::string port = std::to_string(site.Port());
    const std::pair<std::string, int> cases[] = {
        {"Host: 127.0.0.1:" + port + "\r\n", 200},
        {"Host: localhost:" + port + "\r\n", 200},
        {"Host: LocalHost:" + port + "\r\n", 200},
        {"Host: rebound.example:" + port + "\r\n", 421},
        {"Host: 127.0.0.1\r\n", 421},
        {"Host: 127.0.0.1:1" + port + "\r\n", 421},
        {"Host: 127.0.0.2:" + port + "\r\n", 421},
        {"", 400},
        {"Host: 127.0.0.1:" + port + "\r\nHost: rebound.example\r\n", 400},
    };
    for (const auto &[host, status] : cases)
        EXPECT_EQ(StatusOf(Exchange(site.Port(), "GET / HTTP/1.1\r\n" + host + "\r\n")), status)
            << host;
}

TEST(DemoSiteLimits, UnservedMethodsAreAnswered405WithTheServedOnes) {
    DemoSite site;
    site.Start();
    const std::tuple<std::string, int, std::string> cases[] = {
        {"PUT /", 405, "GET, HEAD"},      {"DELETE /register", 405, "GET, HEAD, POST"},
        {"GET /newsletter", 405, "POST"}, {"OPTIONS /nowhere", 405, "GET, HEAD, POST"},
        {"HEAD /", 200, "(none)"},
    };
    for (const auto &[line, status, allow] : cases) {
        const std::string head = Exchange(
            site.Port(), line + " HTTP/1.1\r\n" + HostLine(site) + "Content-Length: 0\r\n\r\n");
        EXPECT_EQ(StatusOf(head), status) << line;
        EXPECT_EQ(HeaderOf(head, "Allow"), allow) << line;
    }
}

// Clients that send half a request and wait hold a worker each; the site still answers
// another client at once, while they are waiting: each of them is answered after it.
TEST(DemoSiteLimits, SlowClientsDoNotBlockAnother) {
    DemoSiteOptions options;
    options.readTimeout = std::chrono::seconds(20);
    DemoSite site(options);
    site.Start();
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 16; ++i) {
        slow.push_back(std::make_unique<RawConnection>(site.Port()));
        slow.back()->Send("GET / HTTP/1.1\r\n" + HostLine(site));
    }
    HttpClient http;
    EXPECT_NE(http.Get(site.Url("/")).find("demo site"), std::string::npos);
    // Had the site waited for them to time out, they would be gone now.
    for (auto &c : slow) {
        c->Send("\r\n");
        EXPECT_EQ(StatusOf(c->AnswerHead()), 200);
    }
}

TEST(DemoSiteLimits, AFloodOfNewSessionsEndsNoLoginAndKeptDataStaysBounded) {
    DemoState state;
    const std::string login = state.Login(state.Session(""), "ann");
    for (std::size_t i = 0; i < 2 * DemoState::kMaxSessions; ++i)
        state.Session("");
    EXPECT_EQ(state.User(login), "ann");

    std::string last;
    for (int i = 0; i < 40; ++i) {
        DemoSubmission s;
        s.outcome = std::to_string(i);
        s.fields = {{"big", std::string(DemoState::kMaxRecordBytes / 8, 'x')}};
        state.Record(std::move(s));
    }
    std::size_t kept = 0;
    for (const DemoSubmission &s : state.Received())
        kept += s.fields[0].second.size();
    EXPECT_LE(kept, DemoState::kMaxRecordBytes);
    ASSERT_FALSE(state.Received().empty());
    EXPECT_EQ(state.Received()[0].outcome, "39");

    for (std::size_t i = 0; i < DemoState::kMaxMembers; ++i)
        ASSERT_EQ(state.Register("m" + std::to_string(i), "pw", "m@example.com"),
                  DemoState::Registration::Added);
    EXPECT_EQ(state.Register("one more", "pw", "m@example.com"), DemoState::Registration::Full);
}

TEST(FormEncoding, DecodesAsBrowsersAndTheProgramSend) {
    const std::vector<std::pair<std::string, FormFields>> cases = {
        {"a=1&b=x+y%26z&", {{"a", "1"}, {"b", "x y&z"}}},
        {"t=%0D%0A%e2%80%93", {{"t", "\r\n\xE2\x80\x93"}}},
        {"flag&n=", {{"flag", ""}, {"n", ""}}},
        {"bad=%zz%4", {{"bad", "%zz%4"}}},
        {"r=1&r=2", {{"r", "1"}, {"r", "2"}}},
        {"", {}},
    };
    for (const auto &[text, fields] : cases)
        EXPECT_EQ(ParseFormEncoded(text), fields) << text;
}

}  // namespace
