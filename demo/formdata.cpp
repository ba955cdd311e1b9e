/*
 * Turns url-encoded text into an ordered list of fields, looks fields up by name and escapes text
 * for HTML. Parsing splits first and decodes each piece afterwards, so an encoded separator inside
 * a value remains data.
 */
#include "demo/formdata.h"

#include "extract/ascii.h"

namespace {

std::string Decode(const std::string &s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '+') {
            // Only a literal plus becomes a blank; a plus sent as "%2B" is decoded below and kept.
            out += ' ';
        } else if (c == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 &&
                   HexValue(s[i + 2]) >= 0) {
            // For "%41" this is 4 * 16 + 1 = 65, the letter A.
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

FormFields ParseFormEncoded(const std::string &text) {
    FormFields fields;
    std::size_t start = 0;
    // The "<=" allows a last empty piece after a trailing "&". For "a=1&&b" the pieces are "a=1",
    // an empty one and "b"; then start is 7, past the size of 6, and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        if (!piece.empty()) {
            const std::size_t eq = piece.find('=');
            if (eq == std::string::npos)
                fields.emplace_back(Decode(piece), std::string());
            else
                fields.emplace_back(Decode(piece.substr(0, eq)), Decode(piece.substr(eq + 1)));
        }
        start = end + 1;
    }
    return fields;
}

// The pointer leads into fields and is valid only while that list lives unchanged.
const std::string *FindField(const FormFields &fields, const std::string &name) {
    for (const auto &[n, v] : fields) {
        if (n == name)
            return &v;
    }
    return nullptr;
}

std::string HtmlEscape(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}
