/*
 * Finds the encoding label that a page or its header declares, working on raw bytes.
 * PrescanEncoding walks the first 1024 bytes, stepping over comments, other tags and declarations,
 * and calls PrescanMeta at each meta tag until one yields an encoding. PrescanMeta and the tag
 * skipper both read attributes through PrescanAttribute, which moves the shared position p
 * forward, so each step resumes where the last one stopped. CharsetParameter works apart from
 * this, on the header value alone.
 */
#include "extract/charset.h"

#include "extract/ascii.h"
#include "extract/encodinglabels.h"

// Where a page names its encoding: the Content-Type header, and the <meta> that a browser
// looks for in the first 1024 bytes before it decodes the page.

namespace {

bool StartsNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    // The length test must come first: substr throws when at is past the end.
    return text.size() >= at + prefix.size() && EqualNoCase(text.substr(at, prefix.size()), prefix);
}

// One attribute of a tag as the prescan reads it ("get an attribute"): name and value in
// lower case. Returns false at the tag's end or the end of the bytes.
bool PrescanAttribute(std::string_view b, std::size_t &p, std::string &name, std::string &value) {
    const std::size_t n = b.size();
    while (p < n && (IsAsciiWhite(b[p]) || b[p] == '/'))
        ++p;
    if (p >= n || b[p] == '>')
        return false;
    name.clear();
    value.clear();
    for (;; ++p) {
        // Running out of bytes returns false even with a name half read, so an attribute cut off
        // by the 1024-byte limit is not used.
        if (p >= n)
            return false;
        const char c = b[p];
        // An "=" in first place counts as part of the name, so the loop always gets past it.
        if (c == '=' && !name.empty()) {
            ++p;
            break;
        }
        if (IsAsciiWhite(c)) {
            while (p < n && IsAsciiWhite(b[p]))
                ++p;
            if (p >= n)
                return false;
            // The white space was followed by something else, so this attribute has no value, and
            // p already stands on the next one.
            if (b[p] != '=')
                return true;
            ++p;
            break;
        }
        // p stays on the "/" or ">", so that the next call skips the slash or sees the tag's end.
        if (c == '/' || c == '>')
            return true;
        name.push_back(AsciiLower(c));
    }
    while (p < n && IsAsciiWhite(b[p]))
        ++p;
    if (p >= n)
        return false;
    if (b[p] == '"' || b[p] == '\'') {
        const char q = b[p++];
        for (; p < n; ++p) {
            if (b[p] == q) {
                ++p;
                return true;
            }
            value.push_back(AsciiLower(b[p]));
        }
        return false;
    }
    if (b[p] == '>')
        return true;
    for (; p < n; ++p) {
        if (IsAsciiWhite(b[p]) || b[p] == '>')
            return true;
        value.push_back(AsciiLower(b[p]));
    }
    return false;
}

// The charset named in a meta element's content attribute, as written; "" when none.
std::string CharsetInContent(std::string_view s) {
    std::size_t p = 0;
    for (;;) {
        std::size_t hit = std::string_view::npos;
        for (std::size_t i = p; i + 7 <= s.size(); ++i)
            if (StartsNoCase(s, i, "charset")) {
                hit = i;
                break;
            }
        if (hit == std::string_view::npos)
            return {};
        p = hit + 7;
        while (p < s.size() && IsAsciiWhite(s[p]))
            ++p;
        // This "charset" has no "=" after it, so the search resumes behind it: "charset;
        // charset=utf-8" still gives "utf-8".
        if (p >= s.size() || s[p] != '=')
            continue;
        ++p;
        while (p < s.size() && IsAsciiWhite(s[p]))
            ++p;
        if (p >= s.size())
            return {};
        if (s[p] == '"' || s[p] == '\'') {
            const std::size_t close = s.find(s[p], p + 1);
            // A quote that is never closed gives no label at all, unlike in MatchAttr, which would
            // keep the quote as part of the value.
            if (close == std::string_view::npos)
                return {};
            return std::string(s.substr(p + 1, close - p - 1));
        }
        std::size_t e = p;
        while (e < s.size() && !IsAsciiWhite(s[e]) && s[e] != ';')
            ++e;
        return std::string(s.substr(p, e - p));
    }
}

// A meta tag's attributes from p (just past "<meta" and its space or "/"): the encoding
// it names, or "" when it names none.
std::string PrescanMeta(std::string_view b, std::size_t &p) {
    std::string name, value, charset;
    bool gotPragma = false, seenHttpEquiv = false, seenContent = false, seenCharset = false;
    int needPragma = -1;  // -1 unknown, 0 no, 1 yes
    while (PrescanAttribute(b, p, name, value)) {
        if (name == "http-equiv") {
            // The first of repeated attributes counts; later ones are passed over.
            if (seenHttpEquiv)
                continue;
            seenHttpEquiv = true;
            gotPragma = value == "content-type";
        } else if (name == "content") {
            if (seenContent)
                continue;
            seenContent = true;
            const std::string label = CharsetInContent(value);
            // A charset attribute beats content in either order: seen earlier it blocks this
            // branch, seen later it overwrites the result, even with "" for an unknown label.
            if (!label.empty() && charset.empty() && !seenCharset) {
                charset = EncodingOfLabel(label);
                if (!charset.empty())
                    needPragma = 1;
            }
        } else if (name == "charset") {
            if (seenCharset)
                continue;
            seenCharset = true;
            charset = EncodingOfLabel(value);
            needPragma = 0;
        }
    }
    // Tested after the loop because http-equiv may come after content. A charset taken from
    // content counts only together with http-equiv="content-type"; one from a charset attribute
    // needs no such partner.
    if (needPragma < 0 || (needPragma == 1 && !gotPragma) || charset.empty())
        return {};
    // The tag was just read as single ASCII bytes, so the page cannot really be in UTF-16.
    if (charset == "UTF-16BE" || charset == "UTF-16LE")
        return "UTF-8";
    if (charset == "x-user-defined")
        return "windows-1252";
    return charset;
}

}  // namespace

std::string CharsetParameter(std::string_view contentType) {
    std::size_t p = contentType.find(';');
    while (p != std::string_view::npos) {
        const std::size_t next = contentType.find(';', p + 1);
        // For the last parameter next is npos, and the huge count that results is cut by substr to
        // the end of the string.
        std::string_view param = TrimAsciiWhite(contentType.substr(p + 1, next - p - 1));
        const std::size_t eq = param.find('=');
        if (eq != std::string_view::npos &&
            EqualNoCase(TrimAsciiWhite(param.substr(0, eq)), "charset")) {
            std::string_view value = TrimAsciiWhite(param.substr(eq + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
        p = next;
    }
    return {};
}

std::string PrescanEncoding(std::string_view bytes) {
    const std::string_view b = bytes.substr(0, 1024);
    const std::size_t n = b.size();
    for (std::size_t p = 0; p < n;) {
        if (b.compare(p, 4, "<!--") == 0) {
            // Ends at the first "-->", whose dashes may be those of "<!--" itself.
            const std::size_t end = b.find("-->", p + 2);
            if (end == std::string_view::npos)
                return {};
            p = end + 3;
        } else if (StartsNoCase(b, p, "<meta") && p + 5 < n &&
                   (IsAsciiWhite(b[p + 5]) || b[p + 5] == '/')) {
            p += 6;
            std::string found = PrescanMeta(b, p);
            // A meta tag that names nothing leaves p at its ">" or at the end, and the scan goes
            // on from there.
            if (!found.empty())
                return found;
        } else if (b[p] == '<' && p + 1 < n &&
                   (IsAsciiAlpha(b[p + 1]) ||
                    (b[p + 1] == '/' && p + 2 < n && IsAsciiAlpha(b[p + 2])))) {
            while (p < n && !IsAsciiWhite(b[p]) && b[p] != '>')
                ++p;
            std::string name, value;
            // Reading the attributes, not just looking for ">", keeps a quoted value such as
            // title="<meta charset=x>" from being taken for a tag.
            while (PrescanAttribute(b, p, name, value)) {
            }
            // Steps over the ">" on which PrescanAttribute stopped; at the end of the bytes it
            // goes past n, which ends the loop.
            ++p;
        } else if (b[p] == '<' && p + 1 < n &&
                   (b[p + 1] == '!' || b[p + 1] == '/' || b[p + 1] == '?')) {
            const std::size_t gt = b.find('>', p + 2);
            if (gt == std::string_view::npos)
                return {};
            p = gt + 1;
        } else {
            ++p;
        }
    }
    return {};
}
