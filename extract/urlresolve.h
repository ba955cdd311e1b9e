#pragma once

#include <optional>
#include <string>
#include <string_view>

// Addresses parsed the way browsers parse a link or a form's action: an absolute address,
// or a relative one ("save.php", "../p", "//host/p", "?q", "#", "") against a base address.
// Letter case of scheme and host, default ports, dot segments, backslashes in http(s)
// addresses and the percent-encoding of spaces, quotes and non-ASCII characters come out as
// a browser writes them.

// The absolute address input names when read against base (an absolute address; "" when
// there is none); nullopt when it names none (a bad host or port, a relative address
// without a base). queryEncoding is the page's encoding (a canonical name, "" for UTF-8):
// the query of an http(s) address is encoded in it, as browsers encode it.
std::optional<std::string> ResolveUrl(std::string_view base, std::string_view input,
                                      std::string_view queryEncoding = {});

// The address without its fragment ("#..."), which no request carries.
std::string WithoutFragment(std::string_view url);
