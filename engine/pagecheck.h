#pragma once

#include <string>

// The success check of a URL on the page that answered it: "" when the page passes, else
// the reason it fails. A failure text that matches fails it ("the page says: " and the
// matched text); a success text that is set and does not match fails it too. Both are
// regular expressions (PCRE2, as the shared RegEx runs them), letter case ignored. A bad
// expression throws std::runtime_error.
std::string CheckPage(const std::string &page, const std::string &oktext,
                      const std::string &failtext);

// The same, with the address of the item the answer made: the text of the success text's
// group named "item" ("View your ad: <a href=\"(?<item>[^\"]+)\""), read against pageUrl
// (http and https only); "" when the expression has no such group or it matched nothing.
struct AnswerCheck {
    std::string failure;
    std::string item;
};
AnswerCheck CheckAnswer(const std::string &page, const std::string &oktext,
                        const std::string &failtext, const std::string &pageUrl);

// The longest matched text a reason quotes.
inline constexpr std::size_t kMaxQuotedText = 200;
