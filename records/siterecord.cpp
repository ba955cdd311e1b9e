#include "records/siterecord.h"

#include <algorithm>
#include <map>

#include "app/elementflags.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "extract/ascii.h"
#include "extract/formscan.h"
#include "records/sitestore.h"
#include "store/siteengine.h"
#include "store/transaction.h"

namespace {

long long Num(int v) {
    return static_cast<long long>(v);
}

std::vector<TElementRecord> LoadElements(long long uid) {
    Query &q = dm->qryM;
    std::vector<TElementRecord> elements;
    std::map<long long, std::size_t> byEid;
    for (q.Open("select n.eid,n.nam,n.val,n.iid,n.flg,i.inam,m.eid,m.fid,m.label,m.placeholder,"
                "m.arialabel,m.title from nves n left join itms i on i.iid=n.iid "
                "left join nvmeta m on m.eid=n.eid where n.uid=? order by n.eid",
                {uid});
         !q.Eof(); q.Next()) {
        TElementRecord e;
        e.nam = q.Str(1);
        e.val = q.Str(2);
        e.iid = q.Int(3);
        e.flg = q.Int(4);
        if ((e.flg & FlagMask(kFlagPreDefined)) && !q.IsNull(5))
            e.attribute = q.Str(5);
        if (!q.IsNull(6))
            e.meta = TElementMeta{q.Str(7), q.Str(8), q.Str(9), q.Str(10), q.Str(11)};
        byEid.emplace(q.Int(0), elements.size());
        elements.push_back(std::move(e));
    }
    for (q.Open("select eid,onam,oval from opts where eid in (select eid from nves where uid=?) "
                "order by eid,rowid",
                {uid});
         !q.Eof(); q.Next()) {
        const auto it = byEid.find(q.Int(0));
        if (it != byEid.end())
            elements[it->second].options.push_back({q.Str(1), q.Str(2)});
    }
    q.Close();
    return elements;
}

void LoadUrls(long long wid, TSiteRecord &site) {
    Query &q = dm->qryM;
    std::vector<long long> uids;
    for (q.Open("select u.uid,u.url,u.act,u.met,u.tag,c.uid,c.oktext,c.failtext,f.uid,f.enctype,"
                "f.charset from urls u left join urlchecks c on c.uid=u.uid "
                "left join urlforms f on f.uid=u.uid where u.wid=? order by u.onu,u.uid",
                {wid});
         !q.Eof(); q.Next()) {
        TUrlRecord u;
        u.url = q.Str(1);
        u.act = q.Str(2);
        u.met = static_cast<int>(q.Int(3));
        u.tag = static_cast<int>(q.Int(4));
        if (!q.IsNull(5))
            u.check = TUrlCheck{q.Str(6), q.Str(7)};
        if (!q.IsNull(8))
            u.form = TUrlForm{q.Str(9), q.Str(10)};
        uids.push_back(q.Int(0));
        site.urls.push_back(std::move(u));
    }
    q.Close();
    for (std::size_t i = 0; i < uids.size(); ++i)
        site.urls[i].elements = LoadElements(uids[i]);
}

std::unordered_map<std::string, long long> AttributesOf(long long tid) {
    std::unordered_map<std::string, long long> names;
    for (const TWAttribute &a : TempletAttributes(tid))
        names.emplace(a.name, a.iid);  // the first of equal names
    return names;
}

long long MembershipTag(const TSiteRecord &site) {
    const bool member = std::any_of(site.urls.begin(), site.urls.end(),
                                    [](const TUrlRecord &u) { return u.tag == RegUser; });
    return (site.tag & kSiteMarkBits) | (member ? 1 : 0);
}

}  // namespace

std::optional<TSiteRecord> LoadSiteRecord(long long wid) {
    Query &q = dm->qryM;
    q.Open("select nam,url,tag from wsit where wid=?", {wid});
    if (q.Eof()) {
        q.Close();
        return std::nullopt;
    }
    TSiteRecord site;
    site.nam = q.Str(0);
    site.url = q.Str(1);
    site.tag = q.Int(2);
    q.Close();
    site.browser = LoadSiteEngine(q, wid) == PageEngine::Browser;
    LoadUrls(wid, site);
    return site;
}

std::vector<TSiteRecord> LoadTempletSites(long long tid) {
    std::vector<long long> wids;
    Query &q = dm->qryM;
    for (q.Open("select wid from wsit where tid=? order by wid", {tid}); !q.Eof(); q.Next())
        wids.push_back(q.Int(0));
    q.Close();
    std::vector<TSiteRecord> sites;
    sites.reserve(wids.size());
    for (const long long wid : wids)
        if (std::optional<TSiteRecord> site = LoadSiteRecord(wid))
            sites.push_back(std::move(*site));
    return sites;
}

long long TAttributeNames::Find(int tag, const std::string &name) const {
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

long long UserTempletOf(long long tid) {
    Query &q = dm->qryM;
    q.Open("select utid from tmps where tid=?", {tid});
    const long long utid = q.Eof() ? 0 : q.Int(0);
    q.Close();
    return utid;
}

TAttributeNames LoadAttributeNames(long long tid) {
    TAttributeNames names;
    names.product = AttributesOf(tid);
    if (const long long utid = UserTempletOf(tid))
        names.user = AttributesOf(utid);
    return names;
}

long long StoreSiteRecord(long long tid, const TSiteRecord &site, const TAttributeNames *byName,
                          std::vector<TMissingBinding> *missing) {
    Query &q = dm->qryM;
    q.Exec("insert into wsit(tid,nam,url,tag) values(?,?,?,?)",
           {tid, site.nam, site.url, MembershipTag(site)});
    const long long wid = q.LastInsertId();
    if (site.browser)
        StoreSiteEngine(q, wid, PageEngine::Browser);
    int onu = 0;
    for (const TUrlRecord &u : site.urls) {
        q.Exec("insert into urls(wid,url,act,met,tag,onu) values(?,?,?,?,?,?)",
               {wid, u.url, u.act, Num(u.met), Num(u.tag), Num(onu++)});
        const long long uid = q.LastInsertId();
        if (u.check)
            q.Exec("insert into urlchecks(uid,oktext,failtext) values(?,?,?)",
                   {uid, u.check->oktext, u.check->failtext});
        if (u.form)
            q.Exec("insert into urlforms(uid,enctype,charset) values(?,?,?)",
                   {uid, u.form->enctype, u.form->charset});
        for (const TElementRecord &e : u.elements) {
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
            q.Exec("insert into nves(uid,nam,val,iid,flg) values(?,?,?,?,?)",
                   {uid, e.nam, e.val, iid, e.flg});
            const long long eid = q.LastInsertId();
            for (const TOptionRecord &o : e.options)
                q.Exec("insert into opts(eid,onam,oval) values(?,?,?)", {eid, o.onam, o.oval});
            if (e.meta)
                q.Exec(
                    "insert into nvmeta(eid,fid,label,placeholder,arialabel,title) "
                    "values(?,?,?,?,?,?)",
                    {eid, e.meta->fid, e.meta->label, e.meta->placeholder, e.meta->arialabel,
                     e.meta->title});
        }
    }
    return wid;
}

std::optional<TSiteCopy> DuplicateWebsite(long long wid, const std::string &nam) {
    Query &q = dm->qryM;
    q.Open("select tid from wsit where wid=?", {wid});
    if (q.Eof()) {
        q.Close();
        return std::nullopt;
    }
    const long long tid = q.Int(0);
    q.Close();
    Transaction tx(dm->conn);
    std::optional<TSiteRecord> site = LoadSiteRecord(wid);
    if (!site)
        return std::nullopt;
    site->nam = nam;
    const long long copy = StoreSiteRecord(tid, *site, nullptr, nullptr);
    tx.Commit();
    return TSiteCopy{copy, tid, nam, MembershipTag(*site), site->url};
}

std::optional<std::string> WebsiteName(long long wid) {
    Query &q = dm->qryM;
    q.Open("select nam from wsit where wid=?", {wid});
    std::optional<std::string> nam;
    if (!q.Eof())
        nam = q.Str(0);
    q.Close();
    return nam;
}

TTempletNames LoadTempletNames(long long tid) {
    TTempletNames names;
    Query &q = dm->qryM;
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

bool IsTypedUpload(const TElementRecord &e) {
    return (e.flg & 31) == KindFile && !(e.flg & FlagMask(kFlagPreDefined)) && !e.val.empty();
}

bool IsTypedPassword(const TElementRecord &e) {
    return (e.flg & 31) == KindPassword && !(e.flg & FlagMask(kFlagPreDefined)) && !e.val.empty();
}

TImportResult ImportSites(long long tid, const std::vector<TSiteRecord> &sites) {
    const TAttributeNames names = LoadAttributeNames(tid);
    TImportResult result;
    Transaction tx(dm->conn);
    for (TSiteRecord site : sites) {
        for (TUrlRecord &u : site.urls)
            for (TElementRecord &e : u.elements)
                if (IsTypedUpload(e)) {
                    result.uploads.push_back({site.nam, e.nam, {}});
                    e.val.clear();
                }
        const long long wid = StoreSiteRecord(tid, site, &names, &result.missing);
        result.added.push_back({wid, tid, site.nam, MembershipTag(site), site.url});
    }
    tx.Commit();
    return result;
}
