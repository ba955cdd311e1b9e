#pragma once

#include <string>
#include <string_view>

// ASCII character classes and letter case, as the HTML and URL standards use them: a byte
// past ASCII is never a letter, digit or white space, and keeps its case.

inline bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool IsAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

inline bool IsAsciiLower(char c) {
    return c >= 'a' && c <= 'z';
}

inline bool IsAsciiAlpha(char c) {
    return IsAsciiLower(c) || IsAsciiUpper(c);
}

// Space, tab, line feed, form feed and carriage return (which a page's input stream turns
// into a line feed).
inline bool IsAsciiWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The text without ASCII white space at either end.
inline std::string_view TrimAsciiWhite(std::string_view s) {
    while (!s.empty() && IsAsciiWhite(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsAsciiWhite(s.back()))
        s.remove_suffix(1);
    return s;
}

// The digit's value in base 16; -1 when c is no hexadecimal digit.
inline int HexValue(char c) {
    if (IsAsciiDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLowered(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        c = AsciiLower(c);
    return out;
}

// Equal but for the case of ASCII letters.
inline bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}
