#include "importlist/liststore.h"

#include <algorithm>

#include "app/udm.h"
#include "app/upublic.h"
#include "records/rememberedstore.h"
#include "records/sitestore.h"
#include "store/transaction.h"

std::vector<TempletChoice> LoadProductTemplets() {
    std::vector<TempletChoice> templets;
    Query &q = dm->qryM;
    for (q.Open("select tid,tnam from tmps where tag=1 order by tid", {}); !q.Eof(); q.Next())
        templets.push_back({q.Int(0), q.Str(1)});
    q.Close();
    return templets;
}

ListTemplet LoadListTemplet(long long tid) {
    ListTemplet templet;
    templet.tid = tid;
    templet.product = TempletAttributes(tid);
    if (const long long utid = UserTempletOf(tid))
        templet.user = TempletAttributes(utid);
    templet.remembered = LoadRememberedBindings();
    return templet;
}

StoredAddresses StoredAddresses::Load() {
    StoredAddresses stored;
    Query &q = dm->qryM;
    for (q.Open("select u.url,w.wid,w.nam from urls u join wsit w on w.wid=u.wid order by u.uid",
                {});
         !q.Eof(); q.Next())
        stored.sites_.emplace(AddressKey(q.Str(0)), SiteAtAddress{q.Int(1), q.Str(2)});
    q.Close();
    return stored;
}

void StoredAddresses::Add(const std::string &address, SiteAtAddress site) {
    sites_.emplace(AddressKey(address), std::move(site));
}

const SiteAtAddress *StoredAddresses::Find(const std::string &address) const {
    const auto it = sites_.find(AddressKey(address));
    return it == sites_.end() ? nullptr : &it->second;
}

ListStoreResult StoreListSites(long long tid, const std::vector<SiteRecord> &sites) {
    ListStoreResult result;
    Transaction tx(dm->conn);
    StoredAddresses stored = StoredAddresses::Load();
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const SiteRecord &site = sites[i];
        if (stored.Find(site.url)) {
            result.skipped.push_back(i);
            continue;
        }
        const long long wid = StoreSiteRecord(tid, site, nullptr, nullptr);
        stored.Add(site.url, {wid, site.nam});
        // As a list row shows it: the membership bit follows the URLs.
        const bool member = std::any_of(site.urls.begin(), site.urls.end(),
                                        [](const TWUrl &u) { return u.tag == RegUser; });
        result.added.push_back({wid, tid, site.nam, member ? 1 : 0, site.url});
    }
    tx.Commit();
    return result;
}
