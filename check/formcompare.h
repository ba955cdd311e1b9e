#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "check/checkplan.h"
#include "extract/formscan.h"

// What changed between the form a URL learned and the forms of its page today, without any
// network or window.

// A URL's page as it was found.
struct CheckedPage {
    enum class Status { Read, Gone, Unreachable } status = Status::Read;
    std::string error;  // why it is gone or could not be read
    std::vector<PageForm> forms;
    std::set<std::string> required;  // the fields the page marks as required, by name
};

// Reads an answered page: its forms (against finalUrl) and its required fields.
CheckedPage ReadLivePage(std::string_view body, const std::string &finalUrl,
                         std::string_view contentType);

// The names of the fields a page marks required (the required attribute, or
// aria-required="true"). The page is UTF-8.
std::set<std::string> RequiredFields(std::string_view page);

struct UrlFinding {
    long long uid = 0;
    int tag = 0;
    bool gone = false;         // its page is gone (404, 410)
    bool unreachable = false;  // its page could not be read
    std::string error;
    // What changed, as the review table says it: "form gone", "action changed", "method
    // changed", "fields gone: a, b", "new required fields: c", "a validation image
    // appeared"; for a login URL "login page gone" or "login page changed: ...".
    std::vector<std::string> changes;
    // The live form it was matched with, for "Learn Again"; none when the form is gone.
    std::optional<PageForm> live;
};

// Compares a URL with its page. The live form is the one sent to the same address with the
// same method, else the one sharing most of the URL's field names (then its address or
// method changed); with none, the form is gone.
// A Browser website's form is sent by pressing its button: its address and method are not
// compared.
UrlFinding CompareUrl(const CheckUrl &url, const CheckedPage &page, bool browser = false);

enum class CheckState { Unchanged, Changed, Gone, Unreachable };

struct SiteFinding {
    CheckState state = CheckState::Unchanged;
    std::vector<UrlFinding> urls;
    // "Unchanged", "Changed: what", "Gone: why", "Unreachable: why".
    std::string Text() const;
    // Whether "Learn Again" has a live form for at least one URL that changed.
    bool CanLearnAgain() const;
};

// A website's state from its URLs': a submission or registration page gone makes it Gone,
// a page that could not be read Unreachable, any change Changed.
SiteFinding SiteFindingOf(std::vector<UrlFinding> urls);

// "Unchanged", "Changed", "Gone", "Unreachable".
const char *CheckStateName(CheckState state);
