#pragma once

#include <string>
#include <string_view>

// The value an input holds at its defaults, from its value attribute, as the HTML
// standard's value sanitization gives it for the input's type (the type keyword in lower
// case; "" or an unknown keyword is a text input). Attributes are nullptr when the input
// has none.
struct InputAttrs {
    const std::string_view *value = nullptr;
    const std::string_view *min = nullptr;
    const std::string_view *max = nullptr;
    const std::string_view *step = nullptr;
    bool multiple = false;
};
std::string SanitizedValue(std::string_view type, const InputAttrs &attrs);

// True when text is a valid floating-point number in the HTML sense ("-1.5", ".5", "1e3";
// not "1.", "+1" or " 1").
bool IsValidFloat(std::string_view text);
