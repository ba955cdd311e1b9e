#include <gtest/gtest.h>

#include <filesystem>

#include "app/apppath.h"
#include "app/regex.h"
#include "app/strutil.h"
#include "app/upublic.h"
#include "tests/support/tempfolder.h"

namespace {

TEST(Bits, GetSetAndGetBits) {
    struct Case {
        long long value;
        int n;
        bool bit;
    };
    // Bits count from 1 at the low end: 32 has just bit 6 set, 31 has bits 1 to 5.
    for (const Case &c :
         {Case{1, 1, true}, Case{1, 2, false}, Case{32, 6, true}, Case{31, 6, false},
          Case{96, 7, true}, Case{13, 3, true}, Case{13, 2, false}, Case{0, 1, false}}) {
        EXPECT_EQ(GetBit(c.value, c.n), c.bit) << c.value << " bit " << c.n;
    }
    EXPECT_EQ(SetBit(13, 2, true), 15);
    EXPECT_EQ(SetBit(13, 3, false), 9);
    EXPECT_EQ(SetBit(13, 1, true), 13);  // already set: unchanged
    EXPECT_EQ(SetBit(0, 4, true), 8);
    // The arguments are first bit and number of bits: 108 is 1101100 in binary, and its low five
    // bits 01100 make 12.
    EXPECT_EQ(GetBits(96 + 12, 1, 5), 12);
    EXPECT_EQ(GetBits(0x7f, 6, 2), 3);
    EXPECT_EQ(GetBits(64 + 2, 1, 5), 2);
}

TEST(Strings, TrimRemovesBlanksAndControlsAtBothEndsOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"  a b  ", "a b"}, {"\r\n\tx\x01", "x"}, {" \t ", ""}, {"", ""}, {"\xe9 ", "\xe9"}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(Trim(in), out);
}

TEST(RegExTest, SharedModifiersAndGroups) {
    RegularExpression re;
    re.ModifierI = true;
    // The attribute pattern: lazy, case-insensitive, dot across line breaks, back-reference.
    re.SetExpression(R"(\s+.*?name\s*=\s*(["']?)(.*?)\1\s+)");
    ASSERT_TRUE(re.Exec(" input type=text\r\n NAME = 'user name' value=x "));
    EXPECT_EQ(re.Match(2), "user name");
    EXPECT_EQ(re.Match(1), "'");
    ASSERT_TRUE(re.Exec(" input username=a name=b "));
    EXPECT_EQ(re.Match(2), "a");  // the first "name=" wins, also at the end of a longer name

    re.SetExpression("https?://");
    EXPECT_TRUE(re.Exec("see HTTPS://host/"));
    EXPECT_EQ(re.MatchPos(0), 5);
    EXPECT_EQ(re.MatchLen(0), 8);
    EXPECT_FALSE(re.Exec("ftp://host/"));
    EXPECT_EQ(re.Match(0), "");

    re.SetExpression("^b$");  // ^ and $ only at the ends of the whole input
    EXPECT_FALSE(re.Exec("a\nb\nc"));
    EXPECT_TRUE(re.Exec("b"));

    re.SetExpression("a(");
    EXPECT_THROW(re.Exec("a"), std::runtime_error);
}

TEST(RegExTest, ExecNextWalksAllMatchesAndBytesPassThrough) {
    RegularExpression re;
    re.SetExpression("[0-9]+");
    std::vector<std::string> found;
    for (bool ok = re.Exec("a1 b22 \xe9 c333"); ok; ok = re.ExecNext())
        found.push_back(re.Match(0));
    EXPECT_EQ(found, (std::vector<std::string>{"1", "22", "333"}));
    re.SetExpression("\xe9(.)");
    ASSERT_TRUE(re.Exec("x\xe9y"));
    EXPECT_EQ(re.Match(1), "y");
}

}  // namespace

TEST(HelpFolderTest, BesideTheProgramElseTheInstalledShareFolder) {
    namespace fs = std::filesystem;
    TempFolder root;
    const std::string bin = (root.Path() / "bin").string() + "/";
    fs::create_directories(bin);
    const std::string share = (root.Path() / "share/quillmate/help").string() + "/";
    // Neither: the folder beside the program, so that a missing topic names that place.
    EXPECT_EQ(HelpFolder(bin), bin + "help/");
    fs::create_directories(share);
    EXPECT_EQ(HelpFolder(bin), share);
    fs::create_directories(bin + "help");
    EXPECT_EQ(HelpFolder(bin), bin + "help/");
}
