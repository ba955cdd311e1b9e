/*
 * Turns a form's action into a full address using the page's own. ResolveAction returns an action
 * that is empty or holds an http or https scheme as it is, and otherwise puts it after a base cut
 * by UrlBase, which relies on FindHttpScheme to find where the host begins.
 */
#include "extract/urlbase.h"

#include "extract/ascii.h"

namespace {

// Where "http" in any letter case occurs at or after from; npos when it does not.
std::size_t FindHttp(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i + 4 <= text.size(); ++i)
        if (EqualNoCase(text.substr(i, 4), "http"))
            return i;
    return std::string_view::npos;
}

}  // namespace

SchemeHit FindHttpScheme(std::string_view text) {
    for (std::size_t p = FindHttp(text, 0); p != std::string_view::npos;
         p = FindHttp(text, p + 1)) {
        std::size_t i = p + 4;
        if (i < text.size() && (text[i] == 's' || text[i] == 'S'))
            ++i;
        // The length covers the scheme and "://", so it is 7 for http and 8 for https; 0 means
        // none was found.
        if (text.substr(i, 3) == "://")
            return {p, i + 3 - p};
    }
    return {};
}

std::string UrlBase(std::string_view url, int mode) {
    // The query goes first, as a slash in it would be taken for the last one: /a/b?x=/c must give
    // /a/.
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
