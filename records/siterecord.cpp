#include "records/siterecord.h"

#include <algorithm>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "extract/ascii.h"
#include "extract/formscan.h"
#include "records/siteread.h"
#include "records/sitewrite.h"
#include "store/query.h"
#include "store/siteengine.h"
#include "store/transaction.h"

namespace {

std::unordered_map<std::string, long long> AttributesOf(Query &q, long long tid) {
    std::unordered_map<std::string, long long> names;
    for (const TempletAttribute &a : ReadTempletAttributes(q, tid))
        names.emplace(a.name, a.iid);  // the first of equal names
    return names;
}

long long MembershipTag(const SiteRecord &site) {
    const bool member = std::any_of(site.urls.begin(), site.urls.end(),
                                    [](const TWUrl &u) { return u.tag == RegUser; });
    return (site.tag & kSiteMarkBits) | (member ? 1 : 0);
}

}  // namespace

long long AttributeKeysByName::Find(int tag, const std::string &name) const {
    const auto &names = tag == 1 ? product : user;
    if (const auto it = names.find(name); it != names.end())
        return it->second;
    long long found = 0;
    for (const auto &[other, iid] : names) {
        if (!EqualNoCase(other, name))
            continue;
        if (found != 0)
            return 0;  // two that differ in letter case only: neither is the one
        found = iid;
    }
    return found;
}

long long UserTempletOf(Query &q, long long tid) {
    q.Open("select utid from tmps where tid=?", {tid});
    const long long utid = q.Eof() ? 0 : q.Int(0);
    q.Close();
    return utid;
}

AttributeKeysByName LoadAttributeNames(Query &q, long long tid) {
    AttributeKeysByName names;
    names.product = AttributesOf(q, tid);
    if (const long long utid = UserTempletOf(q, tid))
        names.user = AttributesOf(q, utid);
    return names;
}

long long StoreSiteRecord(Query &q, long long tid, const SiteRecord &site,
                          const AttributeKeysByName *byName, std::vector<MissingBinding> *missing) {
    q.Exec("insert into wsit(tid,nam,url,tag) values(?,?,?,?)",
           {tid, site.nam, site.url, MembershipTag(site)});
    const long long wid = q.LastInsertId();
    if (site.browser)
        StoreSiteEngine(q, wid, PageEngine::Browser);
    int onu = 0;
    for (const TWUrl &u : site.urls) {
        const long long uid = InsertUrl(q, wid, u, onu++);
        for (const TWElement &e : u.elements) {
            long long iid = e.iid;
            if (byName) {
                iid = 0;
                if (e.flg & FlagMask(kFlagPreDefined)) {
                    if (e.attribute)
                        iid = byName->Find(u.tag, *e.attribute);
                    if (iid == 0 && missing)
                        missing->push_back({site.nam, e.nam, e.attribute.value_or("")});
                }
            }
            InsertElement(q, uid, e, iid);
        }
    }
    return wid;
}

std::optional<SiteCopy> DuplicateWebsite(Connection &conn, long long wid, const std::string &nam) {
    Query q(conn);
    q.Open("select tid from wsit where wid=?", {wid});
    if (q.Eof()) {
        q.Close();
        return std::nullopt;
    }
    const long long tid = q.Int(0);
    q.Close();
    Transaction tx(conn);
    std::optional<SiteRecord> site = ReadSite(q, wid);
    if (!site)
        return std::nullopt;
    site->nam = nam;
    const long long copy = StoreSiteRecord(q, tid, *site, nullptr, nullptr);
    tx.Commit();
    return SiteCopy{copy, tid, nam, MembershipTag(*site), site->url};
}

std::optional<std::string> WebsiteName(Query &q, long long wid) {
    q.Open("select nam from wsit where wid=?", {wid});
    std::optional<std::string> nam;
    if (!q.Eof())
        nam = q.Str(0);
    q.Close();
    return nam;
}

TempletNames LoadTempletNames(Query &q, long long tid) {
    TempletNames names;
    q.Open("select t.tnam,u.tnam from tmps t left join tmps u on u.tid=t.utid where t.tid=?",
           {tid});
    if (!q.Eof()) {
        names.templet = q.Str(0);
        if (!q.IsNull(1))
            names.userTemplet = q.Str(1);
    }
    q.Close();
    return names;
}

bool IsTypedUpload(const TWElement &e) {
    return (e.flg & 31) == KindFile && !(e.flg & FlagMask(kFlagPreDefined)) && !e.val.empty();
}

bool IsTypedPassword(const TWElement &e) {
    return (e.flg & 31) == KindPassword && !(e.flg & FlagMask(kFlagPreDefined)) && !e.val.empty();
}

ImportResult ImportSites(Connection &conn, long long tid, const std::vector<SiteRecord> &sites) {
    Query q(conn);
    const AttributeKeysByName names = LoadAttributeNames(q, tid);
    ImportResult result;
    Transaction tx(conn);
    for (SiteRecord site : sites) {
        for (TWUrl &u : site.urls)
            for (TWElement &e : u.elements)
                if (IsTypedUpload(e)) {
                    result.uploads.push_back({site.nam, e.nam, {}});
                    e.val.clear();
                }
        const long long wid = StoreSiteRecord(q, tid, site, &names, &result.missing);
        result.added.push_back({wid, tid, site.nam, MembershipTag(site), site.url});
    }
    tx.Commit();
    return result;
}
