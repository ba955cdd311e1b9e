#include "records/products.h"

#include "store/transaction.h"

std::vector<ProductRow> ReadProductRows(Query &q) {
    std::vector<ProductRow> out;
    for (q.Open("select pid,pnam,a.tid,tnam from prds a inner join tmps b on a.tid=b.tid "
                "order by pid");
         !q.Eof(); q.Next())
        out.push_back({q.Int(0), q.Str(1), q.Int(2), q.Str(3)});
    q.Close();
    return out;
}

std::vector<NamedKey> ReadAllTemplets(Query &q) {
    return ReadNamedKeys(q, "select tid,tnam from tmps order by tid");
}

std::vector<NamedKey> ReadProductsOf(Query &q, long long tid) {
    return ReadNamedKeys(q, "select pid,pnam from prds where tid=? order by pid", {tid});
}

long long InsertProduct(Query &q, long long tid, const std::string &pnam) {
    q.Exec("insert into prds(tid,pnam) values(?,?)", {tid, pnam});
    return q.LastInsertId();
}

void RenameProduct(Query &q, long long pid, const std::string &pnam) {
    q.Exec("update prds set pnam=? where pid=?", {pnam, pid});
}

std::vector<std::string> TempletsNamingUser(Query &q, long long pid) {
    std::vector<std::string> out;
    for (q.Open("select tnam from tmps where tag=1 and uid=? order by tid", {pid}); !q.Eof();
         q.Next())
        out.push_back(q.Str(0));
    q.Close();
    return out;
}

void DeleteProduct(Connection &conn, long long pid) {
    Query q(conn);
    Transaction t(conn);
    q.Exec("delete from nvds where pid=?", {pid});
    // Log rows of a deleted product could never be shown again.
    q.Exec("delete from logs where pid=?", {pid});
    q.Exec("delete from rsns where pid=?", {pid});
    q.Exec("delete from outcomeclass where pid=?", {pid});
    q.Exec("delete from answers where pid=?", {pid});
    q.Exec("delete from prds where pid=?", {pid});
    t.Commit();
}
