#include "records/runread.h"

#include "store/query.h"

std::vector<RunElementRow> ReadRunElements(Query &q, long long uid, long long pid) {
    std::vector<RunElementRow> rows;
    q.Open(
        "select n.nam,n.val,n.iid,n.flg,"
        "(select d.val from nvds d where d.pid=? and d.iid=n.iid order by d.rowid limit 1),"
        "i.iid is not null,i.inam "
        "from nves n left join itms i on i.iid=n.iid where n.uid=? order by n.eid",
        {pid, uid});
    for (; !q.Eof(); q.Next()) {
        RunElementRow r;
        r.nam = q.Str(0);
        r.val = q.Str(1);
        r.iid = q.Int(2);
        r.flg = q.Int(3);
        if (!q.IsNull(4))
            r.productValue = q.Str(4);
        r.attributeExists = q.Int(5) != 0;
        if (r.attributeExists)
            r.attributeName = q.Str(6);
        rows.push_back(std::move(r));
    }
    q.Close();
    return rows;
}

bool ProductExists(Query &q, long long pid) {
    q.Open("select 1 from prds where pid=?", {pid});
    const bool exists = !q.Eof();
    q.Close();
    return exists;
}

std::optional<std::string> ReadSiteName(Query &q, long long wid) {
    q.Open("select nam from wsit where wid=?", {wid});
    std::optional<std::string> name;
    if (!q.Eof())
        name = q.Str(0);
    q.Close();
    return name;
}
