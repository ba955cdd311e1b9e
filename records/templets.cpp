#include "records/templets.h"

#include "records/siteread.h"
#include "store/sitedelete.h"
#include "store/transaction.h"

std::vector<TempletEntry> ReadTempletEntries(Query &q) {
    std::vector<TempletEntry> out;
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

std::vector<NamedKey> ReadAttributes(Query &q, long long tid) {
    std::vector<NamedKey> keys;
    for (const TempletAttribute &a : ReadTempletAttributes(q, tid))
        keys.push_back({a.iid, a.name});
    return keys;
}

std::vector<NamedKey> ReadUserTemplets(Query &q) {
    return ReadNamedKeys(q, "select tid,tnam from tmps where tag=2 order by tid");
}

std::optional<TempletRow> ReadTemplet(Query &q, long long tid) {
    q.Open("select tnam,utid,uid,tag from tmps where tid=?", {tid});
    std::optional<TempletRow> row;
    if (!q.Eof())
        row = TempletRow{q.Str(0), q.Int(1), q.Int(2), q.Int(3)};
    q.Close();
    return row;
}

long long InsertTemplet(Query &q, const std::string &tnam, long long utid, long long uid,
                        long long tag) {
    q.Exec("insert into tmps(tnam,utid,uid,tag) values(?,?,?,?)", {tnam, utid, uid, tag});
    return q.LastInsertId();
}

void UpdateTemplet(Query &q, long long tid, long long uid, const std::string &tnam) {
    q.Exec("update tmps set uid=?, tnam=? where tid=?", {uid, tnam, tid});
}

namespace {
long long CountOf(Query &q, const char *sql, long long key) {
    q.Open(sql, {key});
    const long long n = q.Int(0);
    q.Close();
    return n;
}
}  // namespace

long long CountTempletWebsites(Query &q, long long tid) {
    return CountOf(q, "select count(*) from wsit where tid=?", tid);
}

void DeleteTemplet(Connection &conn, long long tid) {
    Query q(conn);
    Transaction t(conn);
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

long long InsertAttribute(Query &q, long long tid, const std::string &inam) {
    q.Exec("insert into itms(tid,inam) values(?,?)", {tid, inam});
    return q.LastInsertId();
}

void RenameAttribute(Query &q, long long iid, const std::string &inam) {
    q.Exec("update itms set inam=? where iid=?", {inam, iid});
}

long long CountBoundElements(Query &q, long long iid) {
    return CountOf(q, "select count(*) from nves where iid=? and (flg & 32) <> 0", iid);
}

void DeleteAttribute(Connection &conn, long long iid) {
    Query q(conn);
    Transaction t(conn);
    q.Exec("update nves set iid=0 where iid=?", {iid});
    q.Exec("delete from nvds where iid=?", {iid});
    q.Exec("delete from itms where iid=?", {iid});
    t.Commit();
}
