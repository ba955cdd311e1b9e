#pragma once

#include <string>
#include <vector>

class Connection;
class Query;

// The product data editor's statements on prds, itms and nvds, on the query or the
// connection given. Database errors are not caught here; one save is all or nothing.

// A product as the editor's product list offers it.
struct ProductEntry {
    long long pid = 0;
    long long tid = 0;
    std::string pnam;
};

// Every product of either kind of templet, in the order the rows were created.
std::vector<ProductEntry> ReadProductEntries(Query &q);

// One attribute of the shown product with its value and marks.
struct ValueRow {
    long long iid = 0;
    std::string inam;
    std::string val;       // empty when the product has none
    bool stored = false;   // the product has an nvds row for this attribute
    bool changed = false;  // a value was given since the last load or save
};

// One row per attribute of templet tid with product pid's values; when two nvds rows name
// the same attribute, the one read last wins.
std::vector<ValueRow> LoadValueRows(Query &q, long long pid, long long tid);

// Writes the changed rows of product pid: an insert for a row not yet stored, an update
// otherwise. Once everything is written the marks follow: each written row is stored and
// no longer changed. On an error nothing is written and no mark changes, so a later save
// writes the same rows again and never inserts a second row for one attribute.
void SaveValues(Connection &conn, long long pid, std::vector<ValueRow> &rows);

// The same on the data module's connection (records/dmwrappers.cpp).
std::vector<ProductEntry> ReadProductEntries();
std::vector<ValueRow> LoadValueRows(long long pid, long long tid);
void SaveValues(long long pid, std::vector<ValueRow> &rows);
