#include "records/siteread.h"

#include <map>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "store/query.h"
#include "store/siteengine.h"

namespace {

constexpr const char *kUrlColumns =
    "select u.uid,u.url,u.act,u.met,u.tag,u.onu,c.oktext,c.failtext,f.enctype,f.charset "
    "from urls u left join urlchecks c on c.uid=u.uid left join urlforms f on f.uid=u.uid ";

TWUrl UrlOf(const Query &q) {
    TWUrl u;
    u.uid = q.Int(0);
    u.url = q.Str(1);
    u.act = q.Str(2);
    u.met = static_cast<int>(q.Int(3));
    u.tag = static_cast<int>(q.Int(4));
    u.onu = static_cast<int>(q.Int(5));
    u.oktext = q.Str(6);
    u.failtext = q.Str(7);
    u.enctype = q.Str(8);
    u.charset = q.Str(9);
    return u;
}

}  // namespace

std::vector<TWUrl> ReadUrls(Query &q, long long wid) {
    std::vector<TWUrl> urls;
    for (q.Open(std::string(kUrlColumns) + "where u.wid=? order by u.onu,u.uid", {wid}); !q.Eof();
         q.Next())
        urls.push_back(UrlOf(q));
    q.Close();
    return urls;
}

std::optional<TWUrl> ReadUrl(Query &q, long long uid) {
    q.Open(std::string(kUrlColumns) + "where u.uid=?", {uid});
    std::optional<TWUrl> url;
    if (!q.Eof())
        url = UrlOf(q);
    q.Close();
    return url;
}

std::vector<TWElement> ReadElements(Query &q, long long uid) {
    std::vector<TWElement> elements;
    std::map<long long, std::size_t> byEid;
    for (q.Open("select n.eid,n.nam,n.val,n.iid,n.flg,m.fid,m.label,m.placeholder,m.arialabel,"
                "m.title,i.inam from nves n left join nvmeta m on m.eid=n.eid "
                "left join itms i on i.iid=n.iid where n.uid=? order by n.eid",
                {uid});
         !q.Eof(); q.Next()) {
        TWElement e;
        e.eid = q.Int(0);
        e.nam = q.Str(1);
        e.val = q.Str(2);
        e.iid = q.Int(3);
        e.flg = q.Int(4);
        e.meaning = {q.Str(5), q.Str(6), q.Str(7), q.Str(8), q.Str(9)};
        if (GetBit(e.flg, kFlagPreDefined) && !q.IsNull(10))
            e.attribute = q.Str(10);
        byEid.emplace(e.eid, elements.size());
        elements.push_back(std::move(e));
    }
    for (q.Open("select eid,onam,oval from opts where eid in (select eid from nves where uid=?) "
                "order by rowid",
                {uid});
         !q.Eof(); q.Next()) {
        const auto it = byEid.find(q.Int(0));
        if (it != byEid.end())
            elements[it->second].options.push_back({q.Str(1), q.Str(2)});
    }
    q.Close();
    return elements;
}

std::optional<SiteRecord> ReadSite(Query &q, long long wid) {
    q.Open("select nam,url,tag from wsit where wid=?", {wid});
    if (q.Eof()) {
        q.Close();
        return std::nullopt;
    }
    SiteRecord site;
    site.nam = q.Str(0);
    site.url = q.Str(1);
    site.tag = q.Int(2);
    q.Close();
    site.browser = LoadSiteEngine(q, wid) == PageEngine::Browser;
    site.urls = ReadUrls(q, wid);
    for (TWUrl &u : site.urls)
        u.elements = ReadElements(q, u.uid);
    return site;
}

std::vector<SiteRecord> ReadTempletSites(Query &q, long long tid) {
    std::vector<long long> wids;
    for (q.Open("select wid from wsit where tid=? order by wid", {tid}); !q.Eof(); q.Next())
        wids.push_back(q.Int(0));
    q.Close();
    std::vector<SiteRecord> sites;
    sites.reserve(wids.size());
    for (const long long wid : wids)
        if (std::optional<SiteRecord> site = ReadSite(q, wid))
            sites.push_back(std::move(*site));
    return sites;
}

std::vector<TempletAttribute> ReadTempletAttributes(Query &q, long long tid) {
    std::vector<TempletAttribute> attributes;
    if (tid <= 0)
        return attributes;
    for (q.Open("select iid,inam from itms where tid=? order by iid", {tid}); !q.Eof(); q.Next())
        attributes.push_back({q.Int(0), q.Str(1)});
    q.Close();
    return attributes;
}
