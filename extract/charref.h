#pragma once

#include <string>
#include <string_view>

// Character references decoded as a browser decodes them in attribute values: &amp; &lt;
// &gt; &quot; &apos; &nbsp; (and &AMP; &LT; &GT; &QUOT;), and decimal (&#39;) and
// hexadecimal (&#x27;) references. The names that browsers also accept without the closing
// ";" (all but apos) are taken so unless a letter, digit or "=" follows. Numbers become UTF-8; 0,
// surrogates and numbers past U+10FFFF become U+FFFD, and 128 to 159 the characters of windows-1252
// that browsers map them to. Anything else is left as written.
std::string DecodeCharRefs(std::string_view text);
