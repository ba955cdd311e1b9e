#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "cli/namematch.h"
#include "records/catalog.h"

// Finding the product or templet a typed name names. Database errors pass through.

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
