#pragma once

#include <string>

#include "app/udm.h"
#include "tests/support/tablerows.h"

// Rows for the main window's tests, written straight into the test database that dm is
// connected to (see TableRows).
namespace mainfixture {

inline TableRows DmRows() {
    return TableRows(dm->conn);
}

inline long long Insert(const char *sql, const SqlParams &params) {
    return DmRows().Insert(sql, params);
}

inline long long AddTemplet(const std::string &name, long long tag = 1, long long utid = 0,
                            long long uid = 0) {
    return DmRows().AddTemplet(name, tag, utid, uid);
}

inline long long AddProduct(long long tid, const std::string &name) {
    return DmRows().AddProduct(tid, name);
}

inline long long AddSite(long long tid, const std::string &name, long long tag = 0,
                         const std::string &url = "") {
    return DmRows().AddSite(tid, name, tag, url);
}

inline long long AddUrl(long long wid, long long actType, const std::string &act, long long met = 1,
                        long long onu = 0) {
    return DmRows().AddUrl(wid, actType, act, met, onu);
}

inline long long AddElement(long long uid, const std::string &nam, const std::string &val = "",
                            long long flg = 0, long long iid = 0) {
    return DmRows().AddElement(uid, nam, val, flg, iid);
}

inline void SetValue(long long pid, long long iid, const std::string &val) {
    DmRows().SetValue(pid, iid, val);
}

inline void AddOption(long long eid, const std::string &onam) {
    DmRows().AddOption(eid, onam);
}

inline void AddLog(long long pid, long long wid, long long flg, const std::string &dating) {
    DmRows().AddLog(pid, wid, flg, dating);
}

inline long long Count(const char *sql, const SqlParams &params = {}) {
    return DmRows().Count(sql, params);
}

inline std::string Text(const char *sql, const SqlParams &params) {
    return DmRows().Text(sql, params);
}

inline long long SiteTag(long long wid) {
    return DmRows().SiteTag(wid);
}

}  // namespace mainfixture
