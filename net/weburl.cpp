/*
 * Reads addresses with libcurl's URL parser and compares them by scheme, host and port. The checks
 * and RefererFor rest on OriginOf, which gives nothing for text that does not parse or is not http
 * or https; they then answer false or an empty string.
 */
#include "net/weburl.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

struct UrlDeleter {
    void operator()(CURLU *u) const { curl_url_cleanup(u); }
};
using UrlPtr = std::unique_ptr<CURLU, UrlDeleter>;

struct PartText {
    // Allocated by libcurl and freed on every way out of Part; freeing null does nothing.
    char *text = nullptr;
    ~PartText() { curl_free(text); }
};

UrlPtr Parse(const std::string &url) {
    UrlPtr u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return nullptr;
    return u;
}

std::optional<std::string> Part(CURLU *u, CURLUPart part, unsigned flags = 0) {
    PartText t;
    if (curl_url_get(u, part, &t.text, flags) != CURLUE_OK || !t.text)
        return std::nullopt;
    return std::string(t.text);
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

std::string WebOrigin::Text() const {
    const bool defaultPort = (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
    return scheme + "://" + host + (defaultPort ? "" : ":" + std::to_string(port));
}

std::optional<WebOrigin> OriginOf(const std::string &url) {
    const UrlPtr u = Parse(url);
    if (!u)
        return std::nullopt;
    const auto scheme = Part(u.get(), CURLUPART_SCHEME);
    const auto host = Part(u.get(), CURLUPART_HOST);
    const auto port = Part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port)
        return std::nullopt;
    WebOrigin o{Lower(*scheme), Lower(*host), 0};
    if (o.scheme != "http" && o.scheme != "https")
        return std::nullopt;
    try {
        o.port = std::stoi(*port);
    } catch (...) {
        return std::nullopt;
    }
    return o;
}

bool SameOrigin(const std::string &a, const std::string &b) {
    const auto oa = OriginOf(a);
    const auto ob = OriginOf(b);
    // Two addresses without an origin are not the same, even when their text is equal.
    return oa && ob && *oa == *ob;
}

bool IsHttps(const std::string &url) {
    const auto o = OriginOf(url);
    return o && o->scheme == "https";
}

std::string RefererFor(const std::string &pageUrl, const std::string &target) {
    const auto page = OriginOf(pageUrl);
    const auto to = OriginOf(target);
    if (!page || !to)
        return {};
    if (page->scheme == "https" && to->scheme == "http")
        return {};
    if (!(*page == *to))
        return page->Text() + "/";
    const UrlPtr u = Parse(pageUrl);
    // Setting a part to null removes it; path and query stay.
    curl_url_set(u.get(), CURLUPART_USER, nullptr, 0);
    curl_url_set(u.get(), CURLUPART_PASSWORD, nullptr, 0);
    curl_url_set(u.get(), CURLUPART_FRAGMENT, nullptr, 0);
    return Part(u.get(), CURLUPART_URL).value_or(std::string());
}
