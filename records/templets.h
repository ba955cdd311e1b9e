#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/namedkey.h"

class Connection;

// The templet editor's statements on tmps and itms, on the query or the connection given.
// Database errors are not caught here; the changes made of several statements are all or
// nothing.

// Templet kinds (tmps.tag).
constexpr long long kProductTemplet = 1;
constexpr long long kUserTemplet = 2;

// A templet as the editor lists it: its name and the name of its user, empty when the
// templet has none or its user no longer exists.
struct TempletEntry {
    long long tid = 0;
    std::string tnam;
    std::string pnam;
};

// Every templet, in the order the rows were created.
std::vector<TempletEntry> ReadTempletEntries(Query &q);

// The text of a templet's entry: the name, then " (" + user name + ")" when there is one.
std::string TempletEntryText(const std::string &tnam, const std::string &pnam);

// The attributes of a templet.
std::vector<NamedKey> ReadAttributes(Query &q, long long tid);

// Every user templet (kind 2).
std::vector<NamedKey> ReadUserTemplets(Query &q);

// One stored templet.
struct TempletRow {
    std::string tnam;
    long long utid = 0;
    long long uid = 0;
    long long tag = 0;
};
std::optional<TempletRow> ReadTemplet(Query &q, long long tid);

// Stores a new templet and returns its tid.
long long InsertTemplet(Query &q, const std::string &tnam, long long utid, long long uid,
                        long long tag);

// A templet's kind and user templet are fixed at creation: only its user and name change.
void UpdateTemplet(Query &q, long long tid, long long uid, const std::string &tnam);

// The number of websites that belong to a templet.
long long CountTempletWebsites(Query &q, long long tid);

// Deletes a templet with its products (their data, log rows and outcome texts), its websites
// (their URLs with success checks, elements and options, log rows and outcome texts) and
// its attributes; elements of other websites bound to its attributes are unbound.
void DeleteTemplet(Connection &conn, long long tid);

// Stores a new attribute of a templet and returns its iid.
long long InsertAttribute(Query &q, long long tid, const std::string &inam);

void RenameAttribute(Query &q, long long iid, const std::string &inam);

// The number of form elements whose value is taken from an attribute.
long long CountBoundElements(Query &q, long long iid);

// Deletes an attribute with the product values given to it; elements bound to it are
// unbound.
void DeleteAttribute(Connection &conn, long long iid);

// The same on the data module's connection (records/dmwrappers.cpp).
std::vector<TempletEntry> ReadTempletEntries();
std::vector<NamedKey> ReadAttributes(long long tid);
std::vector<NamedKey> ReadUserTemplets();
std::optional<TempletRow> ReadTemplet(long long tid);
long long InsertTemplet(const std::string &tnam, long long utid, long long uid, long long tag);
void UpdateTemplet(long long tid, long long uid, const std::string &tnam);
long long CountTempletWebsites(long long tid);
void DeleteTemplet(long long tid);
long long InsertAttribute(long long tid, const std::string &inam);
void RenameAttribute(long long iid, const std::string &inam);
long long CountBoundElements(long long iid);
void DeleteAttribute(long long iid);
