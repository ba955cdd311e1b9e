#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Plain text searches the page scanner is built from. Positions count from 0; npos means
// not found. Letter case is compared for ASCII letters only, as the page is raw bytes.

// Blanks and control characters (codes up to 32) removed at both ends.
std::string_view TrimView(std::string_view s);

// The first place of needle in text at or after from, ignoring the case of ASCII letters.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from = 0);

// The text between the next startMarker at or after pos and the first endMarker after it,
// trimmed; markers are found without regard to case. On success pos moves just past the
// end marker and tagPos (when given) gets the place of the start marker. A start marker
// directly followed by the end marker gives an empty inner text, so a bare tag such as
// "<input>" does not end a scan. Returns false, leaving pos alone, when either marker is
// missing. inner views text.
bool FindTag(std::string_view text, std::string_view startMarker, std::size_t &pos,
             std::string_view endMarker, std::string_view &inner, std::size_t *tagPos = nullptr);

// Trimmed, line feeds and carriage returns removed (not replaced), and every run of
// spaces made one space.
std::string NormalizeSpaces(std::string_view text);
