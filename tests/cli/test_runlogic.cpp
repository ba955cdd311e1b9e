// The plain functions behind quillmate-run: its command line, the names it finds, what it
// prints on a terminal, and the report read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/namematch.h"
#include "cli/progresslog.h"
#include "cli/runargs.h"
#include "cli/termtext.h"

namespace {

TEST(RunArgs, ReadsCommandsAndOptionsInAnyPlace) {
    const RunArgs a =
        ParseRunArgs({"--quiet", "submit", "Mountain Bike", "--db=x.mdb", "--at-a-time", "4"});
    EXPECT_EQ(a.command, "submit");
    EXPECT_EQ(a.name, "Mountain Bike");
    EXPECT_EQ(a.db, "x.mdb");
    EXPECT_EQ(a.atATime, 4);
    EXPECT_TRUE(a.quiet);

    const RunArgs b = ParseRunArgs({"report", "--csv", "-", "--", "-odd name"});
    EXPECT_EQ(b.name, "-odd name");
    EXPECT_EQ(b.csv, "-");
    EXPECT_EQ(b.db, "data.mdb");
    EXPECT_FALSE(b.atATime.has_value());

    EXPECT_EQ(ParseRunArgs({"list"}).name, "");
    EXPECT_TRUE(ParseRunArgs({"reset", "P", "--failed"}).failedOnly);
    EXPECT_TRUE(ParseRunArgs({"submit", "--help"}).help);

    const RunArgs c = ParseRunArgs({"answer", "Bike", "Demo Members"});
    EXPECT_EQ(c.name, "Bike");
    EXPECT_EQ(c.website, "Demo Members");
    EXPECT_EQ(ParseRunArgs({"check", "Ads", "--at-a-time", "3"}).atATime, 3);
}

TEST(RunArgs, RefusesWhatCannotRun) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"submit"},
        {"register"},
        {"submit", "a", "b"},
        {"submit", "P", "--at-a-time", "0"},
        {"submit", "P", "--at-a-time", "33"},
        {"submit", "P", "--at-a-time", "4x"},
        {"submit", "P", "--at-a-time"},
        {"report", "P", "--at-a-time", "2"},
        {"submit", "P", "--csv", "out.csv"},
        {"report", "P", "--failed"},
        {"list", "--db", ""},
        {"--db", "a", "--db", "b", "list"},
        {"list", "--bogus"},
        {"list", "--quiet=yes"},
        {"answer", "Bike"},
        {"answer", "Bike", "Site", "more"},
        {"check"},
        {"answer", "Bike", "Site", "--at-a-time", "2"},
    };
    for (const auto &args : bad) {
        std::string line;
        for (const auto &a : args)
            line += "[" + a + "]";
        EXPECT_THROW(ParseRunArgs(args), UsageError) << line;
    }
}

TEST(NameMatch, ExactBeforeTempletBeforeAPartInAnyCase) {
    // Results are indexes into this list. "Reading Lamp" stands in two templets, and "Lamp" is
    // both a full name and a part of others.
    const std::vector<NamedItem> items = {
        {"Mountain Bike", "Ads"}, {"Reading Lamp", "Ads"}, {"Desk Lamp", "Ads"},
        {"Reading Lamp", "Shop"}, {"Lamp", "Shop"},
    };
    struct Case {
        std::string typed;
        std::vector<std::size_t> found;
    };
    // "Ads/Lamp" finds nothing although two names in Ads contain "Lamp": behind a templet the full
    // name is needed. Empty text is a part of every name and must still match none.
    const std::vector<Case> cases = {
        {"Mountain Bike", {0}},
        {"bike", {0}},
        {"Lamp", {4}},               // the exact name beats the names that hold it
        {"lamp", {1, 2, 3, 4}},      // a part in another case: every name that holds it
        {"Reading Lamp", {1, 3}},    // the same name in two templets
        {"Shop/Reading Lamp", {3}},  // told apart by the templet
        {"Ads/Lamp", {}},
        {"Chair", {}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MatchName(items, c.typed), c.found) << c.typed;
}

TEST(TermText, ControlCharactersCannotReachTheTerminal) {
    // ESC and BEL each become "?". What stood between them stays as harmless plain text, since the
    // sequence has lost its start.
    EXPECT_EQ(TerminalText("a\x1b]0;title\x07z"), "a?]0;title?z");
    // CR, LF and tab become one space each, hence two spaces after "line".
    EXPECT_EQ(TerminalText("line\r\nnext\ttab"), "line  next tab");
    EXPECT_EQ(TerminalText("caf\xc3\xa9 \xc2\x9b"), "caf\xc3\xa9 ?");  // C1 control
    // A lone 0xff is not valid UTF-8 and turns into the replacement character U+FFFD.
    EXPECT_EQ(TerminalText("bad \xff"), "bad \xef\xbf\xbd");
}

TEST(TermText, TablesLineUpByCharactersNotBytes) {
    // "Café" has 5 bytes but 4 characters, so it is as wide as "Name" and gets the same two
    // spaces. The empty last heading leaves no blanks at the line end.
    EXPECT_EQ(FormatTable({{"Name", "State", ""}, {"Caf\xc3\xa9", "Succ!", "x"}}),
              "Name  State\n"
              "Caf\xc3\xa9  Succ!  x\n");
}

// What a terminal shows after the bytes were written: carriage returns go back to the
// start of the line, ESC [ K clears the rest of it.
std::vector<std::string> Screen(const std::string &bytes) {
    // Starting with one empty line keeps back() valid, and it means that bytes ending in a newline
    // give a last entry of "".
    std::vector<std::string> lines(1);
    std::size_t col = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string &line = lines.back();
        if (bytes.compare(i, 3, "\x1b[K") == 0) {
            // The column never passes the line's length, which erase() requires. The loop's own
            // step skips the third byte of the sequence.
            line.erase(col);
            i += 2;
        } else if (bytes[i] == '\r') {
            col = 0;
        } else if (bytes[i] == '\n') {
            lines.emplace_back();
            col = 0;
        } else {
            // After a carriage return new text replaces the old one character at a time: "abc\rX"
            // shows as "Xbc".
            if (col < line.size())
                line[col] = bytes[i];
            else
                line += bytes[i];
            ++col;
        }
    }
    return lines;
}

TEST(ProgressLog, TheBarStaysBelowTheLinesAndLeavesNothingBehind) {
    char *buffer = nullptr;
    std::size_t size = 0;
    // The stream sets buffer and size on a flush or close, so the look at the bar further down
    // relies on the log having flushed.
    std::FILE *out = open_memstream(&buffer, &size);
    ASSERT_NE(out, nullptr);
    {
        ProgressLog log(out, false, true);
        log.Info("Submit Now: P: 3 websites, 2 at a time");
        log.SetTotal(3);
        log.Started("First");
        log.Started("Second");
        log.SiteDone("First: Succ!", false);
        // A site finished without a text is counted but prints no line: the bar goes to 2/3, and
        // the final screen has nothing about "Second".
        log.SiteDone();
        log.Started("Third");
        EXPECT_EQ(Screen(std::string(buffer, size)).back().substr(0, 1), "[");
        log.SiteDone("Third: Fail! 500", true);
        log.Finish();
        log.Info("Done! Succ:1, Fail/Ignore:2, All:3");
    }
    // Closing completes the buffer, which then belongs to the caller and must be freed.
    std::fclose(out);
    const std::string bytes(buffer, size);
    std::free(buffer);
    EXPECT_EQ(Screen(bytes), (std::vector<std::string>{"Submit Now: P: 3 websites, 2 at a time",
                                                       "First: Succ!", "Third: Fail! 500",
                                                       "Done! Succ:1, Fail/Ignore:2, All:3", ""}));
    // The screen no longer holds the bar at the end, so the raw bytes have to prove that it was
    // drawn.
    EXPECT_NE(bytes.find("] 2/3  Third"), std::string::npos) << "the bar was never drawn";
}

TEST(ProgressLog, QuietKeepsOnlyWhatNeedsTheUser) {
    char *buffer = nullptr;
    std::size_t size = 0;
    std::FILE *out = open_memstream(&buffer, &size);
    ASSERT_NE(out, nullptr);
    {
        ProgressLog log(out, true, true);
        log.Info("Submit Now: P: 2 websites, 8 at a time");
        log.SetTotal(2);
        log.SiteDone("A: Succ!", false);
        log.SiteDone("B: Skipped! needs a person: validation image", true);
        log.Info("Done! Succ:1, Fail/Ignore:1, All:2");
    }
    std::fclose(out);
    // The raw bytes are compared, not the screen, so a bar drawn and wiped again would fail here
    // too. Of the two finished sites only the one passed with true is printed.
    EXPECT_EQ(std::string(buffer, size), "B: Skipped! needs a person: validation image\n");
    std::free(buffer);
}

TEST(ProgressLog, TheBarFitsItsLine) {
    for (int width : {20, 40, 80, 200}) {
        const std::string bar = ProgressBarText(5, 10, "A very long website name indeed", width);
        // The width must stay strictly below the limit, which leaves the last column free.
        EXPECT_LT(TextWidth(bar), width) << width;
    }
    // 5 of 10 fills five of the ten cells, and an empty name adds no trailing blanks.
    EXPECT_EQ(ProgressBarText(5, 10, "", 30), "[#####.....] 5/10");
}

}  // namespace
