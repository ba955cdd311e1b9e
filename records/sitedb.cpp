#include "records/sitedb.h"

#include "records/answerrecords.h"
#include "store/query.h"
#include "store/sitedelete.h"
#include "store/transaction.h"

void DeleteWebsite(Connection &conn, long long wid) {
    Transaction tx(conn);
    Query q(conn);
    DeleteWebsiteRows(q, SitesOf::Website, wid);
    tx.Commit();
}

void StoreSiteTag(Query &q, long long wid, long long tag) {
    q.Exec("update wsit set tag=? where wid=?", {tag, wid});
}

void WriteSubmitLog(Connection &conn, long long pid, long long wid, int flg,
                    const std::string &address, const std::string &reason) {
    // One transaction: one sync for both rows, and never a log row without its reason.
    Transaction tx(conn);
    Query q(conn);
    q.Exec("insert into logs(pid,wid,swi,flg,dating) values(?,?,1,?,date('now','localtime'))",
           {pid, wid, static_cast<long long>(flg)});
    q.Exec("insert or replace into rsns(pid,wid,url,txt) values(?,?,?,?)",
           {pid, wid, address, reason});
    tx.Commit();
}

std::unordered_map<long long, std::string> LoadReasons(Query &q, long long pid) {
    std::unordered_map<long long, std::string> reasons;
    for (q.Open("select wid,txt from rsns where pid=? and txt<>''", {pid}); !q.Eof(); q.Next())
        reasons.emplace(q.Int(0), q.Str(1));
    q.Close();
    return reasons;
}

void DeleteSubmitLog(Connection &conn, long long pid, long long wid) {
    Transaction tx(conn);
    Query q(conn);
    q.Exec("delete from logs where pid=? and wid=? and swi=1", {pid, wid});
    ForgetOutcomeRecords(q, pid, wid);
    tx.Commit();
}
