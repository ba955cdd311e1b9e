#include "records/sitedb.h"

#include "app/udm.h"
#include "store/sitedelete.h"
#include "store/transaction.h"

void DeleteWebsite(long long wid) {
    Transaction tx(dm->conn);
    DeleteWebsiteRows(dm->qryM, SitesOf::Website, wid);
    tx.Commit();
}

void StoreSiteTag(long long wid, long long tag) {
    dm->qryM.Exec("update wsit set tag=? where wid=?", {tag, wid});
}

void WriteSubmitLog(long long pid, long long wid, int flg, const std::string &address,
                    const std::string &reason) {
    // One transaction: one sync for both rows, and never a log row without its reason.
    Transaction tx(dm->conn);
    dm->qryM.Exec(
        "insert into logs(pid,wid,swi,flg,dating) values(?,?,1,?,date('now','localtime'))",
        {pid, wid, static_cast<long long>(flg)});
    dm->qryM.Exec("insert or replace into rsns(pid,wid,url,txt) values(?,?,?,?)",
                  {pid, wid, address, reason});
    tx.Commit();
}

std::unordered_map<long long, std::string> LoadReasons(long long pid) {
    std::unordered_map<long long, std::string> reasons;
    Query &q = dm->qryM;
    for (q.Open("select wid,txt from rsns where pid=? and txt<>''", {pid}); !q.Eof(); q.Next())
        reasons.emplace(q.Int(0), q.Str(1));
    q.Close();
    return reasons;
}

void DeleteSubmitLog(long long pid, long long wid) {
    Transaction tx(dm->conn);
    dm->qryM.Exec("delete from logs where pid=? and wid=? and swi=1", {pid, wid});
    dm->qryM.Exec("delete from rsns where pid=? and wid=?", {pid, wid});
    dm->qryM.Exec("delete from outcomeclass where pid=? and wid=?", {pid, wid});
    dm->qryM.Exec("delete from answers where pid=? and wid=?", {pid, wid});
    tx.Commit();
}

bool HasSiteUrls(long long wid, int actType) {
    Query &q = dm->qryM;
    q.Open("select count(*) from urls where wid=? and tag=?",
           {wid, static_cast<long long>(actType)});
    const bool any = q.Int(0) > 0;
    q.Close();
    return any;
}
