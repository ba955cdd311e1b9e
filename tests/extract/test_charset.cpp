/*
 * Checks the way of text through character encodings with tables of exact bytes: a label is
 * resolved to an encoding name, a page's bytes are decoded to UTF-8, and form text is encoded
 * again for sending. The same labels count in the header, in the page's own markup and for a form,
 * so a changed alias can show up in several tests. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>

#include "extract/charset.h"

namespace {

TEST(Charset, LabelsNameTheEncodingsBrowsersUse) {
    // Several labels may lead to one name, and letter case and outer blanks don't matter. A label
    // that is not known, such as "bogus", gives an empty name.
    const std::pair<std::string, std::string> cases[] = {
        {"latin1", "windows-1252"},
        {" ISO-8859-1 ", "windows-1252"},
        {"us-ascii", "windows-1252"},
        {"utf8", "UTF-8"},
        {"Shift_JIS", "Shift_JIS"},
        {"sjis", "Shift_JIS"},
        {"gb2312", "GBK"},
        {"ks_c_5601-1987", "EUC-KR"},
        {"koi8-r", "KOI8-R"},
        {"iso-8859-9", "windows-1254"},
        {"utf-16", "UTF-16LE"},
        {"bogus", ""},
        {"", ""},
    };
    for (const auto &[label, name] : cases)
        EXPECT_EQ(EncodingOfLabel(label), name) << label;
    // The parameter's name matches in any case. The quotes are dropped, but the value keeps its
    // spelling and is not yet resolved to an encoding name.
    EXPECT_EQ(CharsetParameter("text/html; Charset=\"ISO-8859-2\""), "ISO-8859-2");
    EXPECT_EQ(CharsetParameter("text/html"), "");
}

// The page's encoding as a browser finds it before decoding: byte order mark, header,
// <meta> in the first 1024 bytes, else by whether the bytes are UTF-8.
TEST(Charset, APageIsDecodedFromTheEncodingItDeclares) {
    // The expected text is UTF-8, whatever the encoding of the bytes.
    struct Case {
        const char *what;
        std::string bytes, contentType, encoding, text;
    };
    // The byte order mark wins over the header and is gone from the text, while a <meta> stays in
    // it unchanged. In the malformed row, 0xFF and the cut-off 0xC3 each become one U+FFFD (EF BF
    // BD).
    const Case cases[] = {
        {"header", "caf\xE9", "text/html; charset=latin1", "windows-1252", "caf\xC3\xA9"},
        {"byte order mark over the header", "\xEF\xBB\xBF\xC3\xA9", "text/html; charset=latin1",
         "UTF-8", "\xC3\xA9"},
        {"meta charset", "<meta charset='windows-1251'>\xE0", "text/html", "windows-1251",
         "<meta charset='windows-1251'>\xD0\xB0"},
        {"meta http-equiv",
         "<META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html;charset=koi8-r\">", "", "KOI8-R",
         "<META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html;charset=koi8-r\">"},
        {"meta content without http-equiv counts not", "<meta content=\"charset=koi8-r\">\xC3\xA9",
         "", "UTF-8", "<meta content=\"charset=koi8-r\">\xC3\xA9"},
        {"a meta in a comment counts not", "<!-- <meta charset=koi8-r> -->", "", "UTF-8",
         "<!-- <meta charset=koi8-r> -->"},
        {"a meta past 1024 bytes counts not", std::string(1100, ' ') + "<meta charset=koi8-r>\xE9",
         "", "windows-1252", std::string(1100, ' ') + "<meta charset=koi8-r>\xC3\xA9"},
        {"meta utf-16 means UTF-8", "<meta charset=utf-16>\xC3\xA9", "", "UTF-8",
         "<meta charset=utf-16>\xC3\xA9"},
        {"undeclared, not UTF-8", "\x80\xE9", "", "windows-1252", "\xE2\x82\xAC\xC3\xA9"},
        {"declared UTF-8, malformed", "a\xFF\xC3", "text/html;charset=utf-8", "UTF-8",
         "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"Shift_JIS", "\x82\xA0", "text/html; charset=shift_jis", "Shift_JIS", "\xE3\x81\x82"},
    };
    for (const Case &c : cases) {
        const DecodedPage page = DecodePage(c.bytes, c.contentType);
        EXPECT_EQ(page.encoding, c.encoding) << c.what;
        EXPECT_EQ(page.text, c.text) << c.what;
    }
}

// Characters the form's encoding lacks go out as "&#N;", as browsers send them.
TEST(Charset, FormTextIsEncodedWithReferencesForWhatTheEncodingLacks) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xC4\x81\xF0\x9F\x98\x80";  // aé€ā😀
    EXPECT_EQ(EncodeForForm(text, ""), text);
    // A reference holds the decimal code point: U+0101 gives 257, and the four-byte U+1F600 gives
    // a single 128512. The euro sign has a byte of its own here, 0x80.
    EXPECT_EQ(EncodeForForm(text, "windows-1252"), "a\xE9\x80&#257;&#128512;");
    EXPECT_EQ(EncodeForForm("\xC4\x83\xC4\x81", "ISO-8859-2"), "\xE3&#257;");
    EXPECT_EQ(EncodeForForm("\xE3\x81\x82\xC3\xA9", "Shift_JIS"), "\x82\xA0&#233;");
    // The literal is split because "a" is a hex digit and would be read as part of \x82. The
    // expected bytes switch back to ASCII with ESC ( B before the "a" and the reference.
    EXPECT_EQ(EncodeForForm("\xE3\x81\x82"
                            "a\xC3\xA9",
                            "ISO-2022-JP"),
              "\x1B$B$\"\x1B(Ba&#233;");
    // The malformed byte counts as U+FFFD, which is 65533 and not in windows-1252.
    EXPECT_EQ(EncodeForForm("a\xFF", "windows-1252"), "a&#65533;");
    const std::string latin1 = "latin1";
    // A null label keeps the page's encoding, a given one replaces it and is resolved like any
    // label, and UTF-16LE is sent as UTF-8.
    EXPECT_EQ(FormEncoding("Shift_JIS", nullptr), "Shift_JIS");
    EXPECT_EQ(FormEncoding("Shift_JIS", &latin1), "windows-1252");
    EXPECT_EQ(FormEncoding("UTF-16LE", nullptr), "UTF-8");
}

}  // namespace
