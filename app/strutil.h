#pragma once

#include <cstddef>
#include <string>

// Blanks and control characters (codes up to 32) removed at both ends.
std::string Trim(const std::string &s);

// The longest start of text of at most maxBytes that does not split a UTF-8 character.
std::string Utf8Prefix(const std::string &text, std::size_t maxBytes);
