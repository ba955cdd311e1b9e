#pragma once

#include <string>
#include <vector>

#include "records/namedkey.h"

class Connection;

// The product editor's statements on prds (and the look-ups on tmps), on the query or the
// connection given. Database errors are not caught here; deleting a product is all or
// nothing.

// A product as the editor lists it, with its templet's name.
struct ProductRow {
    long long pid = 0;
    std::string pnam;
    long long tid = 0;
    std::string tnam;
};

// Every product whose templet exists, in the order the rows were created.
std::vector<ProductRow> ReadProductRows(Query &q);

// Every templet, of either kind.
std::vector<NamedKey> ReadAllTemplets(Query &q);

// The products of one templet (the users of a user templet).
std::vector<NamedKey> ReadProductsOf(Query &q, long long tid);

// Stores a new product and returns its pid.
long long InsertProduct(Query &q, long long tid, const std::string &pnam);

// A product's templet is fixed at creation: only its name changes.
void RenameProduct(Query &q, long long pid, const std::string &pnam);

// The names of the product templets that name a product as their user.
std::vector<std::string> TempletsNamingUser(Query &q, long long pid);

// Deletes a product with its values, its submission log rows and their outcome texts.
void DeleteProduct(Connection &conn, long long pid);

// The same on the data module's connection (records/dmwrappers.cpp).
std::vector<ProductRow> ReadProductRows();
std::vector<NamedKey> ReadAllTemplets();
std::vector<NamedKey> ReadProductsOf(long long tid);
long long InsertProduct(long long tid, const std::string &pnam);
void RenameProduct(long long pid, const std::string &pnam);
std::vector<std::string> TempletsNamingUser(long long pid);
void DeleteProduct(long long pid);
