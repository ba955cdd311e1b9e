// Addresses as they are shown and written to the run report: no user name, password, query
// or fragment survives, whatever the text looks like.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "net/safeaddress.h"

namespace {

TEST(SafeAddress, DropsUserInfoQueryAndFragment) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://user:pw@host/p?q#f", "http://host/p"},
        {"HTTPS://u@h:8443/a/b", "HTTPS://h:8443/a/b"},
        {"http://a@b:c@host/x", "http://host/x"},
        {"http://host/p@x/y?z", "http://host/p@x/y"},
        {"http://host?u:p@x/y", "http://host"},
        {"http://host#u:p@x", "http://host"},
        {"ftp://u:p@[::1]:21/", "ftp://[::1]:21/"},
        {"http://host/plain", "http://host/plain"},
        // Read as browsers read them: blanks around, tabs and line breaks inside, backslashes
        // and any number of slashes after a web scheme.
        {"  http://u:p@host/\t\n", "http://host/"},
        {"ht\ttp://u:\r\np@host/", "http://host/"},
        {"http:\\\\u:p@host\\p", "http:\\\\host\\p"},
        {"http:u:p@host/p", "http:host/p"},
        {"https:///u:p@host", "https:///host"},
        // Without a scheme, host first as libcurl reads it.
        {"user:pw@host/p?x", "host/p"},
        {"//u:p@host/p", "//host/p"},
        {"index.html?token=1", "index.html"},
        // A path of another scheme is not an authority.
        {"file:///a@b/c", "file:///a@b/c"},
        {"", ""},
        {"@", ""},
        {"?#@", ""},
        {"http://", "http://"},
        {"http://@/", "http:///"},
        {"https://HOST:8443/a/b?token=x", "https://HOST:8443/a/b"},
        {"not an address?secret=1", "not an address"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(SafeAddress(in), out) << in;
}

TEST(SafeAddress, AddressesInsideATextAreMadeSafeAndTheRestIsKept) {
    const std::pair<std::string, std::string> cases[] = {
        {"GET http://u:p@h/x?t=1: HTTP status 500", "GET http://h/x: HTTP status 500"},
        {"POST https://h/a#f, then \"http://u@h2/b?c\".",
         "POST https://h/a, then \"http://h2/b\"."},
        {"see <ftp://a:b@c/d?e>!", "see <ftp://c/d>!"},
        {"(http://h/p?q)", "(http://h/p)"},
        {"no address: a?b#c user:pw@host", "no address: a?b#c user:pw@host"},
        {"://x?y 1://z?w", "://x?y 1://z?w"},
        {"http://h/\xe9?\xff", "http://h/\xe9"},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(SafeAddressesInText(in), out) << in;
}

// Random bytes with many of the characters that matter: never a crash, never a query or
// fragment, never longer than the input, and a second pass changes nothing.
TEST(SafeAddress, AnyTextIsAcceptedAndTheResultIsStable) {
    const std::string alphabet = "ab:/\\@?#%. \t\r\n\x01\xff";
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        const std::string safe = SafeAddress(text);
        ASSERT_EQ(safe.find_first_of("?#"), std::string::npos) << text;
        ASSERT_LE(safe.size(), text.size()) << text;
        ASSERT_EQ(SafeAddress(safe), safe) << text;
    }
}

}  // namespace
