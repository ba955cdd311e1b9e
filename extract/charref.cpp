/*
 * Replaces character references in one left-to-right pass over the text. DecodeCharRefs copies the
 * text between ampersands and passes each "&" to DecodeNumber or DecodeNamed, which append the
 * decoded characters and return how many input characters they used. A return of 0 means nothing
 * was appended, and the "&" is then written as it stands. Decoded output is not scanned again, so
 * "&amp;lt;" becomes "&lt;" and no more.
 */
#include "extract/charref.h"

#include <algorithm>
#include <iterator>

#include "extract/ascii.h"
#include "extract/charset.h"

namespace {

struct NamedRef {
    std::string_view name;  // without "&", with the ";" when it has one
    std::string_view text;
};

constexpr NamedRef kNamedRefs[] = {
#include "extract/charrefs.inc"
};

// The longest name without ";" (legacy names are at most this long).
constexpr std::size_t kLegacyMax = 6;
// The longest name with its ";".
constexpr std::size_t kNameMax = 32;

bool IsHexDigit(char c) {
    return HexValue(c) >= 0;
}
bool IsAlnum(char c) {
    return IsAsciiDigit(c) || IsAsciiAlpha(c);
}

const NamedRef *FindNamed(std::string_view name) {
    // The binary search needs kNamedRefs sorted by name in byte order; an entry out of place can
    // make lookups miss it or its neighbours.
    const auto it =
        std::lower_bound(std::begin(kNamedRefs), std::end(kNamedRefs), name,
                         [](const NamedRef &r, std::string_view n) { return r.name < n; });
    return it != std::end(kNamedRefs) && it->name == name ? &*it : nullptr;
}

// What browsers make of a numeric reference: 128 to 159 as windows-1252 has them.
std::uint32_t BrowserCodePoint(std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    // For example, &#150; is 0x96, which becomes U+2013.
    if (cp >= 0x80 && cp <= 0x9F)
        return Windows1252CodePoint(static_cast<unsigned char>(cp));
    return cp;
}

// A numeric reference starting at text[i] == '&', text[i + 1] == '#'; 0 when there are no
// digits.
std::size_t DecodeNumber(std::string_view text, std::size_t i, std::string &out) {
    const std::size_t n = text.size();
    std::size_t j = i + 2;
    const bool hex = j < n && (text[j] == 'x' || text[j] == 'X');
    if (hex)
        ++j;
    const std::size_t digits = j;
    std::uint32_t cp = 0;
    while (j < n && (hex ? IsHexDigit(text[j]) : IsAsciiDigit(text[j]))) {
        const auto d = static_cast<std::uint32_t>(hex ? HexValue(text[j]) : text[j] - '0');
        // Past the last code point the number only grows; keep it just past.
        cp = cp > 0x10FFFF ? 0x110000 : cp * (hex ? 16 : 10) + d;
        ++j;
    }
    // "&#;" and "&#x;" end here and stay as written.
    if (j == digits)
        return 0;
    if (j < n && text[j] == ';')
        ++j;
    AppendUtf8(out, BrowserCodePoint(cp));
    return j - i;
}

// A named reference starting at text[i] == '&'; 0 when none is taken.
std::size_t DecodeNamed(std::string_view text, std::size_t i, RefContext context,
                        std::string &out) {
    const std::size_t n = text.size();
    std::size_t run = i + 1;
    // The cap bounds the work done for each "&" when a long run of letters follows it.
    while (run < n && run - (i + 1) < kNameMax && IsAlnum(text[run]))
        ++run;
    const std::size_t len = run - (i + 1);
    if (len == 0)
        return 0;
    if (run < n && text[run] == ';') {
        if (const NamedRef *ref = FindNamed(text.substr(i + 1, len + 1))) {
            out.append(ref->text);
            return len + 2;
        }
    }
    // Longest first: "&notit;" has no entry as a whole, so "notit" and "noti" are tried before
    // "not" matches. In text that returns 4 and leaves "it;" to be copied.
    for (std::size_t l = std::min(len, kLegacyMax); l > 0; --l) {
        const NamedRef *ref = FindNamed(text.substr(i + 1, l));
        if (!ref)
            continue;
        const std::size_t after = i + 1 + l;
        // Shorter names need no try after this: the character after them would be a letter or
        // digit of this same run, so they would be refused too.
        if (context == RefContext::Attribute && after < n &&
            (IsAlnum(text[after]) || text[after] == '='))
            return 0;
        out.append(ref->text);
        return l + 1;
    }
    return 0;
}

}  // namespace

// Does not check cp: a surrogate would come out as three ill-formed bytes, so callers must filter
// first. As an example, U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string &out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string DecodeCharRefs(std::string_view text, RefContext context) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t amp = text.find('&'); amp != std::string_view::npos;
         amp = text.find('&', from)) {
        out.append(text.substr(from, amp - from));
        const std::size_t used = amp + 1 < text.size() && text[amp + 1] == '#'
                                     ? DecodeNumber(text, amp, out)
                                     : DecodeNamed(text, amp, context, out);
        if (used == 0) {
            out.push_back('&');
            from = amp + 1;
        } else {
            from = amp + used;
        }
    }
    out.append(text.substr(from));
    return out;
}
