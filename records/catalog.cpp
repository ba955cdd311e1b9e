#include "records/catalog.h"

#include "records/runlog.h"
#include "store/query.h"

std::vector<TempletInfo> ReadTemplets(Query &q) {
    std::vector<TempletInfo> templets;
    for (q.Open("select t.tid,t.tnam,t.uid,coalesce(p.pnam,'') from tmps t "
                "left join prds p on p.pid=t.uid where t.tag=1 order by t.tid");
         !q.Eof(); q.Next())
        templets.push_back({q.Int(0), q.Str(1), q.Int(2), q.Str(3)});
    q.Close();
    return templets;
}

std::vector<ProductInfo> ReadProducts(Query &q) {
    std::vector<ProductInfo> products;
    // The templets are read whole first, so one query does for both.
    for (const TempletInfo &t : ReadTemplets(q)) {
        for (q.Open("select pid,pnam from prds where tid=? order by pid", {t.tid}); !q.Eof();
             q.Next())
            products.push_back({q.Int(0), q.Str(1), t});
    }
    q.Close();
    return products;
}

std::vector<SiteState> ReadSiteStates(Query &q, long long tid, long long pid) {
    std::vector<SiteState> sites;
    // The product's last log row decides, as in the window's list.
    for (q.Open("select w.wid,w.nam,w.tag,l.flg,l.dating,exists(select 1 from logs r where "
                "r.wid=w.wid and r.swi=? and r.flg=?) from wsit w "
                "left join logs l on l.rowid=(select max(rowid) from logs where pid=? and "
                "wid=w.wid and swi=?) "
                "where w.tid=? order by w.wid",
                {static_cast<long long>(kLogRegistration), static_cast<long long>(kLogSending), pid,
                 static_cast<long long>(kLogSubmission), tid});
         !q.Eof(); q.Next()) {
        SiteState s;
        s.row = {q.Int(0), q.Str(1), q.Int(2), static_cast<int>(q.Int(3)), q.Int(5) != 0};
        s.dating = q.Str(4);
        sites.push_back(std::move(s));
    }
    q.Close();
    return sites;
}
