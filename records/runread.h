#pragma once

#include <optional>
#include <string>
#include <vector>

class Query;

// What a run reads of the tables to send a website: its elements with the product's values
// resolved, and whether a product or user still exists. On the query it is given.

// An element of a URL as a run sends it.
struct RunElementRow {
    std::string nam, val;
    long long iid = 0, flg = 0;
    // The product's value of the bound attribute; nothing when it has none.
    std::optional<std::string> productValue;
    bool attributeExists = false;
    std::string attributeName;  // "" when it does not exist
};

// A URL's elements in key order (the order a run sends them), with the values of product pid.
std::vector<RunElementRow> ReadRunElements(Query &q, long long uid, long long pid);

// Whether a product (or user) is stored.
bool ProductExists(Query &q, long long pid);

// A website's name; nothing when it is gone.
std::optional<std::string> ReadSiteName(Query &q, long long wid);
