#pragma once

#include <string>
#include <vector>

#include "cli/namematch.h"
#include "engine/submitrules.h"

// What the command line reads about templets, products and websites, on dm->qryM and
// dm->qryN. Database errors pass through.

struct TempletInfo {
    long long tid = 0;
    std::string name;
    long long uid = 0;  // the user that registrations and logins send
    std::string userName;
};

struct ProductInfo {
    long long pid = 0;
    std::string name;
    TempletInfo templet;
};

// The product templets, in the order they were made.
std::vector<TempletInfo> ReadTemplets();
// The products of the product templets, templet by templet.
std::vector<ProductInfo> ReadProducts();

// A website of a templet with its state for a product (pid 0: no product).
struct SiteState {
    RunRow row;
    std::string dating;  // the date of the product's log row, as stored
};
// The websites of a templet in list order, as a run walks them.
std::vector<SiteState> ReadSiteStates(long long tid, long long pid);

// The names to match a typed name against.
std::vector<NamedItem> Names(const std::vector<TempletInfo> &templets);
std::vector<NamedItem> Names(const std::vector<ProductInfo> &products);

// A typed name that names no product or templet, or more than one; what() says so and
// lists the choices.
class NameError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What a found name is for. A command that sends or changes data needs the whole name: a
// part that names one product today could name another once products are added or renamed,
// and a scheduled run would then send the wrong data without a word.
enum class NameUse { Read, Change };

// The one website of a templet that typed names (its product's states). Throws NameError.
SiteState FindSite(long long tid, long long pid, const std::string &typed);
// The templet that typed names, or that of the one product it names. Throws NameError.
TempletInfo FindTempletOrProduct(const std::string &typed);

// The one product or templet that typed names. Throws NameError.
ProductInfo FindProduct(const std::string &typed, NameUse use);
TempletInfo FindTemplet(const std::string &typed, NameUse use);
