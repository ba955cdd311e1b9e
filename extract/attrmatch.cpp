/*
 * Scans a tag's attribute text by position where an expression engine would backtrack. MatchAttr
 * looks for the word, then "=" with optional blanks around it, and hands the value's start to
 * ValueAt. The result is a view into the caller's text, so that text must outlive it.
 */
#include "extract/attrmatch.h"

#include "extract/textscan.h"

namespace {

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// The value that starts at a (just after "=" and the blanks after it).
std::string_view ValueAt(std::string_view s, std::size_t a, ValueEnd end) {
    const std::size_t n = s.size();
    if (a >= n)
        return {};
    if (IsQuote(s[a])) {
        const char q = s[a];
        // With Blank, a quote inside the value does not end it: "a"b" gives a"b, since the second
        // quote is followed by b.
        for (std::size_t j = a + 1; j < n; ++j)
            if (s[j] == q && (end == ValueEnd::Any || j + 1 == n || IsBlank(s[j + 1])))
                return s.substr(a + 1, j - a - 1);
        // No closing quote: the quote is not taken as one.
    }
    if (end == ValueEnd::Any)
        return {};
    std::size_t j = a;
    while (j < n && !IsBlank(s[j]))
        ++j;
    return s.substr(a, j - a);
}

}  // namespace

std::optional<std::string_view> MatchAttr(std::string_view attrs, std::string_view word,
                                          ValueEnd end) {
    const std::size_t n = attrs.size();
    for (std::size_t w = FindNoCase(attrs, word); w != std::string_view::npos;
         w = FindNoCase(attrs, word, w + 1)) {
        std::size_t i = w + word.size();
        while (i < n && IsBlank(attrs[i]))
            ++i;
        if (i == n || attrs[i] != '=')
            continue;
        ++i;
        while (i < n && IsBlank(attrs[i]))
            ++i;
        // The first "=" settles the result, so an empty value comes back as an empty view, not
        // nullopt.
        return ValueAt(attrs, i, end);
    }
    return std::nullopt;
}

SchemeHit FindHttpScheme(std::string_view text) {
    for (std::size_t p = FindNoCase(text, "http"); p != std::string_view::npos;
         p = FindNoCase(text, "http", p + 1)) {
        std::size_t i = p + 4;
        if (i < text.size() && (text[i] == 's' || text[i] == 'S'))
            ++i;
        if (text.substr(i, 3) == "://")
            return {p, i + 3 - p};
    }
    return {};
}
