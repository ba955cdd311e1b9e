#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/charref.h"
#include "extract/options.h"
#include "extract/urlbase.h"

namespace {

// The joining that addresses typed by hand go through, unchanged.
TEST(ScanHelpers, UrlBaseAndActions) {
    struct Case {
        std::string url;
        std::string root;
        std::string folder;
    };
    const Case cases[] = {
        {"http://host/dir/page.html?x=1/2", "http://host", "http://host/dir/"},
        {"HTTPS://Host:8443/a/b/", "HTTPS://Host:8443", "HTTPS://Host:8443/a/b/"},
        {"http://host", "http://host", "http://host/"},
        {"https://host?q=/x", "https://host", "https://host/"},
        {"ftp://host/a", "", ""},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UrlBase(c.url, 1), c.root) << c.url;
        EXPECT_EQ(UrlBase(c.url, 2), c.folder) << c.url;
    }
    const std::string page = "http://host/dir/page.html?x=1";
    const std::pair<std::string, std::string> actions[] = {
        {"save.php", "http://host/dir/save.php"},
        {"/save.php", "http://host/save.php"},
        {"https://other/x", "https://other/x"},
        {"Http://other/x", "Http://other/x"},
        {"../up.php?a=1", "http://host/dir/../up.php?a=1"},
        {"", ""},
    };
    for (const auto &[action, sent] : actions)
        EXPECT_EQ(ResolveAction(page, action), sent) << action;
    EXPECT_EQ(ResolveAction("http://host", "a.cgi"), "http://host/a.cgi");
    EXPECT_EQ(ResolveAction("http://host", "/a.cgi"), "http://host/a.cgi");
}

TEST(ScanHelpers, CharacterReferences) {
    const std::pair<std::string, std::string> cases[] = {
        {"a&amp;b&lt;&gt;&quot;&apos;&#39;", "a&b<>\"''"},
        {"&nbsp;|&nbsp", "\xC2\xA0|\xC2\xA0"},
        {"&#65;&#x42;&#X43&#0;&#xD800;&#1114112;&#99999999999;",
         "ABC\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"&#128;&#x9d;&#233;", "\xE2\x82\xAC\xC2\x9D\xC3\xA9"},
        {"?a=1&ampx=2&amp=3&copy;&#;&#x;&", "?a=1&ampx=2&amp=3\xC2\xA9&#;&#x;&"},
        {"&AMP; &LT &apos &amp, &Amp;", "& < &apos &, &Amp;"},
        {"&notin; &notit; &eacute;&Eacute;&hellip;&NotNestedGreaterGreater;",
         "\xE2\x88\x89 &notit; \xC3\xA9\xC3\x89\xE2\x80\xA6\xE2\xAA\xA2\xCC\xB8"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(DecodeCharRefs(in), out) << in;
    // In text a legacy name is taken also before a letter or "=".
    EXPECT_EQ(DecodeCharRefs("&notit; &copy2 &amp=", RefContext::Text),
              "\xC2\xACit; \xC2\xA9"
              "2 &=");
}

TEST(ScanHelpers, CutTextKeepsUtf8CharactersWhole) {
    const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC", clef = "\xF0\x9D\x84\x9E";
    struct Case {
        std::string text;
        std::size_t max;
        std::string cut;
    };
    const Case cases[] = {
        {"abcdef", 3, "abc"},
        {"abc", 3, "abc"},
        {"a" + e, 2, "a"},
        {euro + euro, 5, euro},
        {"ab" + clef, 5, "ab"},
        {clef, 4, clef},
        {"\xE9\xE9\xE9", 2, "\xE9\xE9"},          // Latin-1 bytes are characters
        {"ab\x80\x80\x80\x80", 4, "ab\x80\x80"},  // stray continuation bytes too
    };
    for (const Case &c : cases)
        EXPECT_EQ(CutText(c.text, c.max), c.cut) << c.text;
}

}  // namespace
