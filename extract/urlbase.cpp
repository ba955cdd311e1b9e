#include "extract/urlbase.h"

#include "extract/attrmatch.h"

std::string UrlBase(std::string_view url, int mode) {
    url = url.substr(0, url.find('?'));
    const SchemeHit scheme = FindHttpScheme(url);
    if (scheme.len == 0)
        return {};
    const std::size_t n = scheme.len;
    if (mode == 1) {
        const std::size_t slash = url.find('/', n);
        return std::string(slash == std::string_view::npos ? url : url.substr(0, slash));
    }
    if (mode == 2) {
        // A last "/" inside "scheme://" means the address names a host only.
        const std::size_t slash = url.rfind('/');
        if (slash == std::string_view::npos || slash < scheme.pos + n)
            return std::string(url) + "/";
        return std::string(url.substr(0, slash + 1));
    }
    return {};
}

std::string ResolveAction(std::string_view pageUrl, std::string_view action) {
    if (action.empty() || FindHttpScheme(action).len != 0)
        return std::string(action);
    return UrlBase(pageUrl, action.front() == '/' ? 1 : 2) + std::string(action);
}
