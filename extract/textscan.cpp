/*
 * Searches and tidies raw page text without a parser. FindTag calls FindNoCase twice, once for
 * each marker, and trims what lies between them; a caller can pass the same pos again to walk
 * through successive matches. The views returned point into the caller's text, which must outlive
 * them, while NormalizeSpaces builds a new string.
 */
#include "extract/textscan.h"

#include <cstring>

namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The caller must make sure that at + needle.size() does not pass the end of text, as nothing is
// checked here.
bool EqualNoCaseAt(std::string_view text, std::size_t at, std::string_view needle) {
    for (std::size_t i = 0; i < needle.size(); ++i)
        if (Lower(text[at + i]) != Lower(needle[i]))
            return false;
    return true;
}

}  // namespace

std::string_view TrimView(std::string_view s) {
    std::size_t b = 0, e = s.size();
    // Without the unsigned cast, UTF-8 bytes above 127 would be negative where char is signed, and
    // would be trimmed as blanks.
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from) {
    if (needle.empty())
        return from <= text.size() ? from : std::string_view::npos;
    // Testing from first keeps the unsigned subtraction from wrapping round.
    if (from > text.size() || text.size() - from < needle.size())
        return std::string_view::npos;
    // The last place where needle still fits: 10 bytes of text and a needle of 3 give 7.
    const std::size_t last = text.size() - needle.size();
    const char first = needle[0];
    // A letter may appear in either case, which one memchr cannot look for, so letters are
    // compared byte by byte instead.
    const bool letter = Lower(first) != first || (first >= 'a' && first <= 'z');
    // Every marker the scanner uses starts with "<", so memchr does the skipping.
    for (std::size_t i = from; i <= last; ++i) {
        if (!letter) {
            const void *hit = std::memchr(text.data() + i, first, last - i + 1);
            if (!hit)
                return std::string_view::npos;
            i = static_cast<std::size_t>(static_cast<const char *>(hit) - text.data());
        } else if (Lower(text[i]) != Lower(first)) {
            continue;
        }
        if (EqualNoCaseAt(text, i + 1, needle.substr(1)))
            return i;
    }
    return std::string_view::npos;
}

bool FindTag(std::string_view text, std::string_view startMarker, std::size_t &pos,
             std::string_view endMarker, std::string_view &inner, std::size_t *tagPos) {
    inner = {};
    const std::size_t start = FindNoCase(text, startMarker, pos);
    if (start == std::string_view::npos)
        return false;
    // Searching from past the start marker keeps an end marker from matching inside it.
    const std::size_t from = start + startMarker.size();
    const std::size_t end = FindNoCase(text, endMarker, from);
    if (end == std::string_view::npos)
        return false;
    inner = TrimView(text.substr(from, end - from));
    pos = end + endMarker.size();
    if (tagPos)
        *tagPos = start;
    return true;
}

std::string NormalizeSpaces(std::string_view text) {
    const std::string_view t = TrimView(text);
    std::string out;
    out.reserve(t.size());
    for (const char c : t) {
        // Line breaks go before the space test, so "a \n b" becomes "a b", but "a\nb" becomes
        // "ab". Tabs inside the text stay.
        if (c == '\n' || c == '\r')
            continue;
        // Collapsing runs as they are written gives what repeated pair replacement gives.
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out.push_back(c);
    }
    return out;
}
