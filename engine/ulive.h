#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The values a live page's form holds now for the given field names, in the same order;
// nothing for a name the form does not hold. The form is the first one sent to act with
// method met (1 GET, 2 POST), with its action resolved against pageUrl as extraction
// resolves it; a page often holds a search form sent elsewhere or by GET first. When none
// is, the first form that holds every name is taken; when none does, no name is found.
// Of several fields of one name the first checked one counts, else the first.
std::vector<std::optional<std::string>> LiveValues(std::string_view page, std::string_view pageUrl,
                                                   std::string_view act, int met,
                                                   const std::vector<std::string> &names);
