#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "extract/urlbase.h"

// Whether a value ends at white space (the expressions for form, input, select and textarea
// tags) or anywhere (the one for option tags).
enum class ValueEnd { Blank, Any };

// The attribute expressions of the first page scanner written out and run by PCRE2 the way
// the shared expression object runs them (case-insensitive, "." across line breaks), on
// the attribute text with one space added at each end. Only tests and the fuzzer use them,
// to check the tokenizer against them on the tags where both read attributes alike.
class AttrExprs {
  public:
    AttrExprs();
    ~AttrExprs();
    AttrExprs(const AttrExprs &) = delete;
    AttrExprs &operator=(const AttrExprs &) = delete;

    // The expression's text for word.
    static std::string Expression(std::string_view word, ValueEnd end);

    // Group 2 of the expression on " " + attrs + " ", nullopt when it does not match.
    // Throws std::runtime_error when PCRE2 gives up (match limit).
    std::optional<std::string> Match(std::string_view attrs, std::string_view word,
                                     ValueEnd end = ValueEnd::Blank);

    // "https?://" on text unchanged.
    SchemeHit HttpScheme(std::string_view text);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
