/*
 * Boils an HTML error page down to a short piece of plain text. PageSummary cuts out the title, or
 * failing that takes the first line of the body, and passes it through PlainText to lose the tags,
 * then through DecodeBasicRefs, and trims and shortens the result. The scan is a light one over
 * text, not a parser, and it keeps no state.
 */
#include "engine/pagesummary.h"

#include <string_view>

#include "app/strutil.h"
#include "extract/ascii.h"

namespace {

// The first case-insensitive occurrence of an ASCII word, from pos.
std::size_t FindNoCase(std::string_view text, std::string_view word, std::size_t pos = 0) {
    if (word.empty() || text.size() < word.size())
        return std::string_view::npos;
    for (std::size_t i = pos; i + word.size() <= text.size(); ++i) {
        std::size_t k = 0;
        // Only the text is lowered, so word must be given in lower case; one with capitals could
        // never match.
        while (k < word.size() && AsciiLower(text[i + k]) == word[k])
            ++k;
        if (k == word.size())
            return i;
    }
    return std::string_view::npos;
}

// The few character references an error page's title commonly holds.
std::string DecodeBasicRefs(const std::string &text) {
    static const std::pair<std::string_view, char> refs[] = {{"&amp;", '&'},  {"&lt;", '<'},
                                                             {"&gt;", '>'},   {"&quot;", '"'},
                                                             {"&#39;", '\''}, {"&nbsp;", ' '}};
    std::string out;
    // Each reference is decoded once and its result is not looked at again: &amp;lt; becomes &lt;
    // and not <. An ampersand that starts none of the listed references is copied as it stands.
    for (std::size_t i = 0; i < text.size();) {
        bool matched = false;
        if (text[i] == '&') {
            for (const auto &[ref, c] : refs) {
                if (text.compare(i, ref.size(), ref) == 0) {
                    out += c;
                    i += ref.size();
                    matched = true;
                    break;
                }
            }
        }
        if (!matched)
            out += text[i++];
    }
    return out;
}

// Text with its tags removed (and the content of script and style), blanks collapsed.
// Stops at the end of the first line of text when firstLine is set.
std::string PlainText(std::string_view html, bool firstLine, std::size_t limit) {
    std::string out;
    bool blank = false;
    for (std::size_t i = 0; i < html.size() && out.size() <= limit;) {
        const char c = html[i];
        if (c == '<') {
            for (std::string_view skipped : {"script", "style"}) {
                if (FindNoCase(html.substr(i + 1, skipped.size()), skipped) == 0) {
                    // i moves to the closing tag, which the code below then skips like other tags.
                    // With no closing tag it moves to the end, and the search for '>' ends the
                    // loop.
                    const std::size_t end = FindNoCase(html, std::string("</") += skipped, i);
                    i = end == std::string_view::npos ? html.size() : end;
                    break;
                }
            }
            const std::size_t close = html.find('>', i);
            if (close == std::string_view::npos)
                break;
            // A block's end ends the first line.
            const std::string_view tag = html.substr(i, close - i);
            // The names are matched as prefixes, so </h covers h1 to h6 and </t covers table rows
            // and cells.
            const bool block = FindNoCase(tag, "<br") == 0 || FindNoCase(tag, "</p") == 0 ||
                               FindNoCase(tag, "</h") == 0 || FindNoCase(tag, "</div") == 0 ||
                               FindNoCase(tag, "</li") == 0 || FindNoCase(tag, "</t") == 0;
            if (block && firstLine && !out.empty())
                break;
            // A tag counts as a blank, so Not<b>Found</b> reads "Not Found". The blank is only
            // remembered here and written before the next visible character, which keeps the text
            // free of blanks at both ends.
            blank = blank || !out.empty();
            i = close + 1;
            continue;
        }
        if (c == '\n' && firstLine && !out.empty())
            break;
        if (IsAsciiWhite(c)) {
            blank = !out.empty();
        } else {
            if (blank)
                out += ' ';
            blank = false;
            out += c;
        }
        ++i;
    }
    return out;
}

}  // namespace

std::string PageSummary(const std::string &page, std::size_t maxBytes) {
    // Far more than any title: the rest of a huge page is never looked at.
    const std::string_view head(page.data(), std::min<std::size_t>(page.size(), 64 * 1024));
    std::string text;
    const std::size_t open = FindNoCase(head, "<title");
    if (open != std::string_view::npos) {
        const std::size_t start = head.find('>', open);
        const std::size_t end = FindNoCase(head, "</title", open);
        // The start < end test matters for <title</title>, where the first '>' belongs to the
        // closing tag and the length would wrap around. The limit is four times maxBytes because
        // references shrink when decoded: &quot; goes from six bytes to one.
        if (start != std::string_view::npos && end != std::string_view::npos && start < end)
            text = PlainText(head.substr(start + 1, end - start - 1), false, maxBytes * 4);
    }
    if (text.empty()) {
        const std::size_t body = FindNoCase(head, "<body");
        text = PlainText(body == std::string_view::npos ? head : head.substr(body), true,
                         maxBytes * 4);
    }
    // Decoding waits until the tags are gone, or &lt;b&gt; would be removed as a tag. Trimming
    // comes last because &nbsp; may leave a blank at either end.
    text = Trim(DecodeBasicRefs(text));
    // The dots come on top of maxBytes: a limit of 80 can give 83 bytes.
    if (text.size() > maxBytes)
        return Utf8Prefix(text, maxBytes) + "...";
    return text;
}
