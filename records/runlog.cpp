#include "records/runlog.h"

#include <sqlite3.h>

#include "app/udm.h"

void WriteSubmitMarker(long long pid, long long wid) {
    dm->qryM.Exec(
        "insert into logs(pid,wid,swi,flg,dating) values(?,?,?,?,date('now','localtime'))",
        {pid, wid, static_cast<long long>(kLogSubmission), static_cast<long long>(kLogSending)});
    dm->qryM.Exec("delete from rsns where pid=? and wid=?", {pid, wid});
    // The class and the answer of the last one say nothing of this one.
    dm->qryM.Exec("delete from outcomeclass where pid=? and wid=?", {pid, wid});
    dm->qryM.Exec("delete from answers where pid=? and wid=?", {pid, wid});
}

void WriteSubmitOutcome(long long pid, long long wid, int flg, const std::string &address,
                        const std::string &reason) {
    Query &q = dm->qryM;
    q.Exec(
        "update logs set flg=?,dating=date('now','localtime') "
        "where pid=? and wid=? and swi=? and flg=?",
        {static_cast<long long>(flg), pid, wid, static_cast<long long>(kLogSubmission),
         static_cast<long long>(kLogSending)});
    if (sqlite3_changes(dm->conn.Handle()) == 0) {
        q.Exec("insert into logs(pid,wid,swi,flg,dating) values(?,?,?,?,date('now','localtime'))",
               {pid, wid, static_cast<long long>(kLogSubmission), static_cast<long long>(flg)});
    }
    q.Exec("insert or replace into rsns(pid,wid,url,txt) values(?,?,?,?)",
           {pid, wid, address, reason});
}

void RemoveSubmitMarker(long long pid, long long wid) {
    dm->qryM.Exec(
        "delete from logs where pid=? and wid=? and swi=? and flg=?",
        {pid, wid, static_cast<long long>(kLogSubmission), static_cast<long long>(kLogSending)});
}

void RemoveRegisterMarker(long long uid, long long wid) {
    dm->qryM.Exec(
        "delete from logs where pid=? and wid=? and swi=? and flg=?",
        {uid, wid, static_cast<long long>(kLogRegistration), static_cast<long long>(kLogSending)});
}

void WriteRegisterMarker(long long uid, long long wid) {
    dm->qryM.Exec(
        "insert into logs(pid,wid,swi,flg,dating) values(?,?,?,?,date('now','localtime'))",
        {uid, wid, static_cast<long long>(kLogRegistration), static_cast<long long>(kLogSending)});
}

void WriteRegisterOutcome(long long uid, long long wid, bool registered, long long newTag,
                          bool inDoubt) {
    if (inDoubt)
        return;
    dm->qryM.Exec(
        "delete from logs where pid=? and wid=? and swi=? and flg=?",
        {uid, wid, static_cast<long long>(kLogRegistration), static_cast<long long>(kLogSending)});
    if (registered)
        dm->qryM.Exec("update wsit set tag=? where wid=?", {newTag, wid});
}

void ClearRegisterMarkers(long long wid) {
    dm->qryM.Exec("delete from logs where wid=? and swi=?",
                  {wid, static_cast<long long>(kLogRegistration)});
}
