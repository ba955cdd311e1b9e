#pragma once

#include <cstddef>
#include <string>

// One option of a select, or of a radio group, as the page offers it.
struct ElementOption {
    std::string onam;       // displayed text, at most kOptionMax bytes
    std::string oval;       // the value it sends, whole
    bool selected = false;  // the option chosen at the form's defaults
};

// The longest option text or value that is kept.
inline constexpr std::size_t kOptionMax = 100;

// text cut to at most max bytes, backing off so that a UTF-8 character is never split.
std::string CutText(std::string text, std::size_t max);
