#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Character references decoded as the HTML tokenizer decodes them: every named reference
// of HTML (the longest name that matches wins; the legacy names are also taken without the
// closing ";"), decimal (&#39;) and hexadecimal (&#x27;) references. Numbers become UTF-8;
// 0, surrogates and numbers past U+10FFFF become U+FFFD, and 128 to 159 the characters of
// windows-1252 that browsers map them to. Anything else is left as written.
//
// In an attribute value a legacy name without ";" that is followed by a letter, a digit
// or "=" is left as written (so "?a=1&copy=2" keeps its "&copy"); in text it is decoded.
enum class RefContext { Attribute, Text };
std::string DecodeCharRefs(std::string_view text, RefContext context = RefContext::Attribute);

// Appends the code point as UTF-8.
void AppendUtf8(std::string &out, std::uint32_t cp);
