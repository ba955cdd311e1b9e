#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/siterecords.h"

// The website dialog's statements, on dm's query objects, without widgets. Database errors
// are not caught here; a command of several statements runs in one transaction, so a failure
// leaves the database and the records passed in as they were.

// A stored website as the dialog loads it.
struct StoredSite {
    long long tid = 0;
    std::string nam;
    long long tag = 0;
};
std::optional<StoredSite> LoadWebsite(long long wid);

// The user templet and the user that a product templet names.
struct TempletUser {
    long long utid = 0;
    long long uid = 0;
};
std::optional<TempletUser> LoadTempletUser(long long tid);

// A new website of templet tid; returns its key.
long long InsertWebsite(long long tid, const std::string &nam);
void RenameWebsite(long long wid, const std::string &nam);

// The website's URLs with their success checks, encodings and stored order numbers, in
// their order: by number, then by key (the order in which equal numbers were stored).
std::vector<TWUrl> LoadUrls(long long wid);

// A URL's address, action URL, method, type, success check and encoding as stored, or nothing
// when it is gone.
std::optional<TWUrl> LoadStoredUrl(long long uid);

// A URL's stored elements with their options and meanings, and the name of their bound
// attribute (when pre-defined and the attribute still exists), in key order: the order a
// run sends them.
std::vector<TWElement> LoadElements(long long uid);

// The name of attribute iid; "" when it no longer exists.
std::string AttributeName(long long iid);

// The attributes of templet tid in key order; none for tid 0.
std::vector<TempletAttribute> TempletAttributes(long long tid);

// Deletes a URL with its elements, their options and meanings, its success check and its
// encoding.
void DeleteUrl(long long uid);
// Deletes stored elements with their options and meanings.
void DeleteElements(const std::vector<long long> &eids);

// The website's state bits after the dialog closes with regUserUrls URLs of type RegUser:
// the first one sets bit 1, none left clears bits 1 and 2 (no membership, so nothing is
// registered); the user's marks (bits 3 and 4) and anything else are kept.
long long ClosingSiteTag(long long tag, int regUserUrls);

// What closing the dialog writes: the state bits that follow from the website's stored
// registration URLs (a URL never saved does not count), when they differ from tag. Returns
// the bits the website has afterwards.
long long StoreClosingTag(long long wid, long long tag);

// Numbers the stored URLs 0, 1, 2... in the order given (keys from the top; a URL not yet
// stored, key 0, keeps its place in the count but matches no row). All or nothing.
void StoreUrlOrder(const std::vector<long long> &uidsInOrder);

// Stores a URL of website wid with its success check and its encoding (no row for either
// when its texts are empty) and its whole element list, in the list's order, which becomes
// the order a run sends them; element flags are stored whole. A list that is empty or whose
// first element is not stored replaces the URL's stored elements with their options and
// meanings (the element list always shows the URL's elements). Options (of a select or
// radio group) and meanings are stored with an element when it is first stored. On success
// the records get their keys and the URL's changed flag is cleared; on failure nothing
// changes.
void StoreWebForm(long long wid, TWUrl &url, const std::vector<TWElement *> &elements);
