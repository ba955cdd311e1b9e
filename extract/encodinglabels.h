#pragma once

#include <string>
#include <string_view>

// The encodings browsers read pages in and send forms in, by their labels.

// The encoding a label names ("latin1", " UTF8 ", "sjis", ...; letter case and white space
// around it ignored): its canonical name ("UTF-8", "windows-1252", "Shift_JIS", ...), or ""
// when the label names no encoding.
std::string EncodingOfLabel(std::string_view label);

// The name iconv knows an encoding by; "" for those our own code converts (UTF-8,
// windows-1252, x-user-defined, replacement) and for unknown names.
std::string_view IconvNameOf(std::string_view encoding);
