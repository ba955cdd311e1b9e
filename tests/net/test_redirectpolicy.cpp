#include <gtest/gtest.h>

#include "net/redirectpolicy.h"
#include "net/safeaddress.h"
#include "net/weburl.h"

namespace {

TEST(RedirectPolicy, KeepsTheUsersDataWhereItWasSent) {
    struct Case {
        HttpMethod method;
        int status;
        const char *from, *to;
        bool follow;
        HttpMethod next;
        bool body;
    };
    const auto G = HttpMethod::Get, P = HttpMethod::Post;
    const Case cases[] = {
        // After a POST, 301, 302 and 303 go on as a GET without the body, as browsers do.
        {P, 301, "http://a/f", "http://a/done", true, G, false},
        {P, 302, "http://a/f", "http://b/done", true, G, false},
        {P, 303, "https://a/f", "https://b/done", true, G, false},
        // 307 and 308 keep the POST and its body, on the same origin only.
        {P, 307, "http://a/f", "http://a/g", true, P, true},
        {P, 308, "https://a:443/f", "https://a/g", true, P, true},
        {P, 307, "http://a/f", "http://evil/g", false, G, false},
        {P, 308, "http://a/f", "http://a:8080/g", false, G, false},
        {P, 307, "http://a/f", "https://a/g", false, G, false},
        // A GET may go anywhere, but never from https down to plain http.
        {G, 307, "http://a/", "http://b/", true, G, false},
        {G, 302, "http://a/", "https://b/", true, G, false},
        {G, 301, "https://a/", "http://a/", false, G, false},
        {P, 303, "HTTPS://a/f", "HTTP://a/g", false, G, false},
        {G, 302, "http://a/", "ftp://a/x", false, G, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to + " " + std::to_string(c.status));
        const RedirectStep step = DecideRedirect(c.method, c.status, c.from, c.to);
        EXPECT_EQ(step.follow, c.follow);
        if (c.follow) {
            EXPECT_EQ(step.method, c.next);
            EXPECT_EQ(step.keepBody, c.body);
        } else {
            EXPECT_FALSE(step.refusal.empty());
        }
    }
    // The refusal names where the site tried to send the data, without its secrets.
    EXPECT_EQ(DecideRedirect(P, 307, "http://a/f", "http://u:pw@evil.example/in?k=v").refusal,
              "the site tried to send the data on to http://evil.example/in; not followed");
}

TEST(WebUrl, RefererAsABrowserSendsIt) {
    EXPECT_EQ(RefererFor("http://a/form?x=1#top", "http://a/post"), "http://a/form?x=1");
    EXPECT_EQ(RefererFor("http://u:p@a/form", "http://a/post"), "http://a/form");
    EXPECT_EQ(RefererFor("https://a/form", "https://b/post"), "https://a/");
    EXPECT_EQ(RefererFor("https://a/form", "http://a/post"), "");
    EXPECT_EQ(RefererFor("http://a:8080/f", "http://a/p"), "http://a:8080/");
}

}  // namespace
