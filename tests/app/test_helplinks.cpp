// The help's link checker: every link and picture of the shipped help resolves, every topic
// is reached from the contents, and every topic that a window or command opens exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/helpcheck.h"
#include "tests/support/tempfolder.h"

namespace fs = std::filesystem;
using helpcheck::CheckHelp;
using helpcheck::TopicsOpenedBySources;

namespace {

// Creates the parent folders first, so a test can name a nested path straight away.
void Write(const fs::path &path, const std::string &text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Joined(const std::vector<std::string> &lines) {
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

TEST(HelpCheck, AttributesAndAnchorsAsPagesWriteThem) {
    // Mixes upper case, the three ways of quoting and a line break inside a tag. The href within
    // the alt text and the one in data-href are traps that must not be found.
    const std::string html =
        "<p><A HREF=\"a.html#x\">a</A> <a class='c' href='b.html'>b</a> <a href=c.html>c</a>\n"
        "<a\n name=\"top\"></a><h2 id=\"part\">x</h2><img src=\"p.png\" alt=\"href=no.html\">"
        "<a data-href=\"not.html\">d</a></p>";
    EXPECT_EQ(helpcheck::AttributeValues(html, "href"),
              (std::vector<std::string>{"a.html#x", "b.html", "c.html"}));
    EXPECT_EQ(helpcheck::AttributeValues(html, "src"), (std::vector<std::string>{"p.png"}));
    EXPECT_EQ(helpcheck::Anchors(html), (std::set<std::string>{"top", "part"}));
}

TEST(HelpCheck, ReportsEveryKindOfBrokenHelp) {
    TempFolder topics, shipped;
    // Sound links stand among the broken ones and must stay silent: an anchor in another page, an
    // anchor in the page itself and a web address. lonely.html links to the contents, but no page
    // links to it, and only the direction from index.html counts.
    const std::vector<std::pair<std::string, std::string>> pages = {
        {"index.html",
         "<link rel=\"stylesheet\" href=\"gone.css\">"
         "<a href=\"a.html#here\">ok</a> <a href=\"a.html#nowhere\">x</a> "
         "<a href=\"missing.html\">x</a> <a href=\"#self\">x</a> <a name=\"self\"></a>"
         "<a href=\"../outside.html\">x</a> <a href=\"http://127.0.0.1:8480/\">web</a>"},
        {"a.html", "<a name=\"here\"></a><img src=\"shot.png\"><img src=\"lost.png\">"},
        {"lonely.html", "<a href=\"index.html\">back</a>"},
    };
    // Both folders get the pages, because CheckHelp lists the topics of the first and looks up
    // link targets in the second.
    for (const auto &[name, html] : pages) {
        Write(topics.Path() / name, html);
        Write(shipped.Path() / name, html);
    }
    Write(shipped.Path() / "shot.png", "png");
    // A file of that name does exist above the topics, yet the link is reported: a target with a
    // folder part is refused before the disk is asked.
    Write(topics.Path().parent_path() / "outside.html", "");

    std::vector<std::string> problems = CheckHelp(topics.Path(), shipped.Path());
    // The folder iteration has no fixed order, so the lines are sorted before they are compared.
    std::sort(problems.begin(), problems.end());
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "a.html: missing image lost.png",
                            "index.html: link to a missing anchor a.html#nowhere",
                            "index.html: link to a missing file ../outside.html",
                            "index.html: link to a missing file gone.css",
                            "index.html: link to a missing file missing.html",
                            "lonely.html: not reached from index.html",
                        }));
}

TEST(HelpCheck, FindsTheTopicsThatSourcesOpen) {
    TempFolder root;
    // Two good calls, one in mixed case and one with blanks inside the parentheses, then a
    // comment, then a call with a variable. That last one stands on the sixth line, hence
    // "ui/w.cpp:6" below.
    Write(root.Path() / "ui/w.cpp",
          "void A() { ShowHelpTopic(\"Website.html\"); }\n"
          "void B() {\n    ShowHelpTopic( \"step.html\" );\n}\n"
          "// ShowHelpTopic(name) in a comment is no call\n"
          "void C(const std::string &t) { ShowHelpTopic(t); }\n");
    // "void" right before the name marks a declaration; otherwise this would be reported as a call
    // without a literal.
    Write(root.Path() / "app/help.h", "void ShowHelpTopic(const std::string &topic);\n");
    Write(root.Path() / "tests/t.cpp", "ShowHelpTopic(\"test-only.html\");\n");
    // The presence of this file is what makes "build" a build folder, so x.cpp beside it is not
    // read.
    Write(root.Path() / "build/CMakeCache.txt", "");
    Write(root.Path() / "build/x.cpp", "ShowHelpTopic(\"built.html\");\n");

    const auto found = TopicsOpenedBySources(root.Path());
    EXPECT_EQ(found.topics, (std::set<std::string>{"website.html", "step.html"}));
    EXPECT_EQ(found.problems,
              (std::vector<std::string>{"ui/w.cpp:6: the help topic is no plain text literal"}));
}

TEST(HelpLinks, EveryLinkAndPictureOfTheHelpResolves) {
    // Joined puts all problems into the failure message, so a single run shows every broken link.
    const auto problems = CheckHelp(QM_HELP_SOURCE, QM_HELP_BUILT);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(HelpLinks, EveryTopicThatTheProgramOpensExists) {
    const auto found = TopicsOpenedBySources(QM_SOURCE_DIR);
    // A topic passed as a variable cannot be looked up below, so such a call fails the test here
    // instead of slipping through.
    EXPECT_TRUE(found.problems.empty()) << Joined(found.problems);
    // The Help menu's two topics at least, so a scan that finds nothing cannot pass.
    EXPECT_TRUE(found.topics.count("index.html"));
    EXPECT_TRUE(found.topics.count("step.html"));
    // The scan lower-cases the names, so on a case-sensitive file system the help files themselves
    // must have lower-case names. Each topic has to exist in both folders.
    for (const std::string &topic : found.topics) {
        EXPECT_TRUE(fs::is_regular_file(fs::path(QM_HELP_SOURCE) / topic)) << topic;
        EXPECT_TRUE(fs::is_regular_file(fs::path(QM_HELP_BUILT) / topic)) << topic;
    }
}

}  // namespace
