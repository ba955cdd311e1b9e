// The demo site through the program's own HTTP client: what it accepts, what it refuses
// and with which status, and what it keeps.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/httpclient.h"
#include "demo/demosite.h"
#include "demo/formdata.h"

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
        http.PostKeep(site.Url("/register"), {"username=" + user, "password=" + password,
                                              "email=" + user + "@example.com"});
    }
    std::string Login(HttpClient &http, const std::string &user, const std::string &password) {
        return http.PostKeep(site.Url("/login"), {"username=" + user, "password=" + password});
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
    EXPECT_NE(http.PostKeep(site.Url("/members/post"), kListing).find("is online"),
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
         [&](HttpClient &h) { h.PostKeep(site.Url("/members/post"), kListing); }, 403},
        {"listing without a title", true,
         [&](HttpClient &h) { h.PostKeep(site.Url("/members/post"), Without(kListing, "title")); },
         400},
        {"listing with the hidden field changed", true,
         [&](HttpClient &h) {
             h.PostKeep(site.Url("/members/post"), With(kListing, "form_id", "other"));
         },
         400},
        {"listing with an unknown category", true,
         [&](HttpClient &h) {
             h.PostKeep(site.Url("/members/post"), With(kListing, "category", "cars"));
         },
         400},
        {"listing with the terms not accepted", true,
         [&](HttpClient &h) { h.PostKeep(site.Url("/members/post"), Without(kListing, "agree")); },
         400},
        {"login with a wrong password", false, [&](HttpClient &h) { Login(h, "ann", "guess"); },
         403},
        {"registration of a taken name", false, [&](HttpClient &h) { Register(h, "ann", "other"); },
         409},
        {"registration without an e-mail address", false,
         [&](HttpClient &h) {
             h.PostKeep(site.Url("/register"), {"username=bob", "password=x", "email=bob"});
         },
         400},
        {"contact with the wrong image characters", false,
         [&](HttpClient &h) {
             h.Get(site.Url("/contact"));
             h.Get(site.Url("/captcha.png"));
             const std::string wrong = site.LastImageText() == "AAAAA" ? "BBBBB" : "AAAAA";
             h.PostKeep(site.Url("/contact"),
                        {"name=Ann", "email=ann@example.com", "message=Hi", "code=" + wrong});
         },
         403},
        {"contact without loading the image", false,
         [&](HttpClient &h) {
             h.PostKeep(site.Url("/contact"),
                        {"name=Ann", "email=ann@example.com", "message=Hi", "code=ABCDE"});
         },
         403},
        {"search without words", false,
         [&](HttpClient &h) { h.Get(site.Url("/search/results?q=&scope=all")); }, 400},
        {"feedback with a rating of 6", false,
         [&](HttpClient &h) {
             h.PostKeep(site.Url("/feedback"), {"rating=6", "comment=Fine"});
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
    EXPECT_NE(http.PostKeep(site.Url("/contact"), contact).find("was sent"), std::string::npos);
    // The same characters a second time: the image was used up.
    EXPECT_EQ(RefusedWith([&] { http.PostKeep(site.Url("/contact"), contact); }), 403);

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
    const std::string refused = http.PostKeep(site.Url("/offer"), stale);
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
    EXPECT_NE(http.PostKeep(site.Url("/offer"), live).find("offer was sent"), std::string::npos);
    EXPECT_TRUE(site.Received()[0].accepted);

    // Another session's token is stale in this one.
    HttpClient other;
    EXPECT_NE(other.PostKeep(site.Url("/offer"), live).find("did not match"), std::string::npos);
}

TEST_F(DemoSiteTest, FrontPageListsWhatItReceivedNewestFirstAsText) {
    HttpClient http;
    http.PostKeep(site.Url("/newsletter"), {"email=<b>bold</b>@example.com"});
    http.PostKeep(site.Url("/feedback"), {"rating=4", "comment=Second\r\nline"});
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
