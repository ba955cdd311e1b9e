#pragma once

#include <string>
#include <vector>

#include "store/query.h"

// One row of a list that shows a name and carries a key (a templet, an attribute, a user).
struct TNamedKey {
    long long id = 0;
    std::string name;
    bool operator==(const TNamedKey &) const = default;
};

// Runs a statement whose first two columns are a key and a name on dm->qryM and returns
// its rows in order.
std::vector<TNamedKey> ReadNamedKeys(const char *sql, const SqlParams &params = {});
