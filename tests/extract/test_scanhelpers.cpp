#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/charref.h"
#include "extract/options.h"
#include "extract/textscan.h"
#include "extract/urlbase.h"

namespace {

TEST(ScanHelpers, FindTagWalksTagsAndStopsAtAMissingMarker) {
    const std::string text = "x<INPUT a=1 >y<input>z<Input\n b >w<input c";
    std::size_t pos = 0, at = 0;
    std::string_view inner;
    std::vector<std::pair<std::string, std::size_t>> found;
    while (FindTag(text, "<input", pos, ">", inner, &at))
        found.emplace_back(std::string(inner), at);
    EXPECT_EQ(found,
              (std::vector<std::pair<std::string, std::size_t>>{{"a=1", 1}, {"", 14}, {"b", 22}}));
    EXPECT_EQ(pos, text.find(">w") + 1);  // unchanged by the failed last search
    pos = 0;
    EXPECT_FALSE(FindTag("<select name=a", "<select", pos, ">", inner));
    EXPECT_EQ(pos, 0u);
    EXPECT_TRUE(FindTag(" <form a></FORM> ", "<form", pos, "</form", inner));
    EXPECT_EQ(inner, "a>");
}

TEST(ScanHelpers, NormalizeSpaces) {
    const std::pair<std::string, std::string> cases[] = {
        {"  a   b  ", "a b"}, {"a\r\nb", "ab"}, {"a \n b", "a b"}, {"\t a\tb \n", "a\tb"},
        {"a     b", "a b"},   {"", ""},         {"\r\n", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(NormalizeSpaces(in), out) << in;
}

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

TEST(ScanHelpers, ParseOption) {
    struct Case {
        std::string chunk;
        std::string text;
        std::string value;
    };
    const Case cases[] = {
        {"option value=\"1\">One", "One", "1"},
        {"option>Two", "Two", ""},
        {"option value=1>One", "One", ""},  // an unquoted value reads as none
        {"option value=''>E", "E", ""},
        {"OPTION\r\n VALUE = 'a b' >A&nbsp;B  \n", "A B", "a b"},
        {"option value=\"x", "", ""},
        {"option", "", ""},
    };
    for (const Case &c : cases) {
        const ParsedOption got = ParseOption(c.chunk);
        EXPECT_EQ(got.text, c.text) << c.chunk;
        EXPECT_EQ(got.value, c.value) << c.chunk;
    }
}

TEST(ScanHelpers, CharacterReferences) {
    const std::pair<std::string, std::string> cases[] = {
        {"a&amp;b&lt;&gt;&quot;&apos;&#39;", "a&b<>\"''"},
        {"&nbsp;|&nbsp", "\xC2\xA0|\xC2\xA0"},
        {"&#65;&#x42;&#X43&#0;&#xD800;&#1114112;&#99999999999;",
         "ABC\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"&#128;&#x9d;&#233;", "\xE2\x82\xAC\xC2\x9D\xC3\xA9"},
        {"?a=1&ampx=2&amp=3&copy;&#;&#x;&", "?a=1&ampx=2&amp=3&copy;&#;&#x;&"},
        {"&AMP; &LT &apos &amp, &Amp;", "& < &apos &, &Amp;"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(DecodeCharRefs(in), out) << in;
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

TEST(ScanHelpers, HasAttribute) {
    const std::pair<std::string, bool> cases[] = {
        {" selected", true},
        {"value=1 SELECTED>", true},
        {"value=\"1\"\nselected=\"selected\"", true},
        {"title=\"selected\" value=selected", false},
        {"data-selected=1", false},
        {"", false},
        {"=selected", false},
    };
    for (const auto &[attrs, has] : cases)
        EXPECT_EQ(HasAttribute(attrs, "selected"), has) << attrs;
}

}  // namespace
