#include "check/checkplan.h"

#include <algorithm>
#include <optional>

#include "app/udm.h"
#include "app/upublic.h"
#include "net/weburl.h"
#include "records/sitestore.h"
#include "store/readtxn.h"
#include "store/siteengine.h"

namespace {

void ReadUrls(CheckSite &site) {
    Query &q = dm->qryN;
    Query &e = dm->qryL;
    // Logins first: their pages come before the forms behind them.
    for (q.Open("select uid,tag,url,act,met from urls where wid=? "
                "order by case when tag=? then 0 else 1 end,onu,uid",
                {site.wid, static_cast<long long>(UserLogin)});
         !q.Eof(); q.Next()) {
        CheckUrl u;
        u.uid = q.Int(0);
        u.tag = static_cast<int>(q.Int(1));
        u.url = q.Str(2);
        u.act = q.Str(3);
        u.met = static_cast<int>(q.Int(4));
        for (e.Open("select nam,flg from nves where uid=? order by eid", {u.uid}); !e.Eof();
             e.Next())
            u.fields.push_back({e.Str(0), e.Int(1)});
        e.Close();
        site.urls.push_back(std::move(u));
    }
    q.Close();
    for (const CheckUrl &u : site.urls) {
        if (const auto origin = OriginOf(u.url)) {
            site.host = origin->HostKey();
            break;
        }
    }
}

long long TempletUserKey(long long tid) {
    const std::optional<TempletUser> user = LoadTempletUser(dm->qryM, tid);
    return user ? user->uid : 0;
}

void ReadLogin(CheckSite &site, long long uid) {
    if (site.browser)
        return;
    site.login = ReadPlanUrls(site.wid, UserLogin, uid, &site.loginFailure, &site.secrets);
}

}  // namespace

std::size_t CheckSite::LoginPages() const {
    std::vector<std::string> pages;
    for (const CheckUrl &u : urls)
        if (u.tag == UserLogin && (u.IsForm() || u.met == 3) && !u.url.empty() &&
            std::find(pages.begin(), pages.end(), u.url) == pages.end())
            pages.push_back(u.url);
    return pages.size();
}

std::vector<std::string> CheckSite::Pages() const {
    std::vector<std::string> pages;
    for (const CheckUrl &u : urls)
        if ((u.IsForm() || u.met == 3) && !u.url.empty() &&
            std::find(pages.begin(), pages.end(), u.url) == pages.end())
            pages.push_back(u.url);
    return pages;
}

std::vector<CheckSite> ReadCheckSites(long long tid) {
    ReadTransaction snapshot(dm->conn);
    std::vector<CheckSite> sites;
    Query &q = dm->qryM;
    for (q.Open("select wid,nam from wsit where tid=? order by wid", {tid}); !q.Eof(); q.Next()) {
        CheckSite site;
        site.wid = q.Int(0);
        site.name = q.Str(1);
        sites.push_back(std::move(site));
    }
    q.Close();
    const long long uid = TempletUserKey(tid);
    for (CheckSite &site : sites) {
        site.browser = LoadSiteEngine(dm->qryM, site.wid) == PageEngine::Browser;
        ReadUrls(site);
        ReadLogin(site, uid);
    }
    snapshot.End();
    return sites;
}

CheckSite ReadCheckSite(long long wid) {
    ReadTransaction snapshot(dm->conn);
    CheckSite site;
    site.wid = wid;
    Query &q = dm->qryM;
    q.Open("select nam,tid from wsit where wid=?", {wid});
    long long tid = 0;
    if (!q.Eof()) {
        site.name = q.Str(0);
        tid = q.Int(1);
    }
    q.Close();
    site.browser = LoadSiteEngine(dm->qryM, wid) == PageEngine::Browser;
    ReadUrls(site);
    ReadLogin(site, TempletUserKey(tid));
    snapshot.End();
    return site;
}
