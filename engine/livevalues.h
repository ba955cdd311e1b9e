#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extract/pagescan.h"

// The values a live page's form holds now for the given field names, in the same order;
// nothing for a name the form does not hold. The form is the first one sent to act with
// method met (1 GET, 2 POST), its action read against the page address as extraction
// reads it; a page often holds a search form sent elsewhere or by GET first. When none
// is, the first form that holds every name is taken; when none does, no name is found.
// Fields that share a name take the page's values in order: the k-th of the names that
// is that name gets the k-th value of that name in the form. A radio group gives its
// checked option's value (nothing when none is checked), a select its chosen option's.
//
// page is the answer's body as it came, contentType its Content-Type header's value when
// known (its charset decodes the page); values come back in UTF-8. The page is read once,
// in time linear in its size; stats, when given, counts that work. No window, no shared
// state: any thread may call it.
std::vector<std::optional<std::string>> LiveValues(std::string_view page, std::string_view pageUrl,
                                                   std::string_view act, int met,
                                                   const std::vector<std::string> &names,
                                                   std::string_view contentType = {},
                                                   ScanStats *stats = nullptr);
