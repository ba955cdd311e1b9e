#pragma once

#include "records/siterecords.h"

class Query;

// The one writer of a website's URLs and elements, on the query it is given, with the same
// rules for every caller (the website dialog, copies, websites files, a list's websites): a
// URL's success check and encoding have a row only when they say something, a pre-defined
// element keeps no value of its own, only a select or a radio group keeps options, and a
// meaning has a row only when the page said anything. Runs inside the caller's transaction.

// A new URL of website wid at place onu, with its check and encoding; returns its key.
long long InsertUrl(Query &q, long long wid, const TWUrl &url, int onu);
// A stored URL's address, action, method, type, place, check and encoding.
void UpdateUrl(Query &q, const TWUrl &url);

// A new element of URL uid bound to attribute iid (when pre-defined), with its options and
// meaning; returns its key.
long long InsertElement(Query &q, long long uid, const TWElement &e, long long iid);
// A stored element's name, value, binding and flags (its options and meaning stay).
void UpdateElement(Query &q, const TWElement &e);
// Deletes a URL's elements with their options and meanings.
void DeleteUrlElements(Query &q, long long uid);
