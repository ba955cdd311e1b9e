#pragma once

#include <string>

// An address as it may be shown or written to a file: without the user name and password
// of its authority, its query and its fragment ("http://user:pw@host/p?q#f" becomes
// "http://host/p"). Anything else is kept byte for byte. Any text is accepted: tabs and line
// breaks are dropped and blanks around it trimmed, as browsers read addresses, and a text
// without "scheme://" is read as libcurl reads it, host first ("user:pw@host/p").
std::string SafeAddress(const std::string &address);

// A text with every address in it ("scheme://" up to the next blank, quote or angle bracket)
// made safe as above; a trailing ".", ",", ";", ":", "!" or ")" stays after it, since it
// belongs to the sentence ("GET http://h/p?q: HTTP status 500" becomes
// "GET http://h/p: HTTP status 500"). The rest of the text is kept byte for byte.
std::string SafeAddressesInText(const std::string &text);
