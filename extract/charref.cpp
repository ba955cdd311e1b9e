#include "extract/charref.h"

#include <cstdint>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsAlnum(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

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

// What browsers make of the numbers 128 to 159 (windows-1252); 0 where it has none.
constexpr std::uint16_t kC1[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint32_t BrowserCodePoint(std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    if (cp >= 0x80 && cp <= 0x9F && kC1[cp - 0x80] != 0)
        return kC1[cp - 0x80];
    return cp;
}

struct Named {
    std::string_view name;
    std::string_view text;
    bool legacy;  // also taken without the closing ";"
};
constexpr Named kNamed[] = {
    {"amp", "&", true},   {"lt", "<", true},          {"gt", ">", true}, {"quot", "\"", true},
    {"AMP", "&", true},   {"LT", "<", true},          {"GT", ">", true}, {"QUOT", "\"", true},
    {"apos", "'", false}, {"nbsp", "\xC2\xA0", true},
};

// Decodes the reference starting at text[i] == '&' into out; returns the number of
// characters used, 0 when there is no reference here.
std::size_t DecodeOne(std::string_view text, std::size_t i, std::string &out) {
    const std::size_t n = text.size();
    std::size_t j = i + 1;
    if (j < n && text[j] == '#') {
        ++j;
        const bool hex = j < n && (text[j] == 'x' || text[j] == 'X');
        if (hex)
            ++j;
        const std::size_t digits = j;
        std::uint32_t cp = 0;
        bool tooBig = false;
        while (j < n && (hex ? IsHexDigit(text[j]) : IsDigit(text[j]))) {
            const std::uint32_t d =
                static_cast<std::uint32_t>(hex ? HexValue(text[j]) : text[j] - '0');
            if (cp > 0x10FFFF)
                tooBig = true;
            else
                cp = cp * (hex ? 16 : 10) + d;
            ++j;
        }
        if (j == digits)
            return 0;
        if (j < n && text[j] == ';')
            ++j;
        AppendUtf8(out, BrowserCodePoint(tooBig ? 0x110000 : cp));
        return j - i;
    }
    for (const Named &e : kNamed) {
        if (text.substr(j, e.name.size()) != e.name)
            continue;
        const std::size_t after = j + e.name.size();
        if (after < n && text[after] == ';') {
            out.append(e.text);
            return after + 1 - i;
        }
        if (e.legacy && (after == n || (!IsAlnum(text[after]) && text[after] != '='))) {
            out.append(e.text);
            return after - i;
        }
    }
    return 0;
}

}  // namespace

std::string DecodeCharRefs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            if (const std::size_t used = DecodeOne(text, i, out)) {
                i += used;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}
