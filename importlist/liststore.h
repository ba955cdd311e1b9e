#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "importlist/listrow.h"
#include "records/siterecord.h"

// The statements of adding websites from a list, on dm->qryM; database errors are not
// caught here.

struct TempletChoice {
    long long tid = 0;
    std::string name;
};

// The product templets, in the order of their keys.
std::vector<TempletChoice> LoadProductTemplets();

// A product templet's attributes and its user templet's.
ListTemplet LoadListTemplet(long long tid);

// A stored website that has a URL at an address.
struct SiteAtAddress {
    long long wid = 0;
    std::string name;
};

// The page addresses of the stored websites' URLs, each with the first website that has
// it, to tell whether an address is stored already.
class StoredAddresses {
  public:
    static StoredAddresses Load();
    // The website with a URL at address (a trailing "/" does not count); nullptr when none
    // has one.
    const SiteAtAddress *Find(const std::string &address) const;
    void Add(const std::string &address, SiteAtAddress site);

  private:
    std::unordered_map<std::string, SiteAtAddress> sites_;
};

struct ListStoreResult {
    std::vector<SiteCopy> added;       // in the order given
    std::vector<std::size_t> skipped;  // the indexes of the websites stored meanwhile
};

// Adds the websites to templet tid in one transaction, each under the keys its elements
// are bound to. A website whose address a stored website has by now is passed over.
ListStoreResult StoreListSites(long long tid, const std::vector<SiteRecord> &sites);
