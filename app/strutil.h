#pragma once

#include <string>

// Blanks and control characters (codes up to 32) removed at both ends.
std::string Trim(const std::string &s);
