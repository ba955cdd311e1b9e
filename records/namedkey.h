#pragma once

#include <string>
#include <vector>

#include "store/query.h"

// One row of a list that shows a name and carries a key (a templet, an attribute, a user).
struct NamedKey {
    long long id = 0;
    std::string name;
    bool operator==(const NamedKey &) const = default;
};

// Runs a statement whose first two columns are a key and a name on q and returns its rows in
// order.
std::vector<NamedKey> ReadNamedKeys(Query &q, const char *sql, const SqlParams &params = {});
