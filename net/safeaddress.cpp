#include "net/safeaddress.h"

#include <cctype>

namespace {

bool IsSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// The length of "scheme:" at the start of text, or 0 when it does not start with one.
std::size_t SchemeLength(const std::string &text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return 0;
    std::size_t i = 1;
    while (i < text.size() && IsSchemeChar(text[i]))
        ++i;
    return i < text.size() && text[i] == ':' ? i + 1 : 0;
}

bool IsSpecialScheme(const std::string &scheme) {
    std::string lower;
    for (char c : scheme)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "http:" || lower == "https:" || lower == "ftp:" || lower == "ws:" ||
           lower == "wss:";
}

bool IsSlash(char c) {
    return c == '/' || c == '\\';
}

// Tabs and line breaks go anywhere, as a browser reads an address.
std::string WithoutLineBreaks(const std::string &address) {
    std::string out;
    out.reserve(address.size());
    for (char c : address) {
        if (c != '\t' && c != '\n' && c != '\r')
            out += c;
    }
    return out;
}

// Blanks and control characters at both ends go.
std::string Trimmed(const std::string &text) {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

}  // namespace

std::string SafeAddress(const std::string &address) {
    const std::string text = WithoutLineBreaks(address);
    // Query and fragment go wherever they start, also inside what looks like an authority.
    const std::string kept = Trimmed(text.substr(0, text.find_first_of("?#")));

    // Where the authority starts: after the slashes of a web scheme (browsers take any
    // number), after "scheme://", after "//", or (no scheme) at the start.
    std::size_t start = 0;
    const std::size_t scheme = SchemeLength(kept);
    if (scheme > 0 && IsSpecialScheme(kept.substr(0, scheme))) {
        start = scheme;
        while (start < kept.size() && IsSlash(kept[start]))
            ++start;
    } else if (scheme > 0 && kept.compare(scheme, 2, "//") == 0) {
        start = scheme + 2;
    } else if (kept.compare(0, 2, "//") == 0) {
        start = 2;
    }
    std::size_t end = start;
    while (end < kept.size() && !IsSlash(kept[end]))
        ++end;
    // The user information ends at the authority's last "@".
    const std::size_t at = kept.substr(start, end - start).rfind('@');
    if (at == std::string::npos)
        return kept;
    return Trimmed(kept.substr(0, start) + kept.substr(start + at + 1));
}

std::string SafeAddressesInText(const std::string &text) {
    std::string out;
    std::size_t done = 0;  // text before this is in out
    std::size_t pos = 0;
    while ((pos = text.find("://", pos)) != std::string::npos) {
        std::size_t start = pos;
        while (start > done && IsSchemeChar(text[start - 1]))
            --start;
        // The scheme starts with a letter; digits or signs before it are not part of it.
        while (start < pos && !std::isalpha(static_cast<unsigned char>(text[start])))
            ++start;
        if (start == pos) {
            pos += 3;
            continue;
        }
        std::size_t end = text.find_first_of(" \t\r\n\"'<>", pos);
        if (end == std::string::npos)
            end = text.size();
        std::size_t core = end;
        while (core > pos + 3 && std::string(".,;:!)").find(text[core - 1]) != std::string::npos)
            --core;
        out.append(text, done, start - done);
        out += SafeAddress(text.substr(start, core - start));
        out.append(text, core, end - core);
        done = pos = end;
    }
    out.append(text, done, std::string::npos);
    return out;
}
