// The entries a form sends from its stored elements, and how they are written into a
// request.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/elementflags.h"
#include "engine/entrylist.h"
#include "engine/formencode.h"
#include "tests/support/tempfolder.h"

namespace {

using namespace std::string_literals;

// Kinds and marks share one number, so the tests combine a kind such as 6 with these masks.
constexpr long long kToggle = FlagMask(kFlagToggle), kOn = FlagMask(kFlagOn),
                    kSubmitter = FlagMask(kFlagSubmitter), kPressed = FlagMask(kFlagPressed);

// Writes the entries as one line for comparison, each as name=value#index, with "[file]" before
// the index of a file. The index is the element's place in the stored list, so skipped elements
// leave gaps, as in "box=on#0 group=2#2".
std::string Pairs(const std::vector<FormEntry> &entries) {
    std::string out;
    for (const FormEntry &e : entries)
        out += (out.empty() ? "" : " ") + e.name + "=" + e.value + (e.isFile ? "[file]" : "") +
               "#" + std::to_string(e.element);
    return out;
}

// Sets the name and the value and leaves the other fields at their defaults. Tests that need a
// file set isFile and the file fields themselves.
FormEntry Entry(const std::string &name, const std::string &value) {
    FormEntry e;
    e.name = name;
    e.value = value;
    return e;
}

// A toggle is sent when it is on and a submitter when it was pressed. A pressed image button (kind
// 8) becomes two entries, "pic.x" and "pic.y", or plain "x" and "y" without a name, both from the
// same element. A ticked box without a name sends nothing.
TEST(EntryList, MarkedElementsSendAsTheirMarksSay) {
    const std::vector<StoredElement> elements = {
        {"box", "on", 6 | kToggle | kOn},
        {"unticked", "v", 6 | kToggle},
        {"group", "2", 9 | kToggle | kOn},
        {"nogroup", "1", 9 | kToggle},
        {"go", "Go", 11 | kSubmitter},
        {"pressed", "P", 11 | kSubmitter | kPressed},
        {"pic", "", 8 | kSubmitter | kPressed},
        {"", "", 8 | kSubmitter | kPressed},
        {"", "x", 6 | kToggle | kOn},
        {"photo", "/tmp/p.png", 12},
        {"text", "t", 1 | FlagMask(kFlagPreDefined) | FlagMask(kFlagLive)},
    };
    EXPECT_EQ(Pairs(BuildEntryList(elements)),
              "box=on#0 group=2#2 pressed=P#5 pic.x=0#6 pic.y=0#6 x=0#7 y=0#7 "
              "photo=/tmp/p.png[file]#9 text=t#10");
}

// Elements stored before the marks existed (kinds only, image and attribute bits) are all
// sent with their values, in their order, as they always were.
TEST(EntryList, ElementsWithoutMarksSendAsBefore) {
    std::vector<StoredElement> elements;
    std::string want;
    // The range includes kinds 6, 8, 9 and 11, which the test above drops or splits once they are
    // marked. Odd kinds also get the predefined bit, which must make no difference.
    for (int kind = 0; kind <= 11; ++kind) {
        const std::string name = "k" + std::to_string(kind);
        elements.push_back({name, "v", kind | (kind % 2 ? FlagMask(kFlagPreDefined) : 0)});
        want += (want.empty() ? "" : " ") + name + "=v#" + std::to_string(kind);
    }
    // An unmarked element is sent even without a name. It follows kinds 0 to 11, hence its index
    // 12.
    elements.push_back({"", "nameless", 1});
    want += " =nameless#12";
    EXPECT_EQ(Pairs(BuildEntryList(elements)), want);
}

// Of the punctuation, "*-._" stays as it is and the rest is escaped, even "~" and "!". Line breaks
// written as CR LF, LF or CR all become %0D%0A. An empty charset gives the same bytes as "utf-8"
// here.
TEST(FormEncode, UrlencodedAsTheStandardWritesIt) {
    const std::vector<FormEntry> entries = {Entry("a b", "*-._~!'()+&=%/"),
                                            Entry("line", "1\r\n2\n3\r4"),
                                            Entry("\xC3\xA9", "\xE2\x82\xAC"), Entry("empty", "")};
    const std::string query =
        "a+b=*-._%7E%21%27%28%29%2B%26%3D%25%2F&line=1%0D%0A2%0D%0A3%0D%0A4"
        "&%C3%A9=%E2%82%AC&empty=";
    EXPECT_EQ(EncodeFormQuery(entries, ""), query);
    const EncodedBody body = EncodeFormBody(entries, FormEnctype::UrlEncoded, "utf-8");
    EXPECT_EQ(body.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(body.body, query);  // no "&" after the last pair
    // Under "latin1" the euro sign becomes byte 80, as in windows-1252. The last character has no
    // byte there, so it turns into "&#257;", which is then escaped to %26%23257%3B.
    EXPECT_EQ(EncodeFormQuery({Entry("e", "\xC3\xA9\xE2\x82\xAC\xC4\x81")}, "latin1"),
              "e=%E9%80%26%23257%3B");
    EXPECT_EQ(EncodeFormQuery({}, ""), "");
}

// Names and file names escape quotes as %22 and line breaks as %0D%0A, while values keep real line
// breaks, made CR LF. File data goes out untouched.
TEST(FormEncode, MultipartAsTheStandardWritesIt) {
    FormEntry file = Entry("up\"load", "/x/a\"b.txt");
    file.isFile = true;
    file.fileName = "a\"b\r\n.txt";
    file.fileType = "text/plain";
    // The length is given because the data holds a zero byte, at which a plain literal would end.
    // The "s" suffix in the expected body is there for the same reason.
    file.fileData = std::string("x\0y", 3);
    // A file field without a file is still sent, with an empty file name and no data.
    FormEntry none = Entry("f", "");
    none.isFile = true;
    none.fileType = "application/octet-stream";
    const std::vector<FormEntry> entries = {Entry("a\nb", "1\n2"), file, none,
                                            Entry("\xC4\x81", "\xC4\x81")};
    // The boundary is passed in so that the body can be compared byte for byte.
    const EncodedBody body = EncodeFormBody(entries, FormEnctype::Multipart, "latin1", "XyZ");
    EXPECT_EQ(body.contentType, "multipart/form-data; boundary=XyZ");
    EXPECT_EQ(body.body,
              "--XyZ\r\n"
              "Content-Disposition: form-data; name=\"a%0D%0Ab\"\r\n\r\n"
              "1\r\n2\r\n"
              "--XyZ\r\n"
              "Content-Disposition: form-data; name=\"up%22load\"; "
              "filename=\"a%22b%0D%0A.txt\"\r\n"
              "Content-Type: text/plain\r\n\r\n"
              "x\0y\r\n"s +
                  "--XyZ\r\n"
                  "Content-Disposition: form-data; name=\"f\"; filename=\"\"\r\n"
                  "Content-Type: application/octet-stream\r\n\r\n\r\n"
                  "--XyZ\r\n"
                  "Content-Disposition: form-data; name=\"&#257;\"\r\n\r\n"
                  "&#257;\r\n"
                  "--XyZ--\r\n");
}

// Nothing is escaped in this format, so "&#257;" stands as it is. A file is written as the last
// part of its path: "/home/u/p.png" gives "p.png".
TEST(FormEncode, TextPlainAsTheStandardWritesIt) {
    FormEntry file = Entry("f", "/home/u/p.png");
    file.isFile = true;
    const EncodedBody body =
        EncodeFormBody({Entry("a", "1 2"), Entry("b", "x\ny"), file, Entry("c", "\xC4\x81")},
                       FormEnctype::TextPlain, "windows-1252");
    EXPECT_EQ(body.contentType, "text/plain");
    EXPECT_EQ(body.body, "a=1 2\r\nb=x\r\ny\r\nf=p.png\r\nc=&#257;\r\n");
}

// The whole string has to match, in any case of letters. With a trailing ";" it is unknown and
// falls back to the urlencoded default, as an empty one does.
TEST(FormEncode, EnctypesAndGetAddresses) {
    EXPECT_EQ(EnctypeOf("Multipart/Form-Data"), FormEnctype::Multipart);
    EXPECT_EQ(EnctypeOf("text/PLAIN"), FormEnctype::TextPlain);
    EXPECT_EQ(EnctypeOf("text/plain;"), FormEnctype::UrlEncoded);
    EXPECT_EQ(EnctypeOf(""), FormEnctype::UrlEncoded);
    // A stored GET action holds a query only when it was typed by hand: it is kept.
    const std::pair<std::string, std::string> cases[] = {
        {"http://h/p", "http://h/p?q=1"},
        {"http://h/p?old=1", "http://h/p?old=1&q=1"},
        {"http://h/p?old=1#f", "http://h/p?old=1&q=1"},
        {"http://h/p#f?x", "http://h/p?q=1"},
    };
    for (const auto &[action, address] : cases)
        EXPECT_EQ(GetActionAddress(action, "q=1"), address) << action;
    // Without pairs a bare "?" is still added, unless the action already has a query.
    EXPECT_EQ(GetActionAddress("http://h/p", ""), "http://h/p?");
    EXPECT_EQ(GetActionAddress("http://h/p?a=1", ""), "http://h/p?a=1");
}

TEST(UploadFile, AFileIsReadWithItsNameAndTypeOrNamedWhenItCannotBe) {
    TempFolder folder;
    const std::string path = (folder.Path() / "Scan.PDF").string();
    std::ofstream(path, std::ios::binary) << "%PDF";
    FormEntry e = Entry("f", path);
    std::string error;
    ASSERT_TRUE(ReadUploadFile(e, &error)) << error;
    EXPECT_EQ(e.fileName, "Scan.PDF");
    EXPECT_EQ(e.fileType, "application/pdf");
    EXPECT_EQ(e.fileData, "%PDF");

    FormEntry empty = Entry("f", "");
    EXPECT_TRUE(ReadUploadFile(empty, &error));
    EXPECT_EQ(empty.fileName, "");
    EXPECT_EQ(empty.fileType, "application/octet-stream");

    FormEntry dir = Entry("f", folder.Path().string());
    EXPECT_FALSE(ReadUploadFile(dir, &error));
    EXPECT_EQ(error, "the file to upload " + folder.Path().filename().string() +
                         " could not be read: it is a folder");

    const std::pair<std::string, std::string> types[] = {
        {"a.jpg", "image/jpeg"},
        {"b.JPEG", "image/jpeg"},
        {"c.png", "image/png"},
        {"d.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"e.csv", "text/csv"},
        {"noext", "application/octet-stream"},
        {"f.xyz", "application/octet-stream"}};
    for (const auto &[name, type] : types)
        EXPECT_EQ(FileContentType(name), type) << name;
}

}  // namespace
