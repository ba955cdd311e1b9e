#pragma once

#include <string>
#include <string_view>

// A page as its text, the way a reader sees it with scripts off: decoded from its charset to
// UTF-8, tags removed, the content of scripts, styles and templates left out, character
// references decoded, a line break at each block, blanks collapsed, no empty lines. Nothing
// is loaded and nothing is run. Linear in the page size.
struct PageText {
    std::string title;
    std::string text;
};
PageText ReadPageText(std::string_view page, std::string_view contentType = {});

// An attribute of a start tag read from the tag's own text ("<input name=a required>"):
// its value as written (quotes removed, references not decoded), "" for one without a
// value; false when the tag has no such attribute. The name is compared in any letter case.
bool RawAttribute(std::string_view tag, std::string_view name, std::string *value = nullptr);
