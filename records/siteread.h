#pragma once

#include <optional>
#include <vector>

#include "records/siterecords.h"

class Query;

// The one reader of the website tables (wsit, urls with urlchecks and urlforms, nves with
// opts, nvmeta and the bound attribute's name, wsengine), on the query it is given. The
// website dialog, copies, websites files and the command line all read through it.

// A website's URLs with their success checks and encodings, without their elements, in
// their order: by number, then by key (the order in which equal numbers were stored).
std::vector<TWUrl> ReadUrls(Query &q, long long wid);
// One URL as stored, without its elements; nothing when it is gone.
std::optional<TWUrl> ReadUrl(Query &q, long long uid);
// A URL's elements in key order (the order a run sends them) with their options, meanings
// and, for a pre-defined element whose attribute exists, its attribute's name.
std::vector<TWElement> ReadElements(Query &q, long long uid);
// A website with its URLs and their elements; nothing when it is gone.
std::optional<SiteRecord> ReadSite(Query &q, long long wid);
// The websites of a templet in the order of their keys.
std::vector<SiteRecord> ReadTempletSites(Query &q, long long tid);
// A templet's attributes in key order: the one place they are read; none for tid 0.
std::vector<TempletAttribute> ReadTempletAttributes(Query &q, long long tid);
