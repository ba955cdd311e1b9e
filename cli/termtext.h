#pragma once

#include <string>
#include <vector>

// Text for a terminal and small tables of it.

// A name or reason as a terminal may show it: line breaks and tabs become blanks, other
// control characters "?", so that text from a web page can never move the cursor or
// change the terminal. Bytes that are not UTF-8 become U+FFFD.
std::string TerminalText(const std::string &text);

// How many columns a UTF-8 text takes (one per character).
int TextWidth(const std::string &text);

// Rows as columns padded to their widest cell, two blanks apart; the last column is not
// padded. Each row ends with a line break. The cells are used as they are.
std::string FormatTable(const std::vector<std::vector<std::string>> &rows);
