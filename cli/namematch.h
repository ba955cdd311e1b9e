#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Finding a product or templet by the name a user typed.

struct NamedItem {
    std::string name;
    std::string group;  // a product's templet; "" for a templet
};

// The items the typed name stands for, by index, in list order. The first rule that finds
// any decides: the exact name; then "GROUP/NAME" (only for items with a group); then a part
// of the name in any letter case. One index: found; more: ambiguous; none: unknown.
std::vector<std::size_t> MatchName(const std::vector<NamedItem> &items, const std::string &typed);

// Whether typed is the item's whole name, or "GROUP/NAME", rather than a part of it.
bool IsWholeName(const NamedItem &item, const std::string &typed);

// The lines that list the choices: each item's name, with its group in parentheses when it
// has one.
std::string ChoiceLines(const std::vector<NamedItem> &items, const std::vector<std::size_t> &which);
