#pragma once

#include <string>

#include "app/udm.h"

// Rows for the main window's tests, written straight into the test database.
namespace mainfixture {

inline long long Insert(const char *sql, const SqlParams &params) {
    dm->qryM.Exec(sql, params);
    return dm->qryM.LastInsertId();
}

// A product templet (tag 1) or a user templet (tag 2).
inline long long AddTemplet(const std::string &name, long long tag = 1, long long utid = 0,
                            long long uid = 0) {
    return Insert("insert into tmps (tnam,utid,uid,tag) values (?,?,?,?)", {name, utid, uid, tag});
}

inline long long AddProduct(long long tid, const std::string &name) {
    return Insert("insert into prds (tid,pnam) values (?,?)", {tid, name});
}

inline long long AddSite(long long tid, const std::string &name, long long tag = 0,
                         const std::string &url = "") {
    return Insert("insert into wsit (tid,nam,url,tag) values (?,?,?,?)", {tid, name, url, tag});
}

// A URL without elements: met 1 sends a GET to act + "?".
inline long long AddUrl(long long wid, long long actType, const std::string &act, long long met = 1,
                        long long onu = 0) {
    return Insert("insert into urls (wid,url,act,met,tag,onu) values (?,?,?,?,?,?)",
                  {wid, act, act, met, actType, onu});
}

// An element with a fixed value, or (flg 32) bound to the attribute iid.
inline long long AddElement(long long uid, const std::string &nam, const std::string &val = "",
                            long long flg = 0, long long iid = 0) {
    // A bound attribute exists, as the editors keep it: a run fails on a missing one.
    if (iid != 0 && (flg & 32))
        Insert("insert or ignore into itms (iid,tid,inam) values (?,0,?)",
               {iid, "attribute " + std::to_string(iid)});
    return Insert("insert into nves (uid,nam,val,iid,flg) values (?,?,?,?,?)",
                  {uid, nam, val, iid, flg});
}

inline void SetValue(long long pid, long long iid, const std::string &val) {
    Insert("insert into nvds (pid,iid,val) values (?,?,?)", {pid, iid, val});
}

inline void AddOption(long long eid, const std::string &onam) {
    Insert("insert into opts (eid,onam,oval) values (?,?,?)", {eid, onam, onam});
}

inline void AddLog(long long pid, long long wid, long long flg, const std::string &dating) {
    Insert("insert into logs (pid,wid,swi,flg,dating) values (?,?,1,?,?)", {pid, wid, flg, dating});
}

inline long long Count(const char *sql, const SqlParams &params = {}) {
    dm->qryL.Open(sql, params);
    const long long n = dm->qryL.Int(0);
    dm->qryL.Close();
    return n;
}

// One text column of one row, "<none>" when there is no such row.
inline std::string Text(const char *sql, const SqlParams &params) {
    Query &q = dm->qryL;
    q.Open(sql, params);
    const std::string s = q.Eof() ? "<none>" : q.Str(0);
    q.Close();
    return s;
}

inline long long SiteTag(long long wid) {
    dm->qryL.Open("select tag from wsit where wid=?", {wid});
    const long long tag = dm->qryL.Int(0);
    dm->qryL.Close();
    return tag;
}

}  // namespace mainfixture
