#pragma once

#include <string>
#include <vector>

class Query;

// What the command line and the windows read about templets, products and the states of
// their websites, on the query given. Database errors pass through.

// A website as a run finds it.
struct RunRow {
    long long wid = 0;
    std::string name;
    long long tag = 0;        // wsit.tag: 1 membership, 2 registered, 3 by hand, 4 unavailable
    int flg = 0;              // the product's log: 0 none, 1 success, 2 failure, 3 in doubt
    bool regInDoubt = false;  // a registration was under way when a program ended
};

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
std::vector<TempletInfo> ReadTemplets(Query &q);
// The products of the product templets, templet by templet.
std::vector<ProductInfo> ReadProducts(Query &q);

// A website of a templet with its state for a product (pid 0: no product).
struct SiteState {
    RunRow row;
    std::string dating;  // the date of the product's log row, as stored
};
// The websites of a templet in list order, as a run walks them.
std::vector<SiteState> ReadSiteStates(Query &q, long long tid, long long pid);

// The same on the data module's connection (records/dmwrappers.cpp).
std::vector<TempletInfo> ReadTemplets();
std::vector<ProductInfo> ReadProducts();
std::vector<SiteState> ReadSiteStates(long long tid, long long pid);
