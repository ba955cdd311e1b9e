/*
 * Picks the encoding of a page or form and converts text between it and UTF-8. DecodePage asks
 * PageEncoding for the name, drops the byte order mark and passes the rest to DecodeToUtf8; forms
 * take a name from FormEncoding and go through EncodeWithRefs. Both directions handle UTF-8,
 * windows-1252 and x-user-defined here and send other names to iconv through RunIconv, whose
 * callback decides what replaces input that will not convert. NextCodePoint is the shared UTF-8
 * reader behind validation, repair and encoding.
 */
#include "extract/charset.h"

#include <errno.h>
#include <iconv.h>

#include <array>
#include <cstdint>
#include <memory>

#include "extract/ascii.h"
#include "extract/charref.h"
#include "extract/encodinglabels.h"

namespace {

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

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
    // The range allowed for the second byte only. The narrower limits set below shut out overlong
    // forms (E0, F0), surrogates (ED) and code points past U+10FFFF (F4).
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
            // The offending byte is not consumed, as it may start a character of its own: E2 82 41
            // gives one U+FFFD and then "A".
            i = j;
            return 0xFFFD;
        }
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    // The text ended inside a sequence. E2 82 at the end has j - i == 2 where 3 are needed, so
    // both bytes together give one U+FFFD.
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
    // iconv_open reports failure as -1, not null. Turning it into a null handle keeps the closer
    // from running on it and lets callers test the handle as a bool.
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
    // iconv's parameter is not const, though it only moves the pointer and does not write to the
    // input.
    char *inPtr = const_cast<char *>(in.data());
    std::size_t inLeft = in.size();
    auto drain = [&](char *outPtr) { out.append(buf, static_cast<std::size_t>(outPtr - buf)); };
    while (inLeft > 0) {
        char *outPtr = buf;
        std::size_t outLeft = sizeof buf;
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // Saved before drain, because appending may allocate and change errno.
        const int err = errno;
        drain(outPtr);
        // Either all input was taken, which leaves inLeft at 0 and ends the loop, or buf was full
        // and the next round goes on from the moved inPtr.
        if (rc != static_cast<std::size_t>(-1) || err == E2BIG)
            continue;
        // Back to the initial shift state before our own bytes go out.
        outPtr = buf;
        outLeft = sizeof buf;
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        drain(outPtr);
        // EINVAL means the input stops in the middle of a sequence. No more bytes will come, so
        // the handler runs once and the rest is dropped.
        const bool truncated = err == EINVAL;
        const std::size_t at = in.size() - inLeft;
        const std::size_t skip = onError(at);
        if (truncated) {
            inLeft = 0;
            break;
        }
        inPtr += skip;
        // Clamped so that a skip longer than the rest ends the loop and does not wrap inLeft
        // around.
        inLeft -= skip < inLeft ? skip : inLeft;
    }
    // A stateful encoding such as ISO-2022-JP needs a closing escape sequence to return to its
    // initial state; this call writes it.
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
            AppendUtf8(out, Windows1252CodePoint(b));
    }
    return out;
}

// How a character the encoding lacks is written: open, its number in decimal, close.
struct RefStyle {
    // Views only: the strings behind them must live until the encoding call returns.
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
        // These code points equal their windows-1252 byte. The others are looked up in the table:
        // U+20AC sits at index 0 and becomes 0x80, while U+4E2D is absent and becomes "&#20013;"
        // in a form.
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
        // The high bytes move to a private use block, 0x80 to U+F780 and 0xFF to U+F7FF, so
        // EncodeUserDefined can turn them back without loss.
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

}  // namespace

std::uint32_t Windows1252CodePoint(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWin1252High[byte - 0x80] : byte;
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
            // A set high bit in one of the eight bytes means non-ASCII text, which the code below
            // takes one character at a time.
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
        // U+FFFD is also a legal character, so the result alone does not prove an error. Only its
        // own encoding EF BF BD is accepted; a malformed part never consists of those three bytes.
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
    // The whole page, whatever its length, turns into a single U+FFFD.
    if (encoding == "replacement")
        return bytes.empty() ? std::string() : std::string(kReplacementChar);
    const std::string_view iconvName = IconvNameOf(encoding);
    IconvHandle cd = !iconvName.empty() ? OpenIconv("UTF-8", iconvName) : nullptr;
    // A name that iconv has no converter for is read as UTF-8, so the caller gets well-formed text
    // in this case too.
    if (!cd)
        return Utf8Sanitized(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    // One byte is skipped for each failure, so conversion is tried again from the very next byte.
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
    // An empty result, from a missing charset or a label that names no encoding, passes the choice
    // on to the next source.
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
    // The members of a braced list are evaluated left to right, so the text is decoded before
    // encoding is moved from. Swapping the members of DecodedPage would break this.
    return {DecodeToUtf8(bytes.substr(bom), encoding), std::move(encoding)};
}

std::string FormEncoding(std::string_view pageEncoding, const std::string *acceptCharset) {
    std::string encoding(pageEncoding.empty() ? "UTF-8" : pageEncoding);
    if (acceptCharset) {
        // The attribute's mere presence discards the page's encoding, so an empty accept-charset
        // gives UTF-8 even on a windows-1252 page.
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
    // Checked last so that it covers names from the page and from accept-charset alike.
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
    const std::string_view iconvName = IconvNameOf(encoding);
    IconvHandle cd = !iconvName.empty() ? OpenIconv(iconvName, "UTF-8") : nullptr;
    // Repaired before iconv sees it, so a conversion failure means a character the target lacks,
    // and the failure position is the start of a whole character.
    const std::string text = Utf8Sanitized(utf8);
    if (!cd)
        return text;
    std::string out;
    out.reserve(text.size());
    RunIconv(static_cast<iconv_t>(cd.get()), text, out, [&out, &text, style](std::size_t at) {
        // NextCodePoint moves next past the character, so the skip is its full UTF-8 length, such
        // as 3 for U+4E2D. The position refers to text, which is why the callback reads text and
        // not utf8.
        std::size_t next = at;
        AppendCharRef(out, NextCodePoint(text, next), style);
        return next - at;
    });
    return out;
}
