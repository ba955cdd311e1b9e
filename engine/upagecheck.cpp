#include "engine/upagecheck.h"

#include "app/regex.h"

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
        if (out.size() >= kMaxQuotedText)
            return out + "...";
        out += c;
    }
    return out;
}

// Runs an expression with the letter case ignored, whatever the shared object was left with.
bool Matches(const std::string &expression, const std::string &page) {
    const bool caseless = RegEx->ModifierI;
    RegEx->ModifierI = true;
    struct Restore {
        bool on;
        ~Restore() { RegEx->ModifierI = on; }
    } restore{caseless};
    RegEx->SetExpression(expression);
    return RegEx->Exec(page);
}

}  // namespace

std::string CheckPage(const std::string &page, const std::string &oktext,
                      const std::string &failtext) {
    if (!failtext.empty() && Matches(failtext, page))
        return "the page says: " + Quote(RegEx->Match(0));
    if (!oktext.empty() && !Matches(oktext, page))
        return "the page does not show the success text " + oktext;
    return {};
}
