#pragma once

#include <string>
#include <vector>

#include "demo/formdata.h"

// The demo site's forms: their fixed choices (shown by the pages and checked on receipt)
// and the checks of what they receive.
namespace demoforms {

struct Choice {
    const char *value;
    const char *text;
};
struct ChoiceGroup {
    const char *label;
    std::vector<Choice> choices;
};

// The members' listing form: a select with option groups, radio buttons, a check box that
// must be ticked and a hidden field that must come back as it was given.
const std::vector<ChoiceGroup> &Categories();
const std::vector<Choice> &Conditions();
inline constexpr const char *kAgreeValue = "yes";
inline constexpr const char *kFormIdValue = "listing";

// The search form's select.
const std::vector<Choice> &SearchScopes();

// Each check gives the refusal text, or an empty text when the form is accepted.
std::string CheckRegistration(const FormFields &f);
std::string CheckLogin(const FormFields &f);
std::string CheckListing(const FormFields &f);
std::string CheckContact(const FormFields &f);  // the image characters are checked apart
std::string CheckSearch(const FormFields &f);
std::string CheckNewsletter(const FormFields &f);
std::string CheckFeedback(const FormFields &f);
std::string CheckOffer(const FormFields &f);  // the token is checked apart

}  // namespace demoforms
