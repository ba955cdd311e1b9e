#pragma once

#include <cstddef>
#include <string>

// What an error page says, in a few words for a failure's reason: its title, else its first
// line of text, tags removed, white space collapsed, cut short ("..." when cut) without
// splitting a UTF-8 character. "" when the page says nothing readable.
std::string PageSummary(const std::string &page, std::size_t maxBytes = 80);
