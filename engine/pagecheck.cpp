#include "engine/pagecheck.h"

#include "app/regex.h"
#include "app/strutil.h"
#include "extract/ascii.h"
#include "extract/charref.h"
#include "extract/urlresolve.h"

namespace {

// A matched text as one short line: runs of white space become one blank, and a long
// match is cut (a loose expression may match most of the page).
std::string Quote(const std::string &text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
        if (space) {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        // One byte past the limit shows whether the cut splits a character.
        if (out.size() > kMaxQuotedText)
            return Utf8Prefix(out, kMaxQuotedText) + "...";
        out += c;
    }
    return out.size() > kMaxQuotedText ? Utf8Prefix(out, kMaxQuotedText) + "..." : out;
}

// Runs an expression with the letter case ignored, on an object of its own: checks run on
// the network thread, beside the window's use of the shared object.
bool Matches(RegularExpression &regex, const std::string &expression, const std::string &page) {
    regex.ModifierI = true;
    regex.SetExpression(expression);
    return regex.Exec(page);
}

}  // namespace

std::string CheckPage(const std::string &page, const std::string &oktext,
                      const std::string &failtext) {
    return CheckAnswer(page, oktext, failtext, {}).failure;
}

AnswerCheck CheckAnswer(const std::string &page, const std::string &oktext,
                        const std::string &failtext, const std::string &pageUrl) {
    RegularExpression regex;
    if (!failtext.empty() && Matches(regex, failtext, page))
        return {"the page says: " + Quote(regex.Match(0)), {}};
    if (oktext.empty())
        return {};
    if (!Matches(regex, oktext, page))
        return {"the page does not show the success text " + oktext, {}};
    AnswerCheck check;
    const int group = regex.GroupNumber("item");
    const std::string found = group > 0 ? regex.Match(group) : std::string();
    if (found.empty())
        return check;
    // As a link of the page: references decoded, read against where the page came from.
    const std::string link(TrimAsciiWhite(DecodeCharRefs(found)));
    if (const auto url = ResolveUrl(pageUrl, link)) {
        const std::string scheme = AsciiLowered(url->substr(0, url->find(':')));
        if (scheme == "http" || scheme == "https")
            check.item = WithoutFragment(*url);
    }
    return check;
}
