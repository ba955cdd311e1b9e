#include "importlist/sitelist.h"

#include <algorithm>
#include <map>
#include <optional>

#include "app/strutil.h"
#include "extract/ascii.h"
#include "net/weburl.h"

namespace {

// The fields of one line; nothing with the reason when the line cannot be split.
std::optional<std::vector<std::string>> SplitFields(std::string_view line, std::string *reason) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += line[i++];
            }
            if (!closed) {
                *reason = "a quote is not closed";
                return std::nullopt;
            }
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            if (i < line.size() && line[i] != ',') {
                *reason = "there is text after a quoted field";
                return std::nullopt;
            }
        } else {
            const std::size_t end = std::min(line.find(',', i), line.size());
            field = Trim(std::string(line.substr(i, end - i)));
            i = end;
        }
        fields.push_back(std::move(field));
        if (i >= line.size())
            break;
        ++i;  // the comma
    }
    return fields;
}

// A line of column titles, as a spreadsheet writes one above the rows.
bool IsTitleLine(const std::vector<std::string> &fields) {
    static const char *const kTitles[] = {"name",  "address",       "url",      "website",
                                          "login", "login address", "login url"};
    return std::all_of(fields.begin(), fields.end(), [](const std::string &f) {
        return std::find(std::begin(kTitles), std::end(kTitles), AsciiLowered(f)) !=
               std::end(kTitles);
    });
}

std::string Quoted(const std::string &text) {
    return "\"" + text + "\"";
}

// The website of one line, or the reason it has none.
std::optional<ListLine> ReadLine(const std::vector<std::string> &fields, std::string *reason) {
    ListLine site;
    // "Ads, Inc.,https://..." : the address stands after a part of the name.
    if (fields.size() >= 3 && !IsListAddress(fields[0]) && !IsListAddress(fields[1]) &&
        std::any_of(fields.begin() + 2, fields.end(),
                    [](const std::string &f) { return IsListAddress(f); })) {
        *reason = "the name has a comma: put it in double quotes";
        return std::nullopt;
    }
    if (fields.size() > 3) {
        *reason = "too many fields: a line holds an address, or name,address[,login address]";
        return std::nullopt;
    }
    if (fields.size() == 1) {
        site.address = fields[0];
    } else {
        site.name = fields[0];
        site.address = fields[1];
        if (fields.size() == 3)
            site.login = fields[2];
    }
    if (site.address.empty()) {
        *reason = "no address";
        return std::nullopt;
    }
    if (!IsListAddress(site.address)) {
        *reason =
            Quoted(site.address) + " is not a web address: it must start with http:// or https://";
        return std::nullopt;
    }
    if (!site.login.empty() && !IsListAddress(site.login)) {
        *reason = "the login address " + Quoted(site.login) +
                  " is not a web address: it must start with http:// or https://";
        return std::nullopt;
    }
    return site;
}

}  // namespace

std::string AddressKey(std::string address) {
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

bool IsListAddress(const std::string &text) {
    const std::string lower = AsciiLowered(text.substr(0, 8));
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0)
        return false;
    const std::optional<WebOrigin> origin = OriginOf(text);
    return origin && !origin->host.empty();
}

std::string NameFromAddress(const std::string &address) {
    const std::optional<WebOrigin> origin = OriginOf(address);
    if (!origin)
        return {};
    std::string host = origin->host;
    if (host.rfind("www.", 0) == 0 && host.size() > 4)
        host.erase(0, 4);
    const bool defaultPort = (origin->scheme == "http" && origin->port == 80) ||
                             (origin->scheme == "https" && origin->port == 443);
    return defaultPort ? host : host + ":" + std::to_string(origin->port);
}

SiteList ParseSiteList(std::string_view text) {
    SiteList list;
    // A byte order mark, as some programs write before a CSV file.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::map<std::string, int> addressLine;
    std::map<std::string, int> nameUses;
    bool first = true;
    int number = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string trimmed = Trim(std::string(line));
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        const bool wasFirst = first;
        first = false;
        std::string reason;
        const std::optional<std::vector<std::string>> fields = SplitFields(line, &reason);
        if (fields && wasFirst && IsTitleLine(*fields))
            continue;
        std::optional<ListLine> site;
        if (fields)
            site = ReadLine(*fields, &reason);
        if (site) {
            const auto [it, fresh] = addressLine.emplace(AddressKey(site->address), number);
            if (!fresh) {
                reason = "the address is on line " + std::to_string(it->second) + " already";
                site.reset();
            }
        }
        if (!site) {
            list.bad.push_back({number, std::string(line), reason});
            continue;
        }
        site->line = number;
        if (site->name.empty())
            site->name = NameFromAddress(site->address);
        const int uses = ++nameUses[site->name];
        if (uses > 1)
            site->name += " (" + std::to_string(uses) + ")";
        list.sites.push_back(std::move(*site));
    }
    return list;
}
