#include "records/templets.h"

#include "app/udm.h"
#include "records/siteread.h"
#include "store/sitedelete.h"
#include "store/transaction.h"

std::vector<TempletEntry> ReadTempletEntries() {
    std::vector<TempletEntry> out;
    Query &q = dm->qryM;
    for (q.Open("select a.tid,tnam,pnam from tmps a left join prds b on a.uid=b.pid "
                "order by a.tid");
         !q.Eof(); q.Next())
        out.push_back({q.Int(0), q.Str(1), q.Str(2)});
    q.Close();
    return out;
}

std::string TempletEntryText(const std::string &tnam, const std::string &pnam) {
    return pnam.empty() ? tnam : tnam + " (" + pnam + ")";
}

std::vector<NamedKey> ReadAttributes(long long tid) {
    std::vector<NamedKey> keys;
    for (const TempletAttribute &a : ReadTempletAttributes(dm->qryM, tid))
        keys.push_back({a.iid, a.name});
    return keys;
}

std::vector<NamedKey> ReadUserTemplets() {
    return ReadNamedKeys("select tid,tnam from tmps where tag=2 order by tid");
}

std::optional<TempletRow> ReadTemplet(long long tid) {
    Query &q = dm->qryM;
    q.Open("select tnam,utid,uid,tag from tmps where tid=?", {tid});
    std::optional<TempletRow> row;
    if (!q.Eof())
        row = TempletRow{q.Str(0), q.Int(1), q.Int(2), q.Int(3)};
    q.Close();
    return row;
}

long long InsertTemplet(const std::string &tnam, long long utid, long long uid, long long tag) {
    Query &q = dm->qryM;
    q.Exec("insert into tmps(tnam,utid,uid,tag) values(?,?,?,?)", {tnam, utid, uid, tag});
    return q.LastInsertId();
}

void UpdateTemplet(long long tid, long long uid, const std::string &tnam) {
    dm->qryM.Exec("update tmps set uid=?, tnam=? where tid=?", {uid, tnam, tid});
}

namespace {
long long CountOf(const char *sql, long long key) {
    Query &q = dm->qryM;
    q.Open(sql, {key});
    const long long n = q.Int(0);
    q.Close();
    return n;
}
}  // namespace

long long CountTempletWebsites(long long tid) {
    return CountOf("select count(*) from wsit where tid=?", tid);
}

void DeleteTemplet(long long tid) {
    Query &q = dm->qryM;
    Transaction t(dm->conn);
    q.Exec("delete from logs where pid in (select pid from prds where tid=?)", {tid});
    q.Exec("delete from rsns where pid in (select pid from prds where tid=?)", {tid});
    q.Exec("delete from outcomeclass where pid in (select pid from prds where tid=?)", {tid});
    q.Exec("delete from answers where pid in (select pid from prds where tid=?)", {tid});
    q.Exec("delete from nvds where pid in (select pid from prds where tid=?)", {tid});
    q.Exec("delete from prds where tid=?", {tid});
    // Its websites: no window lists a website without its templet, so none stays behind.
    DeleteWebsiteRows(q, SitesOf::Templet, tid);
    // Unbinding needs the attribute rows, so it runs before they go.
    q.Exec("update nves set iid=0 where iid in (select iid from itms where tid=?)", {tid});
    q.Exec("delete from itms where tid=?", {tid});
    q.Exec("delete from tmps where tid=?", {tid});
    t.Commit();
}

long long InsertAttribute(long long tid, const std::string &inam) {
    Query &q = dm->qryM;
    q.Exec("insert into itms(tid,inam) values(?,?)", {tid, inam});
    return q.LastInsertId();
}

void RenameAttribute(long long iid, const std::string &inam) {
    dm->qryM.Exec("update itms set inam=? where iid=?", {inam, iid});
}

long long CountBoundElements(long long iid) {
    return CountOf("select count(*) from nves where iid=? and (flg & 32) <> 0", iid);
}

void DeleteAttribute(long long iid) {
    Query &q = dm->qryM;
    Transaction t(dm->conn);
    q.Exec("update nves set iid=0 where iid=?", {iid});
    q.Exec("delete from nvds where iid=?", {iid});
    q.Exec("delete from itms where iid=?", {iid});
    t.Commit();
}
