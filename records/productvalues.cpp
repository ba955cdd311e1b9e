#include "records/productvalues.h"

#include "records/siteread.h"
#include "store/query.h"
#include "store/transaction.h"

std::vector<ProductEntry> ReadProductEntries(Query &q) {
    std::vector<ProductEntry> out;
    for (q.Open("select pid,tid,pnam from prds order by pid"); !q.Eof(); q.Next())
        out.push_back({q.Int(0), q.Int(1), q.Str(2)});
    q.Close();
    return out;
}

std::vector<ValueRow> LoadValueRows(Query &q, long long pid, long long tid) {
    std::vector<ValueRow> rows;
    for (const TempletAttribute &a : ReadTempletAttributes(q, tid))
        rows.push_back({a.iid, a.name, {}, false, false});
    for (q.Open("select iid,val from nvds where pid=? order by rowid", {pid}); !q.Eof(); q.Next()) {
        const long long iid = q.Int(0);
        for (ValueRow &row : rows) {
            if (row.iid == iid) {
                row.stored = true;
                row.val = q.Str(1);
                break;
            }
        }
    }
    q.Close();
    return rows;
}

void SaveValues(Connection &conn, long long pid, std::vector<ValueRow> &rows) {
    bool any = false;
    for (const ValueRow &row : rows)
        any = any || row.changed;
    if (!any)
        return;
    Query q(conn);
    Transaction t(conn);
    for (const ValueRow &row : rows) {
        if (!row.changed)
            continue;
        if (row.stored)
            q.Exec("update nvds set val=? where pid=? and iid=?", {row.val, pid, row.iid});
        else
            q.Exec("insert into nvds(pid,iid,val) values(?,?,?)", {pid, row.iid, row.val});
    }
    t.Commit();
    for (ValueRow &row : rows) {
        if (row.changed) {
            row.stored = true;
            row.changed = false;
        }
    }
}
