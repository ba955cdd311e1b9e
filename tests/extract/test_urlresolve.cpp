#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "extract/urlresolve.h"

namespace {

// Relative and absolute addresses read against a page's address as browsers read them.
TEST(UrlResolve, AddressesAreReadAsBrowsersReadThem) {
    const std::string base = "http://host/dir/page.html?x=1#f";
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"", "http://host/dir/page.html?x=1"},
        {"#", "http://host/dir/page.html?x=1#"},
        {"#top", "http://host/dir/page.html?x=1#top"},
        {"?q", "http://host/dir/page.html?q"},
        {"?", "http://host/dir/page.html?"},
        {"save.php", "http://host/dir/save.php"},
        {"./p", "http://host/dir/p"},
        {"../p", "http://host/p"},
        {"../../../p", "http://host/p"},
        {"a/./b/../c/.", "http://host/dir/a/c/"},
        {"a/.%2E/b/%2e", "http://host/dir/b/"},
        {"/p?a=http://x/y", "http://host/p?a=http://x/y"},
        {"//other.test/p", "http://other.test/p"},
        {"//Other.TEST:80/p", "http://other.test/p"},
        {"\\p\\q", "http://host/p/q"},
        {" \t/p\n/q \r", "http://host/p/q"},
        {"a b\"<>`{}.php?q=a b'\"<>#f g\"",
         "http://host/dir/a%20b%22%3C%3E%60%7B%7D.php?q=a%20b%27%22%3C%3E#f%20g%22"},
        {"\xC3\xA9/\xC3\xBC?q=\xC3\xA9", "http://host/dir/%C3%A9/%C3%BC?q=%C3%A9"},
        {"HTTPS://Host.Test:443/A", "https://host.test/A"},
        {"http:p", "http://host/dir/p"},
        {"https:p", "https://p/"},
        {"http://host:8080", "http://host:8080/"},
        {"http://user:pw@h/", "http://user:pw@h/"},
        {"http://0x7f.1/", "http://127.0.0.1/"},
        {"http://[0:0::1]:8080/x", "http://[::1]:8080/x"},
        {"http://b\xC3\xBC"
         "cher.test/",
         "http://xn--bcher-kva.test/"},
        {"http://EX%41MPLE.com/", "http://example.com/"},
        {"javascript:void(0)", "javascript:void(0)"},
        {"mailto:a@b.test", "mailto:a@b.test"},
        {"http://h:99999/", std::nullopt},
        {"http:///", std::nullopt},
        {"http://a b/", std::nullopt},
        {"http://[1::2::3]/", std::nullopt},
    };
    for (const auto &[input, want] : cases)
        EXPECT_EQ(ResolveUrl(base, input), want) << input;
    EXPECT_EQ(ResolveUrl("", "p"), std::nullopt);
    EXPECT_EQ(ResolveUrl("", "http://h"), "http://h/");
}

TEST(UrlResolve, AQueryIsEncodedInThePagesEncoding) {
    EXPECT_EQ(ResolveUrl("http://h/", "p?q=\xC3\xA9\xE2\x82\xAC\xC4\x81 x", "windows-1252"),
              "http://h/p?q=%E9%80%26%23257%3B%20x");
    // The path and the fragment are always UTF-8.
    EXPECT_EQ(ResolveUrl("http://h/", "\xC3\xA9#\xC3\xA9", "windows-1252"),
              "http://h/%C3%A9#%C3%A9");
    EXPECT_EQ(WithoutFragment("http://h/p?q#f#g"), "http://h/p?q");
}

}  // namespace
