#pragma once

class Query;

// Which websites DeleteWebsiteRows deletes: the one with a key, or all of a templet.
enum class SitesOf { Website, Templet };

// Deletes websites with everything of theirs: their log rows and outcome texts, their URLs
// with checks and encodings, and the URLs' elements with options and meanings. Runs inside
// the caller's transaction.
void DeleteWebsiteRows(Query &q, SitesOf which, long long key);
