#pragma once

#include <optional>
#include <string>

// What a browser compares and sends of a web address: its origin, its referrer, and the
// form in which an address may be shown to the user. Built on libcurl's URL parser.

struct WebOrigin {
    std::string scheme;  // lower case
    std::string host;    // lower case
    int port = 0;        // the scheme's default when the address names none
    bool operator==(const WebOrigin &) const = default;
    std::string Text() const;  // "https://host" or "http://host:8080"
    // "host:port": what the limit of requests to one server counts by.
    std::string HostKey() const { return host + ":" + std::to_string(port); }
};

// The origin of an absolute http or https address; nothing for anything else.
std::optional<WebOrigin> OriginOf(const std::string &url);
bool SameOrigin(const std::string &a, const std::string &b);
bool IsHttps(const std::string &url);

// The Referer a browser sends for a request to target made from the page pageUrl (its
// default policy, strict-origin-when-cross-origin): the page without fragment and user
// information when both have one origin, the page's origin alone across origins, nothing
// from https to http. Empty when nothing is sent.
std::string RefererFor(const std::string &pageUrl, const std::string &target);
