/*
 * Holds the fixed choices of the forms and decides whether received fields are acceptable. Each
 * check begins with Require, which proves that the named fields exist; the later steps dereference
 * FindField without a test and depend on that order. The first failure supplies the refusal text,
 * and an empty text means accepted.
 */
#include "demo/forms.h"

#include <cctype>
#include <initializer_list>

namespace demoforms {
namespace {

// An empty text counts as blank too. The cast is needed because isspace is undefined for negative
// char values, which bytes above 127 can be.
bool Blank(const std::string &s) {
    for (const char c : s) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// "Please fill in NAME." for the first field that is missing or blank.
std::string Require(const FormFields &f, std::initializer_list<const char *> names) {
    for (const char *name : names) {
        const std::string *v = FindField(f, name);
        if (!v || Blank(*v))
            return std::string("Please fill in ") + name + ".";
    }
    return {};
}

// A plain shape test: one "@" with something on both sides and no space. "a@b" passes, while "@b",
// "a@" and "a@b@c" do not.
bool IsEmail(const std::string &s) {
    const std::size_t at = s.find('@');
    return at != std::string::npos && at > 0 && at + 1 < s.size() &&
           s.find('@', at + 1) == std::string::npos && s.find(' ') == std::string::npos;
}

// Call only after Require has accepted the same name, because the field is dereferenced untested.
std::string RequireEmail(const FormFields &f, const char *name) {
    if (!IsEmail(*FindField(f, name)))
        return std::string("The ") + name + " is not an e-mail address.";
    return {};
}

template <typename List>
bool OneOf(const List &choices, const std::string &value) {
    // Compares the whole text, case included, with the value that a form sends, not with the label
    // shown.
    for (const Choice &c : choices) {
        if (value == c.value)
            return true;
    }
    return false;
}

// Digits with at most two decimals, as a price is written.
bool IsPrice(const std::string &s) {
    std::size_t i = 0, digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (digits == 0)
        return false;
    if (i < s.size() && s[i] == '.') {
        // Counts everything after the point: "12.50" has 5 - 2 - 1 = 2 and passes, "12." has 0 and
        // "1.234" has 3, and both are refused.
        const std::size_t decimals = s.size() - i - 1;
        if (decimals < 1 || decimals > 2)
            return false;
        for (++i; i < s.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(s[i])))
                return false;
        }
    }
    // Fails when something other than a point follows the digits: "1,5" stops at i = 1 of 3.
    return i == s.size();
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// page and CheckListing both read this list, which keeps what is offered and what is accepted the
// same.
const std::vector<ChoiceGroup> &Categories() {
    static const std::vector<ChoiceGroup> groups = {
        {"Sport", {{"bikes", "Bikes"}, {"outdoor", "Outdoor"}}},
        {"Home", {{"home", "Home and garden"}, {"furniture", "Furniture"}}},
        {"Other", {{"other", "Other"}}},
    };
    return groups;
}

const std::vector<Choice> &Conditions() {
    static const std::vector<Choice> c = {
        {"new", "New"}, {"used", "Used"}, {"refurbished", "Refurbished"}};
    return c;
}

const std::vector<Choice> &SearchScopes() {
    static const std::vector<Choice> c = {
        {"all", "Everything"}, {"titles", "Titles only"}, {"descriptions", "Descriptions"}};
    return c;
}

std::string CheckRegistration(const FormFields &f) {
    std::string e = Require(f, {"username", "password", "email"});
    if (e.empty())
        e = RequireEmail(f, "email");
    return e;
}

std::string CheckLogin(const FormFields &f) {
    return Require(f, {"username", "password"});
}

std::string CheckListing(const FormFields &f) {
    std::string e = Require(f, {"title", "description", "category", "condition", "price"});
    if (!e.empty())
        return e;
    bool known = false;
    // A category may stand in any group, so all groups are searched; the group label is not part
    // of what is sent.
    for (const ChoiceGroup &g : Categories())
        known = known || OneOf(g.choices, *FindField(f, "category"));
    if (!known)
        return "Unknown category.";
    if (!OneOf(Conditions(), *FindField(f, "condition")))
        return "Unknown condition.";
    if (!IsPrice(*FindField(f, "price")))
        return "The price is not a number.";
    // Not among the required names above, hence the null test: browsers leave an unticked check
    // box out of the request altogether.
    const std::string *agree = FindField(f, "agree");
    if (!agree || *agree != kAgreeValue)
        return "Please accept the terms.";
    const std::string *formId = FindField(f, "form_id");
    if (!formId || *formId != kFormIdValue)
        return "The form was changed.";
    return {};
}

std::string CheckContact(const FormFields &f) {
    std::string e = Require(f, {"name", "email", "message", "code"});
    if (e.empty())
        e = RequireEmail(f, "email");
    return e;
}

std::string CheckSearch(const FormFields &f) {
    std::string e = Require(f, {"q", "scope"});
    if (e.empty() && !OneOf(SearchScopes(), *FindField(f, "scope")))
        e = "Unknown search scope.";
    return e;
}

std::string CheckNewsletter(const FormFields &f) {
    std::string e = Require(f, {"email"});
    if (e.empty())
        e = RequireEmail(f, "email");
    return e;
}

std::string CheckFeedback(const FormFields &f) {
    std::string e = Require(f, {"rating", "comment"});
    if (!e.empty())
        return e;
    const std::string &r = *FindField(f, "rating");
    // The length test comes first, so that r[0] is the whole value: "10" and "3 " are refused
    // although their first characters are in range.
    if (r.size() != 1 || r[0] < '1' || r[0] > '5')
        return "The rating is one of 1 to 5.";
    return {};
}

std::string CheckOffer(const FormFields &f) {
    std::string e = Require(f, {"title", "price", "email"});
    if (e.empty())
        e = RequireEmail(f, "email");
    // Runs only when the earlier steps found nothing, so price is known to be present and an
    // e-mail refusal is not overwritten.
    if (e.empty() && !IsPrice(*FindField(f, "price")))
        e = "The price is not a number.";
    return e;
}

}  // namespace demoforms
