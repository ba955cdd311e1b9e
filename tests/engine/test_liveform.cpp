// Forms guarded by a per-session token, against a small web application of the test's own:
// live values read from the page before sending, the success check of a URL's answer, and
// the reasons a website fails.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/udm.h"
#include "app/upublic.h"
#include "engine/livevalues.h"
#include "engine/siteurls.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/dbfixture.h"
#include "tests/support/testserver.h"

using namespace enginefixture;

namespace {

constexpr int kPost = 2;
constexpr int kHidden = 4, kSelect = 2, kLive = 128;
constexpr long long kProduct = 7;
constexpr const char *kStale = "5f0c2a9e";
constexpr const char *kRefused = "Security token did not match. Please reload the form.";

// A web application with sessions: a cookie "sid", a token per session in a hidden input,
// a login and an edit form. Like many, it answers a stale token with status 200 and an
// error page. The edit page holds a search form with the same action (sent by GET) first.
class TokenApp {
  public:
    explicit TokenApp(TestServer &server) {
        server.Get("/login", [this](const httplib::Request &req, httplib::Response &res) {
            const std::string sid = Session(req, res);
            std::lock_guard lock(mutex_);
            if (sessions_[sid].member) {
                res.set_content("<p>You are logged in.</p>", "text/html");
                return;
            }
            res.set_content(
                "<form method=\"post\" action=\"/login\">"
                "<input type=\"hidden\" name=\"token\" value=\"" +
                    sessions_[sid].token + "\"><input name=\"user\"></form>",
                "text/html");
        });
        server.Post("/login", [this](const httplib::Request &req, httplib::Response &res) {
            const std::string sid = Session(req, res);
            std::lock_guard lock(mutex_);
            Sess &s = sessions_[sid];
            if (!s.member && req.get_param_value("token") != s.token) {
                res.set_content(kRefused, "text/html");
                return;
            }
            s.member = true;
            res.set_content("Welcome!", "text/html");
        });
        server.Get("/edit", [this](const httplib::Request &req, httplib::Response &res) {
            const std::string sid = Session(req, res);
            std::lock_guard lock(mutex_);
            res.set_content(
                "<form action=\"/edit\"><input type=\"hidden\" name=\"token\" "
                "value=\"search\"><input name=\"q\"></form>\n"
                "<form action=\"/edit\" method=\"post\">"
                "<input type=\"hidden\" name=\"token\" value=\"" +
                    sessions_[sid].token +
                    "\"><select name=\"rev\"><option value=\"7\">old"
                    "<option value=\"8\" selected>new</select>"
                    "<textarea name=\"text\">page text</textarea></form>",
                "text/html");
        });
        server.Post("/edit", [this](const httplib::Request &req, httplib::Response &res) {
            const std::string sid = Session(req, res);
            std::lock_guard lock(mutex_);
            const Sess &s = sessions_[sid];
            if (req.get_param_value("token") != s.token) {
                res.set_content(kRefused, "text/html");
                return;
            }
            if (!s.member) {
                res.set_content("Please log in first.", "text/html");
                return;
            }
            ++saved;
            res.set_content("Your edit was saved.", "text/html");
        });
    }

    int saved = 0;

  private:
    struct Sess {
        std::string token;
        bool member = false;
    };

    // The request's session, a new one (with its cookie) when it has none.
    std::string Session(const httplib::Request &req, httplib::Response &res) {
        const std::string cookie = req.get_header_value("Cookie");
        const auto at = cookie.find("sid=");
        std::lock_guard lock(mutex_);
        if (at != std::string::npos) {
            const std::string sid = cookie.substr(at + 4, cookie.find(';', at) - at - 4);
            if (sessions_.count(sid))
                return sid;
        }
        const std::string sid = "s" + std::to_string(sessions_.size() + 1);
        sessions_[sid].token = "tok-" + sid;
        res.set_header("Set-Cookie", "sid=" + sid + "; Path=/");
        return sid;
    }

    std::mutex mutex_;
    std::map<std::string, Sess> sessions_;
};

class LiveFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Get("/broken",
                   [](const httplib::Request &, httplib::Response &res) { res.status = 500; });
        server.Post("/gone",
                    [](const httplib::Request &, httplib::Response &res) { res.status = 404; });
        server.Start();
        wid = AddSite();
    }

    std::string Url(const std::string &path) const { return server.Url(path); }

    // A POST URL whose page and action are path, with a token element (live or stored).
    long long TokenUrl(long long site, int tag, const std::string &path, bool live, int onu = 0) {
        const long long uid = AddUrl(site, tag, kPost, Url(path), Url(path), onu);
        AddElement(uid, "token", kStale, kHidden | (live ? kLive : 0));
        return uid;
    }

    static void SetCheck(long long uid, const std::string &ok, const std::string &fail) {
        dm->qryM.Exec("insert into urlchecks (uid,oktext,failtext) values (?,?,?)",
                      {uid, ok, fail});
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto &r : server.Requests())
            out.push_back(r.method + " " + r.target);
        return out;
    }

    TestServer server;
    TokenApp app{server};
    TestDatabase db;
    long long wid = 0;
};

// The stored token is stale: the site refuses it with status 200. By the status alone
// that is a success, as before any check existed; the URL's check turns it into the
// failure it is, with the page's words or the missing success text as the reason.
TEST_F(LiveFormTest, AStaleStaticTokenFailsOnlyByTheUrlsCheck) {
    struct Case {
        const char *oktext;
        const char *failtext;
        int result;
        std::string reason;
    };
    const std::string said = "POST " + Url("/login") + ": ";
    const Case cases[] = {
        {"", "", 1, ""},
        {"", "token did NOT match", 2, said + "the page says: token did not match"},
        {"", "security token.*form", 2,
         said + "the page says: Security token did not match. Please reload the form"},
        {"welcome", "", 2, said + "the page does not show the success text welcome"},
        {"welcome|reload", "", 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failtext + std::string("/") + c.oktext);
        const long long site = AddSite();
        const long long uid = TokenUrl(site, UserLogin, "/login", false);
        if (*c.oktext || *c.failtext)
            SetCheck(uid, c.oktext, c.failtext);
        SiteOutcome out;
        EXPECT_EQ(RunSiteUrls(nullptr, kProduct, site, UserLogin, &out), c.result);
        EXPECT_EQ(out.reason, c.reason);
        EXPECT_EQ(out.address, Url("/login"));
    }
    EXPECT_EQ(app.saved, 0);
}

// Login and edit both read their tokens (and the edit its selected revision) from the live
// page, in the session that page started: GET page, POST action, each time.
TEST_F(LiveFormTest, LiveTokensMakeLoginAndEditSucceed) {
    TokenUrl(wid, UserLogin, "/login", true);
    const long long edit = TokenUrl(wid, FormSubmit, "/edit", true);
    AddElement(edit, "rev", "7", kSelect | kLive);
    AddElement(edit, "text", "new text", 3 | kLive);  // a textarea's text is not read
    SetCheck(edit, "was saved", "did not match");

    SiteOutcome out;
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, UserLogin, &out), 1);
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, FormSubmit, &out), 1);
    EXPECT_EQ(out.reason, "");
    EXPECT_TRUE(out.missing.empty());
    EXPECT_EQ(app.saved, 1);

    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"GET /login", "POST /login", "GET /edit", "POST /edit"}));
    const auto requests = server.Requests();
    // The first GET started the session; every later request carries its cookie.
    EXPECT_EQ(requests[0].Header("Cookie"), "");
    for (std::size_t i = 1; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].Header("Cookie"), "sid=s1") << i;
    EXPECT_EQ(requests[1].body, "token=tok-s1");
    // The real form's token, not the search form's that comes first with the same action.
    EXPECT_EQ(requests[3].body, "token=tok-s1&rev=8&text=new+text");
}

// A member's session shows no login form: the stored token goes out, the status decides,
// and the field is named only when the website then fails.
TEST_F(LiveFormTest, AFieldThePageNoLongerHasKeepsItsStoredValue) {
    TokenUrl(wid, UserLogin, "/login", true);
    SiteOutcome first;
    ASSERT_EQ(RunSiteUrls(nullptr, kProduct, wid, UserLogin, &first), 1);
    ASSERT_TRUE(first.missing.empty());
    server.ClearRequests();

    SiteOutcome out;
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, UserLogin, &out), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"GET /login", "POST /login"}));
    EXPECT_EQ(server.Requests()[1].body, std::string("token=") + kStale);
    EXPECT_EQ(out.missing, std::vector<std::string>{"token"});
    EXPECT_EQ(out.reason, "");

    // A later URL's failure names the fields its website's pages no longer held.
    TokenUrl(wid, FormSubmit, "/login", true, 0);
    const long long gone = AddUrl(wid, FormSubmit, kPost, Url("/gone"), Url("/gone"), 1);
    AddElement(gone, "a", "1");
    SiteOutcome failed;
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, FormSubmit, &failed), 2);
    EXPECT_EQ(failed.reason, "POST " + Url("/gone") + ": HTTP status 404");
    EXPECT_EQ(failed.Reason(),
              "POST " + Url("/gone") + ": HTTP status 404; the page no longer has the field token");
}

// A page that cannot be read fails the URL before anything is sent to its action, and the
// URLs after it are not sent.
TEST_F(LiveFormTest, APageThatFailsToLoadFailsTheWebsite) {
    const long long uid = AddUrl(wid, FormSubmit, kPost, Url("/broken"), Url("/edit"), 0);
    AddElement(uid, "token", kStale, kHidden | kLive);
    TokenUrl(wid, FormSubmit, "/edit", false, 1);
    SiteOutcome out;
    EXPECT_EQ(RunSiteUrls(nullptr, kProduct, wid, FormSubmit, &out), 2);
    EXPECT_EQ(Lines(), std::vector<std::string>{"GET /broken"});
    EXPECT_EQ(out.reason, "GET " + Url("/broken") +
                              ": the page of the live values could not be read: HTTP "
                              "status 500");
    EXPECT_EQ(out.address, Url("/broken"));
}

TEST(LiveValues, TheFormIsPickedByActionAndMethodElseByItsFields) {
    const std::string page =
        "<form action=\"/s\"><input name=\"t\" value=\"search\"></form>"
        "<form action=\"/other\" method=\"post\"><input name=\"x\" value=\"1\"></form>"
        "<form action=\"/s\" method=\"post\"><input type=\"hidden\" name=\"t\" value=\"real\">"
        "<input type=\"radio\" name=\"r\" value=\"a\"><input type=\"radio\" name=\"r\" "
        "value=\"b\" checked></form>";
    const std::string base = "http://h/dir/page";
    using Values = std::vector<std::optional<std::string>>;
    struct Case {
        const char *name;
        std::string act;
        int met;
        std::vector<std::string> names;
        Values values;
    };
    const Case cases[] = {
        {"action and method", "http://h/s", 2, {"t", "r", "x"}, {"real", "b", std::nullopt}},
        {"GET picks the search form", "http://h/s", 1, {"t", "r"}, {"search", std::nullopt}},
        {"action moved: the form holding every name", "http://h/new", 2, {"t", "r"}, {"real", "b"}},
        {"no form holds them all", "http://h/new", 2, {"t", "x"}, {std::nullopt, std::nullopt}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LiveValues(page, base, c.act, c.met, c.names), c.values) << c.name;
}

// Fields that share a name take the page's values in their order; a radio group gives its
// checked option, a select its chosen one, and nothing when none is chosen.
TEST(LiveValues, FieldsOfOneNameTakeThePagesValuesInOrder) {
    const std::string page =
        "<form method=post action=/f><input type=hidden name=k value=1>"
        "<input name=other value=x><input type=hidden name=k value=2>"
        "<input type=radio name=r value=a><input type=radio name=r value=b checked>"
        "<input type=radio name=none value=n><select name=s><option>o1<option selected>o2"
        "</select><textarea name=t>\ntext</textarea></form>";
    using Values = std::vector<std::optional<std::string>>;
    EXPECT_EQ(
        LiveValues(page, "http://h/p", "http://h/f", 2, {"k", "r", "k", "k", "none", "s", "t"}),
        (Values{"1", "b", "2", std::nullopt, std::nullopt, "o2", "text"}));
}

// A page of 20,000 form tags that are never closed (one form for a browser) whose action
// matches nothing: the page is read once, whatever it holds, and the fields sharing a name
// still take its values in order.
TEST(LiveValues, ALargePageOfUnclosedFormsIsReadOnce) {
    std::string page = "<html><body>";
    for (int i = 0; i < 20000; ++i)
        page += "<form method=post action=\"/f" + std::to_string(i) +
                "\"><input type=hidden name=\"t" + std::to_string(i % 7) + "\" value=\"v" +
                std::to_string(i) + "\">";
    ScanStats stats;
    const auto values =
        LiveValues(page, "http://h/p", "http://h/none", 2, {"t1", "t1", "t2"}, {}, &stats);
    EXPECT_EQ(values, (std::vector<std::optional<std::string>>{"v1", "v8", "v2"}));
    EXPECT_EQ(stats.scans, 1u);
    EXPECT_EQ(stats.bytes, page.size());
}

}  // namespace
