#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Reads one attribute out of a tag's attribute text in a single pass, giving exactly what
// the attribute expression
//     \s+.*?WORD\s*=\s*(["']?)(.*?)\1\s+
// gives as its second group when run case-insensitively, with "." matching line breaks, on
// the text with one space added at each end. The first place where WORD (in any letter
// case, also as the end of a longer name) is followed by "=" wins; a value in quotes runs
// to the first matching quote that is followed by white space or the end, any other value
// to the next white space. A backtracking engine needs quadratic time on a long tag
// without such a place; this is linear.
//
// ValueEnd::Any gives the variant without the trailing \s+ that option tags are read with:
// a quoted value ends at the first matching quote, and an unquoted value is empty.
enum class ValueEnd { Blank, Any };

std::optional<std::string_view> MatchAttr(std::string_view attrs, std::string_view word,
                                          ValueEnd end = ValueEnd::Blank);

// White space as the attribute expressions see it: space, tab, LF, VT, FF, CR.
constexpr bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Where "http://" or "https://" (any letter case) first occurs in text, and its length
// (7 or 8); len 0 when it does not occur.
struct SchemeHit {
    std::size_t pos = 0;
    std::size_t len = 0;
};
SchemeHit FindHttpScheme(std::string_view text);
