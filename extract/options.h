#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One option of a select as the page offers it.
struct ElementOption {
    std::string onam;       // displayed text, at most kOptionMax bytes
    std::string oval;       // value; the displayed text when the option has none
    bool selected = false;  // the option's tag carries "selected"
};

// The longest option text or value that is kept.
inline constexpr std::size_t kOptionMax = 100;

// The displayed text and value of one option chunk, as written in the page. A chunk runs
// from the first letter of the option's tag name up to the next tag.
struct ParsedOption {
    std::string text;
    std::string value;
};
ParsedOption ParseOption(std::string_view chunk);

// The options of a select whose opening tag ends just before pos: option tags, their
// closing tags and option group tags are read until any other tag (or the end of the
// text). Each option runs to the next tag of any of these kinds, so an option left open
// is ended by the next option, an option group tag or the tag that ends the list.
std::vector<ElementOption> ReadOptionList(std::string_view text, std::size_t pos);

// text cut to at most max bytes, backing off so that a UTF-8 character is never split.
std::string CutText(std::string text, std::size_t max);

// True when the attribute text of a tag holds the attribute word (any letter case), with
// or without a value. Quoted values are skipped, so a value that merely contains the word
// does not count.
bool HasAttribute(std::string_view attrs, std::string_view word);
