#pragma once

#include <string>

#include "app/udm.h"

// Rows of a website as the engine reads them, written straight into the test database.
namespace enginefixture {

inline long long AddSite() {
    dm->qryM.Exec("insert into wsit (tid,nam,url,tag) values (1,'site','',0)");
    return dm->qryM.LastInsertId();
}

inline long long AddUrl(long long wid, int tag, int met, const std::string &url,
                        const std::string &act, int onu) {
    dm->qryM.Exec("insert into urls (wid,url,act,met,tag,onu) values (?,?,?,?,?,?)",
                  {wid, url, act, static_cast<long long>(met), static_cast<long long>(tag),
                   static_cast<long long>(onu)});
    return dm->qryM.LastInsertId();
}

inline void AddElement(long long uid, const std::string &nam, const std::string &val, int flg = 0,
                       long long iid = 0) {
    // A bound attribute exists, as the editors keep it: a run fails on a missing one.
    if (iid != 0)
        dm->qryM.Exec("insert or ignore into itms (iid,tid,inam) values (?,1,?)",
                      {iid, "attribute " + std::to_string(iid)});
    dm->qryM.Exec("insert into nves (uid,nam,val,iid,flg) values (?,?,?,?,?)",
                  {uid, nam, val, iid, static_cast<long long>(flg)});
}

inline void SetValue(long long pid, long long iid, const std::string &val) {
    dm->qryM.Exec("insert into nvds (pid,iid,val) values (?,?,?)", {pid, iid, val});
}

}  // namespace enginefixture
