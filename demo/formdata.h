#pragma once

#include <string>
#include <utility>
#include <vector>

// Form fields in the order they were sent; a name may come more than once.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// Decodes an "application/x-www-form-urlencoded" text (a POST body or the query of an
// address): pairs split at "&", name and value at the first "=", "+" read as a blank and
// "%XX" as that byte. Empty pieces (a trailing "&") are skipped; a broken "%" escape is
// kept as it was sent.
FormFields ParseFormEncoded(const std::string &text);

// The first value sent for name, or nothing when the field was not sent.
const std::string *FindField(const FormFields &fields, const std::string &name);

// Text made safe to show inside HTML, in an element or a quoted attribute.
std::string HtmlEscape(const std::string &text);
