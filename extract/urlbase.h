#pragma once

#include <string>
#include <string_view>

// Parts of a page address that a form's relative action is joined to. The query (from the
// first "?") is left out. Mode 1: the site root, scheme and host without a trailing "/".
// Mode 2: the page's folder with its trailing "/". An address without "http://" or
// "https://" gives "". An address with no "/" after the host is its own root, and its
// folder is the address with "/" appended.
std::string UrlBase(std::string_view url, int mode);

// A form's action as it is sent: an action without "http://" or "https://" in it is joined
// to the page's root (when it starts with "/") or folder; nothing else is rewritten. An
// empty action stays empty.
std::string ResolveAction(std::string_view pageUrl, std::string_view action);
