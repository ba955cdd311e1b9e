#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "records/siterecords.h"

class Connection;
class Query;

// A website with everything that describes it (its URLs with their success checks and form
// encodings, their elements with options and page meta, its marks), read from the database
// and written back as a new website: for a copy, for a websites file. The statements run on
// the query or the connection given; database errors are not caught here.

// The user's marks among a website's state bits (by hand, unavailable); the membership bit
// follows from the URLs and the registered bit belongs to the account that registered.
constexpr long long kSiteMarkBits = 4 | 8;

// The user templet that templet tid names; 0 when it names none.
long long UserTempletOf(Query &q, long long tid);

// Where a binding by attribute name could not be made.
struct MissingBinding {
    std::string site, field;
    std::string attribute;  // "" when the element named none
};

// A templet's attributes by name, to bind elements by name: its own for submit URLs, its
// user templet's for registration and login URLs.
struct AttributeKeysByName {
    std::unordered_map<std::string, long long> product, user;
    // The key of the attribute of that name for a URL of action type tag: the exact name,
    // else the only one that differs in letter case alone; 0 when there is none.
    long long Find(int tag, const std::string &name) const;
};
AttributeKeysByName LoadAttributeNames(Query &q, long long tid);

// Stores a website of templet tid with its URLs (numbered in their order), elements,
// options, checks, forms and meta, and returns its key. Its state keeps the marks of
// site.tag, with the membership bit from its URLs. Elements are bound by key as recorded,
// or, with byName, by attribute name (missing ones are appended to missing and stay
// pre-defined without an attribute, so that a run names them). Runs inside the caller's
// transaction.
long long StoreSiteRecord(Query &q, long long tid, const SiteRecord &site,
                          const AttributeKeysByName *byName, std::vector<MissingBinding> *missing);

// A website as stored: what a list row shows of it.
struct SiteCopy {
    long long wid = 0;
    long long tid = 0;
    std::string nam;
    long long tag = 0;
    std::string url;
};

// A copy of a website under a new name in its templet, with everything that describes it,
// in one transaction; nothing when the website is gone.
std::optional<SiteCopy> DuplicateWebsite(Connection &conn, long long wid, const std::string &nam);

// The stored name of a website; nothing when it is gone.
std::optional<std::string> WebsiteName(Query &q, long long wid);

// The names of a templet and of its user templet ("" for none).
struct TempletNames {
    std::string templet, userTemplet;
};
TempletNames LoadTempletNames(Query &q, long long tid);

// Whether the element's own value is a path on this computer (a File element not bound to
// an attribute) or a typed password: neither leaves the program in a websites file.
bool IsTypedUpload(const TWElement &e);
bool IsTypedPassword(const TWElement &e);

// Adds websites to templet tid in one transaction, binding elements by attribute name.
// A file of another computer is never uploaded from this one: the path that a File element
// of the file named is dropped, and the element listed for the user to choose a file.
struct ImportResult {
    std::vector<SiteCopy> added;  // in the file's order
    std::vector<MissingBinding> missing;
    std::vector<MissingBinding> uploads;  // File elements whose path was dropped
};
ImportResult ImportSites(Connection &conn, long long tid, const std::vector<SiteRecord> &sites);

// The same on the data module's connection (records/dmwrappers.cpp), with a website
// (LoadSiteRecord: ReadSite) and the websites of a templet in the order of their keys
// (LoadTempletSites: ReadTempletSites) as records/siteread.h reads them.
std::optional<SiteRecord> LoadSiteRecord(long long wid);
std::vector<SiteRecord> LoadTempletSites(long long tid);
long long UserTempletOf(long long tid);
long long StoreSiteRecord(long long tid, const SiteRecord &site, const AttributeKeysByName *byName,
                          std::vector<MissingBinding> *missing);
std::optional<SiteCopy> DuplicateWebsite(long long wid, const std::string &nam);
std::optional<std::string> WebsiteName(long long wid);
TempletNames LoadTempletNames(long long tid);
ImportResult ImportSites(long long tid, const std::vector<SiteRecord> &sites);
