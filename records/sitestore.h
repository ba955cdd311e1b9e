#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/siterecords.h"

class Connection;
class Query;

// The website dialog's statements, on the query or the connection given, without widgets.
// Database errors are not caught here; a command of several statements runs in one
// transaction, so a failure leaves the database and the records passed in as they were.

// A stored website as the dialog loads it.
struct StoredSite {
    long long tid = 0;
    std::string nam;
    long long tag = 0;
};
std::optional<StoredSite> LoadWebsite(Query &q, long long wid);

// The user templet and the user that a product templet names.
struct TempletUser {
    long long utid = 0;
    long long uid = 0;
};
std::optional<TempletUser> LoadTempletUser(Query &q, long long tid);

// A new website of templet tid; returns its key.
long long InsertWebsite(Query &q, long long tid, const std::string &nam);
void RenameWebsite(Query &q, long long wid, const std::string &nam);

// The name of attribute iid; "" when it no longer exists.
std::string AttributeName(Query &q, long long iid);

// Deletes a URL with its elements, their options and meanings, its success check and its
// encoding.
void DeleteUrl(Connection &conn, long long uid);
// Deletes stored elements with their options and meanings.
void DeleteElements(Connection &conn, const std::vector<long long> &eids);

// The website's state bits after the dialog closes with regUserUrls URLs of type RegUser:
// the first one sets bit 1, none left clears bits 1 and 2 (no membership, so nothing is
// registered); the user's marks (bits 3 and 4) and anything else are kept.
long long ClosingSiteTag(long long tag, int regUserUrls);

// What closing the dialog writes: the state bits that follow from the website's stored
// registration URLs (a URL never saved does not count), when they differ from tag. Returns
// the bits the website has afterwards.
long long StoreClosingTag(Query &q, long long wid, long long tag);

// Numbers the stored URLs 0, 1, 2... in the order given (keys from the top; a URL not yet
// stored, key 0, keeps its place in the count but matches no row). All or nothing.
void StoreUrlOrder(Connection &conn, const std::vector<long long> &uidsInOrder);

// Stores a URL of website wid with its success check and its encoding (no row for either
// when its texts are empty) and its whole element list, in the list's order, which becomes
// the order a run sends them; element flags are stored whole. A list that is empty or whose
// first element is not stored replaces the URL's stored elements with their options and
// meanings (the element list always shows the URL's elements). Options (of a select or
// radio group) and meanings are stored with an element when it is first stored. On success
// the records get their keys and the URL's changed flag is cleared; on failure nothing
// changes.
void StoreWebForm(Connection &conn, long long wid, TWUrl &url,
                  const std::vector<TWElement *> &elements);

// The same on the data module's connection (records/dmwrappers.cpp), with what the dialog
// reads through records/siteread.h: LoadUrls (ReadUrls), LoadStoredUrl (ReadUrl), LoadElements
// (ReadElements) and TempletAttributes (ReadTempletAttributes).
std::optional<StoredSite> LoadWebsite(long long wid);
std::optional<TempletUser> LoadTempletUser(long long tid);
long long InsertWebsite(long long tid, const std::string &nam);
void RenameWebsite(long long wid, const std::string &nam);
std::vector<TWUrl> LoadUrls(long long wid);
std::optional<TWUrl> LoadStoredUrl(long long uid);
std::vector<TWElement> LoadElements(long long uid);
std::string AttributeName(long long iid);
std::vector<TempletAttribute> TempletAttributes(long long tid);
void DeleteUrl(long long uid);
void DeleteElements(const std::vector<long long> &eids);
long long StoreClosingTag(long long wid, long long tag);
void StoreUrlOrder(const std::vector<long long> &uidsInOrder);
void StoreWebForm(long long wid, TWUrl &url, const std::vector<TWElement *> &elements);
