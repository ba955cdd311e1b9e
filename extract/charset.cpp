#include "extract/charset.h"

#include <errno.h>
#include <iconv.h>

#include <array>
#include <cstdint>
#include <memory>

#include "extract/charref.h"

namespace {

// An encoding: its canonical name, its name for iconv ("" when our own code converts it),
// and its labels (lower case).
struct Encoding {
    std::string_view name;
    std::string_view iconvName;
    std::initializer_list<std::string_view> labels;
};

const Encoding kEncodings[] = {
    {"UTF-8",
     "",
     {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8"}},
    {"IBM866", "IBM866", {"866", "cp866", "csibm866", "ibm866"}},
    {"ISO-8859-2",
     "ISO-8859-2",
     {"csisolatin2", "iso-8859-2", "iso-ir-101", "iso8859-2", "iso88592", "iso_8859-2",
      "iso_8859-2:1987", "l2", "latin2"}},
    {"ISO-8859-3",
     "ISO-8859-3",
     {"csisolatin3", "iso-8859-3", "iso-ir-109", "iso8859-3", "iso88593", "iso_8859-3",
      "iso_8859-3:1988", "l3", "latin3"}},
    {"ISO-8859-4",
     "ISO-8859-4",
     {"csisolatin4", "iso-8859-4", "iso-ir-110", "iso8859-4", "iso88594", "iso_8859-4",
      "iso_8859-4:1988", "l4", "latin4"}},
    {"ISO-8859-5",
     "ISO-8859-5",
     {"csisolatincyrillic", "cyrillic", "iso-8859-5", "iso-ir-144", "iso8859-5", "iso88595",
      "iso_8859-5", "iso_8859-5:1988"}},
    {"ISO-8859-6",
     "ISO-8859-6",
     {"arabic", "asmo-708", "csiso88596e", "csiso88596i", "csisolatinarabic", "ecma-114",
      "iso-8859-6", "iso-8859-6-e", "iso-8859-6-i", "iso-ir-127", "iso8859-6", "iso88596",
      "iso_8859-6", "iso_8859-6:1987"}},
    {"ISO-8859-7",
     "ISO-8859-7",
     {"csisolatingreek", "ecma-118", "elot_928", "greek", "greek8", "iso-8859-7", "iso-ir-126",
      "iso8859-7", "iso88597", "iso_8859-7", "iso_8859-7:1987", "sun_eu_greek"}},
    {"ISO-8859-8",
     "ISO-8859-8",
     {"csiso88598e", "csisolatinhebrew", "hebrew", "iso-8859-8", "iso-8859-8-e", "iso-ir-138",
      "iso8859-8", "iso88598", "iso_8859-8", "iso_8859-8:1988", "visual"}},
    {"ISO-8859-8-I", "ISO-8859-8", {"csiso88598i", "iso-8859-8-i", "logical"}},
    {"ISO-8859-10",
     "ISO-8859-10",
     {"csisolatin6", "iso-8859-10", "iso-ir-157", "iso8859-10", "iso885910", "l6", "latin6"}},
    {"ISO-8859-13", "ISO-8859-13", {"iso-8859-13", "iso8859-13", "iso885913"}},
    {"ISO-8859-14", "ISO-8859-14", {"iso-8859-14", "iso8859-14", "iso885914"}},
    {"ISO-8859-15",
     "ISO-8859-15",
     {"csisolatin9", "iso-8859-15", "iso8859-15", "iso885915", "iso_8859-15", "l9"}},
    {"ISO-8859-16", "ISO-8859-16", {"iso-8859-16"}},
    {"KOI8-R", "KOI8-R", {"cskoi8r", "koi", "koi8", "koi8-r", "koi8_r"}},
    {"KOI8-U", "KOI8-U", {"koi8-ru", "koi8-u"}},
    {"macintosh", "MACINTOSH", {"csmacintosh", "mac", "macintosh", "x-mac-roman"}},
    {"windows-874",
     "CP874",
     {"dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620", "windows-874"}},
    {"windows-1250", "CP1250", {"cp1250", "windows-1250", "x-cp1250"}},
    {"windows-1251", "CP1251", {"cp1251", "windows-1251", "x-cp1251"}},
    {"windows-1252",
     "",
     {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1",
      "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1",
      "us-ascii", "windows-1252", "x-cp1252"}},
    {"windows-1253", "CP1253", {"cp1253", "windows-1253", "x-cp1253"}},
    {"windows-1254",
     "CP1254",
     {"cp1254", "csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599", "iso_8859-9",
      "iso_8859-9:1989", "l5", "latin5", "windows-1254", "x-cp1254"}},
    {"windows-1255", "CP1255", {"cp1255", "windows-1255", "x-cp1255"}},
    {"windows-1256", "CP1256", {"cp1256", "windows-1256", "x-cp1256"}},
    {"windows-1257", "CP1257", {"cp1257", "windows-1257", "x-cp1257"}},
    {"windows-1258", "CP1258", {"cp1258", "windows-1258", "x-cp1258"}},
    {"x-mac-cyrillic", "MAC-CYRILLIC", {"x-mac-cyrillic", "x-mac-ukrainian"}},
    {"GBK",
     "GBK",
     {"chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk",
      "iso-ir-58", "x-gbk"}},
    {"gb18030", "GB18030", {"gb18030"}},
    {"Big5", "BIG5-HKSCS", {"big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5"}},
    {"EUC-JP", "EUC-JP", {"cseucpkdfmtjapanese", "euc-jp", "x-euc-jp"}},
    {"ISO-2022-JP", "ISO-2022-JP", {"csiso2022jp", "iso-2022-jp"}},
    {"Shift_JIS",
     "CP932",
     {"csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j",
      "x-sjis"}},
    {"EUC-KR",
     "CP949",
     {"cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987",
      "ks_c_5601-1989", "ksc5601", "ksc_5601", "windows-949"}},
    {"replacement",
     "",
     {"csiso2022kr", "hz-gb-2312", "iso-2022-cn", "iso-2022-cn-ext", "iso-2022-kr"}},
    {"UTF-16BE", "UTF-16BE", {"unicodefffe", "utf-16be"}},
    {"UTF-16LE",
     "UTF-16LE",
     {"csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "utf-16", "utf-16le"}},
    {"x-user-defined", "", {"x-user-defined"}},
};

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

bool IsAsciiWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

bool StartsNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.size() >= at + prefix.size() &&
           EqualsNoCase(text.substr(at, prefix.size()), prefix);
}

std::string_view TrimWhite(std::string_view s) {
    while (!s.empty() && IsAsciiWhite(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsAsciiWhite(s.back()))
        s.remove_suffix(1);
    return s;
}

const Encoding *FindEncoding(std::string_view name) {
    for (const Encoding &e : kEncodings)
        if (e.name == name)
            return &e;
    return nullptr;
}

// What windows-1252 gives for the bytes 0x80 to 0x9F.
constexpr std::array<std::uint16_t, 32> kWin1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The next code point of well-formed UTF-8 text at i, advancing i; malformed bytes give
// U+FFFD, one per maximal malformed part, as the Encoding standard's decoder gives.
std::uint32_t NextCodePoint(std::string_view s, std::size_t &i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t need = 0;
    std::uint32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0;
        if (b0 == 0xED)
            hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;
        if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        ++i;
        return 0xFFFD;
    }
    std::size_t j = i + 1;
    for (std::size_t k = 0; k < need; ++k, ++j) {
        if (j >= s.size())
            break;
        const auto b = static_cast<unsigned char>(s[j]);
        if (b < lo || b > hi) {
            i = j;
            return 0xFFFD;
        }
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (j - i != need + 1) {
        i = j;
        return 0xFFFD;
    }
    i = j;
    return cp;
}

// UTF-8 with every malformed part replaced by U+FFFD.
std::string Utf8Sanitized(std::string_view s) {
    if (IsValidUtf8(s))
        return std::string(s);
    std::string out;
    out.reserve(s.size() + 16);
    for (std::size_t i = 0; i < s.size();)
        AppendUtf8(out, NextCodePoint(s, i));
    return out;
}

struct IconvCloser {
    void operator()(void *cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle OpenIconv(std::string_view to, std::string_view from) {
    const iconv_t cd = iconv_open(std::string(to).c_str(), std::string(from).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    return IconvHandle(cd);
}

// Runs iconv over the whole input. onError is called with the input position of a byte
// sequence it cannot convert and returns how many input bytes to skip after writing its
// own replacement into out.
template <typename OnError>
void RunIconv(iconv_t cd, std::string_view in, std::string &out, OnError onError) {
    char buf[4096];
    char *inPtr = const_cast<char *>(in.data());
    std::size_t inLeft = in.size();
    auto drain = [&](char *outPtr) { out.append(buf, static_cast<std::size_t>(outPtr - buf)); };
    while (inLeft > 0) {
        char *outPtr = buf;
        std::size_t outLeft = sizeof buf;
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        const int err = errno;
        drain(outPtr);
        if (rc != static_cast<std::size_t>(-1) || err == E2BIG)
            continue;
        // Back to the initial shift state before our own bytes go out.
        outPtr = buf;
        outLeft = sizeof buf;
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        drain(outPtr);
        const bool truncated = err == EINVAL;
        const std::size_t at = in.size() - inLeft;
        const std::size_t skip = onError(at);
        if (truncated) {
            inLeft = 0;
            break;
        }
        inPtr += skip;
        inLeft -= skip < inLeft ? skip : inLeft;
    }
    char *outPtr = buf;
    std::size_t outLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    drain(outPtr);
}

std::string DecodeWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.push_back(c);
        else
            AppendUtf8(out, b < 0xA0 ? kWin1252High[b - 0x80] : b);
    }
    return out;
}

// How a character the encoding lacks is written: open, its number in decimal, close.
struct RefStyle {
    std::string_view open, close;
};

void AppendCharRef(std::string &out, std::uint32_t cp, RefStyle style) {
    out.append(style.open);
    out += std::to_string(cp);
    out.append(style.close);
}

std::string EncodeWindows1252(std::string_view utf8, RefStyle style) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = NextCodePoint(utf8, i);
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        std::size_t k = 0;
        while (k < kWin1252High.size() && kWin1252High[k] != cp)
            ++k;
        if (k < kWin1252High.size())
            out.push_back(static_cast<char>(0x80 + k));
        else
            AppendCharRef(out, cp, style);
    }
    return out;
}

std::string DecodeUserDefined(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        AppendUtf8(out, b < 0x80 ? b : 0xF780u + b - 0x80);
    }
    return out;
}

std::string EncodeUserDefined(std::string_view utf8, RefStyle style) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = NextCodePoint(utf8, i);
        if (cp < 0x80)
            out.push_back(static_cast<char>(cp));
        else if (cp >= 0xF780 && cp <= 0xF7FF)
            out.push_back(static_cast<char>(cp - 0xF780 + 0x80));
        else
            AppendCharRef(out, cp, style);
    }
    return out;
}

bool IsMetaSpace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// One attribute of a tag as the prescan reads it ("get an attribute"): name and value in
// lower case. Returns false at the tag's end or the end of the bytes.
bool PrescanAttribute(std::string_view b, std::size_t &p, std::string &name, std::string &value) {
    const std::size_t n = b.size();
    while (p < n && (IsMetaSpace(b[p]) || b[p] == '/'))
        ++p;
    if (p >= n || b[p] == '>')
        return false;
    name.clear();
    value.clear();
    for (;; ++p) {
        if (p >= n)
            return false;
        const char c = b[p];
        if (c == '=' && !name.empty()) {
            ++p;
            break;
        }
        if (IsMetaSpace(c)) {
            while (p < n && IsMetaSpace(b[p]))
                ++p;
            if (p >= n)
                return false;
            if (b[p] != '=')
                return true;
            ++p;
            break;
        }
        if (c == '/' || c == '>')
            return true;
        name.push_back(LowerAscii(c));
    }
    while (p < n && IsMetaSpace(b[p]))
        ++p;
    if (p >= n)
        return false;
    if (b[p] == '"' || b[p] == '\'') {
        const char q = b[p++];
        for (; p < n; ++p) {
            if (b[p] == q) {
                ++p;
                return true;
            }
            value.push_back(LowerAscii(b[p]));
        }
        return false;
    }
    if (b[p] == '>')
        return true;
    for (; p < n; ++p) {
        if (IsMetaSpace(b[p]) || b[p] == '>')
            return true;
        value.push_back(LowerAscii(b[p]));
    }
    return false;
}

// The charset named in a meta element's content attribute, as written; "" when none.
std::string CharsetInContent(std::string_view s) {
    std::size_t p = 0;
    for (;;) {
        std::size_t hit = std::string_view::npos;
        for (std::size_t i = p; i + 7 <= s.size(); ++i)
            if (StartsNoCase(s, i, "charset")) {
                hit = i;
                break;
            }
        if (hit == std::string_view::npos)
            return {};
        p = hit + 7;
        while (p < s.size() && IsMetaSpace(s[p]))
            ++p;
        if (p >= s.size() || s[p] != '=')
            continue;
        ++p;
        while (p < s.size() && IsMetaSpace(s[p]))
            ++p;
        if (p >= s.size())
            return {};
        if (s[p] == '"' || s[p] == '\'') {
            const std::size_t close = s.find(s[p], p + 1);
            if (close == std::string_view::npos)
                return {};
            return std::string(s.substr(p + 1, close - p - 1));
        }
        std::size_t e = p;
        while (e < s.size() && !IsMetaSpace(s[e]) && s[e] != ';')
            ++e;
        return std::string(s.substr(p, e - p));
    }
}

// A meta tag's attributes from p (just past "<meta" and its space or "/"): the encoding
// it names, or "" when it names none.
std::string PrescanMeta(std::string_view b, std::size_t &p) {
    std::string name, value, charset;
    bool gotPragma = false, seenHttpEquiv = false, seenContent = false, seenCharset = false;
    int needPragma = -1;  // -1 unknown, 0 no, 1 yes
    while (PrescanAttribute(b, p, name, value)) {
        if (name == "http-equiv") {
            if (seenHttpEquiv)
                continue;
            seenHttpEquiv = true;
            gotPragma = value == "content-type";
        } else if (name == "content") {
            if (seenContent)
                continue;
            seenContent = true;
            const std::string label = CharsetInContent(value);
            if (!label.empty() && charset.empty() && !seenCharset) {
                charset = EncodingOfLabel(label);
                if (!charset.empty())
                    needPragma = 1;
            }
        } else if (name == "charset") {
            if (seenCharset)
                continue;
            seenCharset = true;
            charset = EncodingOfLabel(value);
            needPragma = 0;
        }
    }
    if (needPragma < 0 || (needPragma == 1 && !gotPragma) || charset.empty())
        return {};
    if (charset == "UTF-16BE" || charset == "UTF-16LE")
        return "UTF-8";
    if (charset == "x-user-defined")
        return "windows-1252";
    return charset;
}

bool IsAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string EncodingOfLabel(std::string_view label) {
    label = TrimWhite(label);
    for (const Encoding &e : kEncodings)
        for (std::string_view l : e.labels)
            if (EqualsNoCase(label, l))
                return std::string(e.name);
    return {};
}

std::string CharsetParameter(std::string_view contentType) {
    std::size_t p = contentType.find(';');
    while (p != std::string_view::npos) {
        const std::size_t next = contentType.find(';', p + 1);
        std::string_view param = TrimWhite(contentType.substr(p + 1, next - p - 1));
        const std::size_t eq = param.find('=');
        if (eq != std::string_view::npos &&
            EqualsNoCase(TrimWhite(param.substr(0, eq)), "charset")) {
            std::string_view value = TrimWhite(param.substr(eq + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
        p = next;
    }
    return {};
}

std::string PrescanEncoding(std::string_view bytes) {
    const std::string_view b = bytes.substr(0, 1024);
    const std::size_t n = b.size();
    for (std::size_t p = 0; p < n;) {
        if (b.compare(p, 4, "<!--") == 0) {
            // Ends at the first "-->", whose dashes may be those of "<!--" itself.
            const std::size_t end = b.find("-->", p + 2);
            if (end == std::string_view::npos)
                return {};
            p = end + 3;
        } else if (StartsNoCase(b, p, "<meta") && p + 5 < n &&
                   (IsMetaSpace(b[p + 5]) || b[p + 5] == '/')) {
            p += 6;
            std::string found = PrescanMeta(b, p);
            if (!found.empty())
                return found;
        } else if (b[p] == '<' && p + 1 < n &&
                   (IsAsciiAlpha(b[p + 1]) ||
                    (b[p + 1] == '/' && p + 2 < n && IsAsciiAlpha(b[p + 2])))) {
            while (p < n && !IsMetaSpace(b[p]) && b[p] != '>')
                ++p;
            std::string name, value;
            while (PrescanAttribute(b, p, name, value)) {
            }
            ++p;
        } else if (b[p] == '<' && p + 1 < n &&
                   (b[p + 1] == '!' || b[p + 1] == '/' || b[p + 1] == '?')) {
            const std::size_t gt = b.find('>', p + 2);
            if (gt == std::string_view::npos)
                return {};
            p = gt + 1;
        } else {
            ++p;
        }
    }
    return {};
}

bool IsValidUtf8(std::string_view text) {
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t w;
            __builtin_memcpy(&w, s + i, 8);
            if (w & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        std::size_t at = i;
        if (NextCodePoint(text, at) == 0xFFFD &&
            !(at - i == 3 && s[i] == 0xEF && s[i + 1] == 0xBF && s[i + 2] == 0xBD))
            return false;
        i = at;
    }
    return true;
}

std::string DecodeToUtf8(std::string_view bytes, std::string_view encoding) {
    if (encoding.empty() || encoding == "UTF-8")
        return Utf8Sanitized(bytes);
    if (encoding == "windows-1252")
        return DecodeWindows1252(bytes);
    if (encoding == "x-user-defined")
        return DecodeUserDefined(bytes);
    if (encoding == "replacement")
        return bytes.empty() ? std::string() : std::string(kReplacementChar);
    const Encoding *e = FindEncoding(encoding);
    IconvHandle cd = e && !e->iconvName.empty() ? OpenIconv("UTF-8", e->iconvName) : nullptr;
    if (!cd)
        return Utf8Sanitized(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    RunIconv(static_cast<iconv_t>(cd.get()), bytes, out, [&out](std::size_t) {
        out.append(kReplacementChar);
        return std::size_t{1};
    });
    return out;
}

std::string PageEncoding(std::string_view bytes, std::string_view contentType,
                         std::size_t *bomLength) {
    std::size_t bom = 0;
    std::string encoding;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        encoding = "UTF-8";
        bom = 3;
    } else if (bytes.substr(0, 2) == "\xFE\xFF") {
        encoding = "UTF-16BE";
        bom = 2;
    } else if (bytes.substr(0, 2) == "\xFF\xFE") {
        encoding = "UTF-16LE";
        bom = 2;
    }
    if (bomLength)
        *bomLength = bom;
    if (encoding.empty())
        encoding = EncodingOfLabel(CharsetParameter(contentType));
    if (encoding.empty())
        encoding = PrescanEncoding(bytes);
    if (encoding.empty())
        encoding = IsValidUtf8(bytes) ? "UTF-8" : "windows-1252";
    return encoding;
}

DecodedPage DecodePage(std::string_view bytes, std::string_view contentType) {
    std::size_t bom = 0;
    std::string encoding = PageEncoding(bytes, contentType, &bom);
    return {DecodeToUtf8(bytes.substr(bom), encoding), std::move(encoding)};
}

std::string FormEncoding(std::string_view pageEncoding, const std::string *acceptCharset) {
    std::string encoding(pageEncoding.empty() ? "UTF-8" : pageEncoding);
    if (acceptCharset) {
        encoding = "UTF-8";
        const std::string_view list = *acceptCharset;
        for (std::size_t p = 0; p < list.size();) {
            while (p < list.size() && IsAsciiWhite(list[p]))
                ++p;
            std::size_t e = p;
            while (e < list.size() && !IsAsciiWhite(list[e]))
                ++e;
            if (e > p) {
                const std::string found = EncodingOfLabel(list.substr(p, e - p));
                if (!found.empty()) {
                    encoding = found;
                    break;
                }
            }
            p = e;
        }
    }
    if (encoding == "UTF-16BE" || encoding == "UTF-16LE" || encoding == "replacement")
        return "UTF-8";
    return encoding;
}

std::string EncodeForForm(std::string_view utf8, std::string_view encoding) {
    return EncodeWithRefs(utf8, encoding, "&#", ";");
}

std::string EncodeWithRefs(std::string_view utf8, std::string_view encoding,
                           std::string_view refOpen, std::string_view refClose) {
    const RefStyle style{refOpen, refClose};
    if (encoding.empty() || encoding == "UTF-8" || encoding == "UTF-16BE" ||
        encoding == "UTF-16LE" || encoding == "replacement")
        return Utf8Sanitized(utf8);
    if (encoding == "windows-1252")
        return EncodeWindows1252(utf8, style);
    if (encoding == "x-user-defined")
        return EncodeUserDefined(utf8, style);
    const Encoding *e = FindEncoding(encoding);
    IconvHandle cd = e && !e->iconvName.empty() ? OpenIconv(e->iconvName, "UTF-8") : nullptr;
    const std::string text = Utf8Sanitized(utf8);
    if (!cd)
        return text;
    std::string out;
    out.reserve(text.size());
    RunIconv(static_cast<iconv_t>(cd.get()), text, out, [&out, &text, style](std::size_t at) {
        std::size_t next = at;
        AppendCharRef(out, NextCodePoint(text, next), style);
        return next - at;
    });
    return out;
}
