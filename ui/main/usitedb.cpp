#include "ui/main/usitedb.h"

#include "app/udm.h"

void DeleteWebsite(long long wid) {
    Query &q = dm->qryM;
    q.Exec("delete from logs where wid=?", {wid});
    q.Exec(
        "delete from opts where eid in (select eid from nves where uid in "
        "(select uid from urls where wid=?))",
        {wid});
    q.Exec("delete from nves where uid in (select uid from urls where wid=?)", {wid});
    q.Exec("delete from urls where wid=?", {wid});
    q.Exec("delete from wsit where wid=?", {wid});
}

void StoreSiteTag(long long wid, long long tag) {
    dm->qryM.Exec("update wsit set tag=? where wid=?", {tag, wid});
}

void WriteSubmitLog(long long pid, long long wid, int flg) {
    dm->qryM.Exec(
        "insert into logs(pid,wid,swi,flg,dating) values(?,?,1,?,date('now','localtime'))",
        {pid, wid, static_cast<long long>(flg)});
}

void DeleteSubmitLog(long long pid, long long wid) {
    dm->qryM.Exec("delete from logs where pid=? and wid=? and swi=1", {pid, wid});
}

bool HasSiteUrls(long long wid, int actType) {
    Query &q = dm->qryM;
    q.Open("select count(*) from urls where wid=? and tag=?",
           {wid, static_cast<long long>(actType)});
    // count(*) yields one row even when nothing matches, so no Eof check is needed.
    const bool any = q.Int(0) > 0;
    q.Close();
    return any;
}
