#pragma once

#include <optional>
#include <string>
#include <string_view>

// The host of an address as browsers write it: an http(s) host percent-decoded, its ASCII
// letters in lower case, a label with other characters in Punycode ("xn--..."), a number in
// any of its forms as a dotted IPv4 address, "[...]" as the shortest IPv6 form; the host of
// another scheme with control characters percent-encoded. nullopt when it is no host (a
// forbidden character, a bad address).
std::optional<std::string> ParseHost(std::string_view input, bool special);
