#include "records/runlog.h"

#include <sqlite3.h>

#include "records/answerrecords.h"
#include "store/connection.h"
#include "store/query.h"

void WriteSubmitMarker(Query &q, long long pid, long long wid) {
    q.Exec("insert into logs(pid,wid,swi,flg,dating) values(?,?,?,?,date('now','localtime'))",
           {pid, wid, static_cast<long long>(kLogSubmission), static_cast<long long>(kLogSending)});
    // What the last one told says nothing of this one.
    ForgetOutcomeRecords(q, pid, wid);
}

void WriteSubmitOutcome(Query &q, long long pid, long long wid, int flg, const std::string &address,
                        const std::string &reason) {
    q.Exec(
        "update logs set flg=?,dating=date('now','localtime') "
        "where pid=? and wid=? and swi=? and flg=?",
        {static_cast<long long>(flg), pid, wid, static_cast<long long>(kLogSubmission),
         static_cast<long long>(kLogSending)});
    if (q.Changes() == 0) {
        q.Exec("insert into logs(pid,wid,swi,flg,dating) values(?,?,?,?,date('now','localtime'))",
               {pid, wid, static_cast<long long>(kLogSubmission), static_cast<long long>(flg)});
    }
    q.Exec("insert or replace into rsns(pid,wid,url,txt) values(?,?,?,?)",
           {pid, wid, address, reason});
}

void RemoveSubmitMarker(Query &q, long long pid, long long wid) {
    q.Exec("delete from logs where pid=? and wid=? and swi=? and flg=?",
           {pid, wid, static_cast<long long>(kLogSubmission), static_cast<long long>(kLogSending)});
}

void RemoveRegisterMarker(Query &q, long long uid, long long wid) {
    q.Exec(
        "delete from logs where pid=? and wid=? and swi=? and flg=?",
        {uid, wid, static_cast<long long>(kLogRegistration), static_cast<long long>(kLogSending)});
}

void WriteRegisterMarker(Query &q, long long uid, long long wid) {
    q.Exec(
        "insert into logs(pid,wid,swi,flg,dating) values(?,?,?,?,date('now','localtime'))",
        {uid, wid, static_cast<long long>(kLogRegistration), static_cast<long long>(kLogSending)});
}

void WriteRegisterOutcome(Query &q, long long uid, long long wid, bool registered, long long newTag,
                          bool inDoubt) {
    if (inDoubt)
        return;
    q.Exec(
        "delete from logs where pid=? and wid=? and swi=? and flg=?",
        {uid, wid, static_cast<long long>(kLogRegistration), static_cast<long long>(kLogSending)});
    if (registered)
        q.Exec("update wsit set tag=? where wid=?", {newTag, wid});
}

void ClearRegisterMarkers(Query &q, long long wid) {
    q.Exec("delete from logs where wid=? and swi=?",
           {wid, static_cast<long long>(kLogRegistration)});
}
