#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The joining of a relative address to a page address that addresses typed by hand in the
// URL dialog have always gone through; extraction reads actions as browsers do instead
// (extract/urlresolve.h).

// Parts of a page address that a relative address is joined to. The query (from the
// first "?") is left out. Mode 1: the site root, scheme and host without a trailing "/".
// Mode 2: the page's folder with its trailing "/". An address without "http://" or
// "https://" gives "". An address with no "/" after the host is its own root, and its
// folder is the address with "/" appended.
std::string UrlBase(std::string_view url, int mode);

// An address as it is sent: one without "http://" or "https://" in it is joined to the
// page's root (when it starts with "/") or folder; nothing else is rewritten. An empty
// address stays empty.
std::string ResolveAction(std::string_view pageUrl, std::string_view action);

// Where "http://" or "https://" (any letter case) first occurs in text, and its length
// (7 or 8); len 0 when it does not occur.
struct SchemeHit {
    std::size_t pos = 0;
    std::size_t len = 0;
};
SchemeHit FindHttpScheme(std::string_view text);
