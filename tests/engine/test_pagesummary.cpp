// What an error page says, in a failure's reason.
#include <gtest/gtest.h>

#include "engine/pagecheck.h"
#include "engine/pagesummary.h"

namespace {

TEST(PageSummary, TheTitleElseTheFirstLineCutShort) {
    const std::pair<std::string, std::string> cases[] = {
        {"<html><head><TITLE> Unknown\n category </title></head><body>x</body>",
         "Unknown category"},
        {"<body><h1>Bad request</h1><p>The price is missing.</p></body>", "Bad request"},
        {"<body><script>var a = '<b>';</script>Too many &amp; more</body>", "Too many & more"},
        {"plain text answer\nsecond line", "plain text answer"},
        {"<html><body></body></html>", ""},
        {"", ""},
    };
    for (const auto &[page, summary] : cases)
        EXPECT_EQ(PageSummary(page), summary) << page;
    // Cut short without splitting a character: "é" is two bytes, the cut falls between them.
    const std::string title = "<title>" + std::string(9, 'a') + "\xC3\xA9" + "bbb</title>";
    EXPECT_EQ(PageSummary(title, 10), std::string(9, 'a') + "...");
}

// A failure text that matches much of a page is quoted cut short, never in the middle of a
// character (a split one would show the whole reason as mojibake).
TEST(PageCheck, AQuotedMatchIsCutBetweenCharacters) {
    const std::string page = std::string(199, 'x') + "\xC3\xA9" + std::string(50, 'y');
    const std::string reason = CheckPage(page, "", "x+.*");
    EXPECT_EQ(reason, "the page says: " + std::string(199, 'x') + "...");
    const std::string whole = CheckPage(std::string(198, 'x') + "\xC3\xA9", "", "x+.*");
    EXPECT_EQ(whole, "the page says: " + std::string(198, 'x') + "\xC3\xA9");
}

}  // namespace
