/*
 * Reads an address into its parts, takes what a relative one lacks from a base address, and writes
 * the result back as text. ResolveUrl runs Parse on the base and then on the input with that base.
 * Parse looks for a scheme, chooses between the absolute and the relative reading, and has the
 * helpers above it fill one Url. The scheme must be stored before they run, because it decides on
 * backslashes, escapes and default ports. Percent-encoding happens as the parts are stored, so
 * Serialize just joins them.
 */
#include "extract/urlresolve.h"

#include <vector>

#include "extract/ascii.h"
#include "extract/charset.h"
#include "extract/urlhost.h"

namespace {

struct Url {
    std::string scheme;
    std::string username, password;
    // Unset means the address has no "//" part; an empty string is a host that is there but empty,
    // for which Serialize still writes "//".
    std::optional<std::string> host;
    std::optional<int> port;
    bool opaque = false;  // a path like "alert(1)" of "javascript:alert(1)"
    std::string opaquePath;
    // Segments without their slashes; an empty last one stands for a trailing "/". "/a/b/" is held
    // as "a", "b" and "".
    std::vector<std::string> path;
    // Unset and empty differ: "p?" keeps its "?".
    std::optional<std::string> query, fragment;
};

// -1 means no default port. IsSpecial relies on it, so a scheme added here also starts to read "\"
// as "/" and to require a host. The comparison is exact; Parse lowers the scheme beforehand.
int DefaultPort(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    if (scheme == "ftp")
        return 21;
    return -1;
}
bool IsSpecial(std::string_view scheme) {
    return DefaultPort(scheme) >= 0 || scheme == "file";
}

// The percent-encode sets of the URL standard.
enum class EncodeSet { C0, Fragment, Query, SpecialQuery, Path, Userinfo };

// The larger sets build on the smaller ones: Userinfo on Path, Path on Query. "%" is in none of
// them, so "%20" doesn't turn into "%2520".
bool InSet(unsigned char c, EncodeSet set) {
    if (c < 0x20 || c > 0x7E)
        return true;
    switch (set) {
        case EncodeSet::C0:
            return false;
        case EncodeSet::Fragment:
            return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
        case EncodeSet::Query:
            return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
        case EncodeSet::SpecialQuery:
            return InSet(c, EncodeSet::Query) || c == '\'';
        case EncodeSet::Path:
            return InSet(c, EncodeSet::Query) || c == '?' || c == '`' || c == '{' || c == '}';
        case EncodeSet::Userinfo:
            return InSet(c, EncodeSet::Path) || c == '/' || c == ':' || c == ';' || c == '=' ||
                   c == '@' || c == '[' || c == '\\' || c == ']' || c == '^' || c == '|';
    }
    return false;
}

void PercentEncode(std::string &out, std::string_view bytes, EncodeSet set) {
    static const char kHex[] = "0123456789ABCDEF";
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (InSet(c, set)) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else {
            out.push_back(ch);
        }
    }
}

// An escaped dot counts as a dot, so "%2e%2e/" climbs a folder just as "../" does.
bool IsSingleDot(std::string_view s) {
    return s == "." || AsciiLowered(s) == "%2e";
}
bool IsDoubleDot(std::string_view s) {
    const std::string l = AsciiLowered(s);
    return l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

// Parses an authority ("user:pw@host:port") into url; false on a bad host or port.
bool ParseAuthority(std::string_view auth, Url &url) {
    const bool special = IsSpecial(url.scheme);
    // The last "@" ends the user part: in "a@b@host" the name is "a@b", stored as "a%40b".
    const std::size_t at = auth.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view info = auth.substr(0, at);
        const std::size_t colon = info.find(':');
        PercentEncode(url.username, info.substr(0, colon), EncodeSet::Userinfo);
        if (colon != std::string_view::npos)
            PercentEncode(url.password, info.substr(colon + 1), EncodeSet::Userinfo);
        auth = auth.substr(at + 1);
    }
    // The port follows the first ":" outside brackets.
    std::size_t colon = std::string_view::npos;
    bool inBrackets = false;
    for (std::size_t i = 0; i < auth.size(); ++i) {
        if (auth[i] == '[')
            inBrackets = true;
        else if (auth[i] == ']')
            inBrackets = false;
        else if (auth[i] == ':' && !inBrackets) {
            colon = i;
            break;
        }
    }
    const std::string_view hostText = auth.substr(0, colon);
    // An empty host passes for file and for schemes that aren't special, provided neither a port
    // nor a user part comes with it.
    if (hostText.empty()) {
        if (special && url.scheme != "file")
            return false;
        if (colon != std::string_view::npos || at != std::string_view::npos)
            return false;
        url.host = "";
    } else {
        auto host = ParseHost(hostText, special);
        if (!host)
            return false;
        if (url.scheme == "file" && *host == "localhost")
            host = "";
        url.host = std::move(host);
    }
    if (colon != std::string_view::npos) {
        const std::string_view portText = auth.substr(colon + 1);
        long port = 0;
        // Checking the limit at each digit keeps a long run of digits from overflowing port.
        for (const char c : portText) {
            if (!IsAsciiDigit(c))
                return false;
            port = port * 10 + (c - '0');
            if (port > 65535)
                return false;
        }
        // "host:" with nothing after the colon is accepted and sets no port.
        if (!portText.empty() && port != DefaultPort(url.scheme))
            url.port = static_cast<int>(port);
    }
    return true;
}

// Drops the last segment, but keeps a drive letter such as "C:" that is the whole path of a file
// address. An empty path stays empty, so surplus ".." segments have no effect.
void ShortenPath(Url &url) {
    if (url.scheme == "file" && url.path.size() == 1 && url.path[0].size() == 2 &&
        IsAsciiAlpha(url.path[0][0]) && url.path[0][1] == ':')
        return;
    if (!url.path.empty())
        url.path.pop_back();
}

// Reads a path (the part before "?" and "#") segment by segment onto url.path.
void ParsePath(std::string_view s, Url &url) {
    const bool special = IsSpecial(url.scheme);
    std::size_t p = 0;
    // Runs at least once, so an empty path adds one empty segment, which is written "/".
    for (;;) {
        std::size_t end = p;
        while (end < s.size() && s[end] != '/' && !(special && s[end] == '\\'))
            ++end;
        const std::string_view segment = s.substr(p, end - p);
        const bool last = end >= s.size();
        // Dot segments are resolved as they are read: "a/b/../c" leaves "a" and "c". When one ends
        // the path, an empty segment keeps the trailing "/", so "a/b/.." gives "a/".
        if (IsDoubleDot(segment)) {
            ShortenPath(url);
            if (last)
                url.path.emplace_back();
        } else if (IsSingleDot(segment)) {
            if (last)
                url.path.emplace_back();
        } else {
            std::string encoded;
            PercentEncode(encoded, segment, EncodeSet::Path);
            // "C|" becomes "C:", the form ShortenPath looks for.
            if (url.scheme == "file" && url.path.empty() && encoded.size() == 2 &&
                IsAsciiAlpha(encoded[0]) && encoded[1] == '|')
                encoded[1] = ':';
            url.path.push_back(std::move(encoded));
        }
        if (last)
            break;
        p = end + 1;
    }
}

void SetQuery(Url &url, std::string_view q, std::string_view encoding) {
    const bool special = IsSpecial(url.scheme);
    // The page's encoding applies to http, https, ftp and file; for other schemes the query stays
    // UTF-8.
    const bool utf8 = !special || url.scheme == "ws" || url.scheme == "wss";
    // What the encoding lacks is written "%26%23N%3B"; "%" itself is never encoded again.
    const std::string bytes = utf8 ? std::string(q) : EncodeWithRefs(q, encoding, "%26%23", "%3B");
    std::string out;
    PercentEncode(out, bytes, special ? EncodeSet::SpecialQuery : EncodeSet::Query);
    url.query = std::move(out);
}

void SetFragment(Url &url, std::string_view f) {
    std::string out;
    PercentEncode(out, f, EncodeSet::Fragment);
    url.fragment = std::move(out);
}

// The part of s before the first "?" or "#", and what follows.
void SplitRest(std::string_view s, std::string_view &path, std::optional<std::string_view> &query,
               std::optional<std::string_view> &fragment) {
    // "#" is looked for first, since a "?" after it belongs to the fragment: "a#b?c" has no query.
    const std::size_t hash = s.find('#');
    if (hash != std::string_view::npos) {
        fragment = s.substr(hash + 1);
        s = s.substr(0, hash);
    }
    const std::size_t q = s.find('?');
    if (q != std::string_view::npos) {
        query = s.substr(q + 1);
        s = s.substr(0, q);
    }
    path = s;
}

// Reads what follows the authority, or the path of a relative address, onto url.
void ParseRest(std::string_view rest, Url &url, std::string_view encoding) {
    std::string_view path;
    std::optional<std::string_view> query, fragment;
    SplitRest(rest, path, query, fragment);
    if (IsSpecial(url.scheme) || !path.empty()) {
        // A path always starts a new segment after the authority.
        if (!path.empty() && (path[0] == '/' || (IsSpecial(url.scheme) && path[0] == '\\')))
            path.remove_prefix(1);
        ParsePath(path, url);
    }
    if (query)
        SetQuery(url, *query, encoding);
    if (fragment)
        SetFragment(url, *fragment);
}

// "//authority/path..." after the slashes: the authority runs to the first "/", "?", "#"
// (or "\" in special addresses).
bool ParseAfterSlashes(std::string_view s, Url &url, std::string_view encoding) {
    const bool special = IsSpecial(url.scheme);
    std::size_t end = 0;
    while (end < s.size() && s[end] != '/' && s[end] != '?' && s[end] != '#' &&
           !(special && s[end] == '\\'))
        ++end;
    if (!ParseAuthority(s.substr(0, end), url))
        return false;
    const std::string_view rest = s.substr(end);
    if (!special && rest.empty())
        return true;
    ParseRest(rest, url, encoding);
    return true;
}

std::optional<Url> Parse(std::string_view input, const Url *base, std::string_view encoding) {
    // Blanks and control characters at the ends go, and tabs and line breaks anywhere.
    while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20)
        input.remove_prefix(1);
    while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20)
        input.remove_suffix(1);
    // s views these bytes, so they must live until Parse returns; Url holds strings of its own.
    std::string cleaned;
    cleaned.reserve(input.size());
    for (const char c : input)
        if (c != '\t' && c != '\n' && c != '\r')
            cleaned.push_back(c);
    std::string_view s = cleaned;

    Url url;
    std::size_t colon = std::string_view::npos;
    // "save.php?t=1:2" stops at the "?" and has no scheme, while "localhost:8080" is read as the
    // scheme "localhost".
    if (!s.empty() && IsAsciiAlpha(s[0])) {
        std::size_t i = 1;
        while (i < s.size() && (IsAsciiAlpha(s[i]) || IsAsciiDigit(s[i]) || s[i] == '+' ||
                                s[i] == '-' || s[i] == '.'))
            ++i;
        if (i < s.size() && s[i] == ':')
            colon = i;
    }
    if (colon != std::string_view::npos) {
        url.scheme = AsciiLowered(s.substr(0, colon));
        std::string_view rest = s.substr(colon + 1);
        const bool special = IsSpecial(url.scheme);
        auto isSlash = [special](char c) { return c == '/' || (special && c == '\\'); };
        // Two slashes after the colon make the address absolute even when the schemes match.
        if (special && base && base->scheme == url.scheme && url.scheme != "file" &&
            !(rest.size() >= 2 && rest[0] == '/' && rest[1] == '/')) {
            // "http:save.php" on an http page is relative.
            s = rest;
        } else if (special) {
            while (!rest.empty() && isSlash(rest.front()))
                rest.remove_prefix(1);
            if (url.scheme == "file" &&
                !(s.size() > colon + 2 && isSlash(s[colon + 1]) && isSlash(s[colon + 2]))) {
                url.host = "";
                ParseRest(s.substr(colon + 1), url, encoding);
                return url;
            }
            if (!ParseAfterSlashes(rest, url, encoding))
                return std::nullopt;
            return url;
        } else if (rest.size() >= 2 && rest[0] == '/' && rest[1] == '/') {
            if (!ParseAfterSlashes(rest.substr(2), url, encoding))
                return std::nullopt;
            return url;
        } else if (!rest.empty() && rest[0] == '/') {
            // One slash after a scheme that isn't special starts a path without a host, so
            // url.host stays unset.
            ParseRest(rest, url, encoding);
            return url;
        } else {
            std::string_view path;
            std::optional<std::string_view> query, fragment;
            SplitRest(rest, path, query, fragment);
            // An opaque path is kept in one piece: no segments are split and no dots resolved.
            url.opaque = true;
            PercentEncode(url.opaquePath, path, EncodeSet::C0);
            if (query)
                SetQuery(url, *query, encoding);
            if (fragment)
                SetFragment(url, *fragment);
            return url;
        }
    } else if (!base) {
        return std::nullopt;
    }
    if (!base)
        return std::nullopt;

    // Relative to base.
    if (base->opaque) {
        // An opaque base has no folder to join to, so a fragment is the one thing that can be read
        // against it.
        if (s.empty() || s[0] != '#')
            return std::nullopt;
        url = *base;
        SetFragment(url, s.substr(1));
        return url;
    }
    url.scheme = base->scheme;
    const bool special = IsSpecial(url.scheme);
    auto isSlash = [special](char c) { return c == '/' || (special && c == '\\'); };
    // "//other/p" takes just the scheme from the base. It returns before the user name and
    // password are copied, so they don't go along to another host.
    if (s.size() >= 2 && isSlash(s[0]) && isSlash(s[1])) {
        std::size_t i = 0;
        if (special) {
            while (i < s.size() && isSlash(s[i]))
                ++i;
        } else {
            i = 2;
        }
        if (!ParseAfterSlashes(s.substr(i), url, encoding))
            return std::nullopt;
        return url;
    }
    url.username = base->username;
    url.password = base->password;
    url.host = base->host;
    url.port = base->port;
    // An empty address names the page with its query. The base's fragment isn't carried over, here
    // or in the cases below.
    if (s.empty()) {
        url.path = base->path;
        url.query = base->query;
        return url;
    }
    if (isSlash(s[0])) {
        // url.path is still empty, so the new path starts at the root of the base's host.
        ParseRest(s, url, encoding);
        return url;
    }
    // The last segment stays, unlike with a relative path: "?q" on "/a/page" gives "/a/page?q".
    if (s[0] == '?') {
        url.path = base->path;
        SetQuery(url, s.substr(1), encoding);
        return url;
    }
    if (s[0] == '#') {
        url.path = base->path;
        url.query = base->query;
        SetFragment(url, s.substr(1));
        return url;
    }
    // The page's own name goes before the new segments are read: "../p" on "/a/b/page" loses
    // "page", then "b", and gives "/a/p".
    url.path = base->path;
    ShortenPath(url);
    std::string_view path;
    std::optional<std::string_view> query, fragment;
    SplitRest(s, path, query, fragment);
    ParsePath(path, url);
    if (query)
        SetQuery(url, *query, encoding);
    if (fragment)
        SetFragment(url, *fragment);
    return url;
}

std::string Serialize(const Url &url) {
    std::string out = url.scheme + ":";
    if (url.host) {
        out += "//";
        // A password without a user name is still written, as ":pw@".
        if (!url.username.empty() || !url.password.empty()) {
            out += url.username;
            if (!url.password.empty())
                out += ":" + url.password;
            out += "@";
        }
        out += *url.host;
        if (url.port)
            out += ":" + std::to_string(*url.port);
    }
    if (url.opaque) {
        out += url.opaquePath;
    } else {
        // Without a host, a path that starts with an empty segment would be written "//x" and read
        // back as a host. The "/." in front prevents that, and ParsePath drops it again on
        // reading.
        if (!url.host && url.path.size() > 1 && url.path[0].empty())
            out += "/.";
        for (const std::string &segment : url.path)
            out += "/" + segment;
    }
    if (url.query)
        out += "?" + *url.query;
    if (url.fragment)
        out += "#" + *url.fragment;
    return out;
}

}  // namespace

std::optional<std::string> ResolveUrl(std::string_view base, std::string_view input,
                                      std::string_view queryEncoding) {
    std::optional<Url> baseUrl;
    if (!base.empty()) {
        // A base that can't be parsed fails the call even when input is absolute. queryEncoding
        // isn't passed here: it applies to the query of input alone.
        baseUrl = Parse(base, nullptr, {});
        if (!baseUrl)
            return std::nullopt;
    }
    const std::optional<Url> url = Parse(input, baseUrl ? &*baseUrl : nullptr, queryEncoding);
    if (!url)
        return std::nullopt;
    return Serialize(*url);
}

std::string WithoutFragment(std::string_view url) {
    // Without a "#" find gives npos, and substr returns the whole address.
    return std::string(url.substr(0, url.find('#')));
}
