#include "records/rememberedstore.h"

#include "store/query.h"
#include "store/transaction.h"

RememberedBindings LoadRememberedBindings(Query &q) {
    std::vector<RememberedBinding> rows;
    for (q.Open("select caption,placeholder,nam,fid,inam from nvrem order by rid", {}); !q.Eof();
         q.Next())
        rows.push_back({q.Str(0), q.Str(1), q.Str(2), q.Str(3), q.Str(4)});
    q.Close();
    return RememberedBindings(std::move(rows));
}

void RememberBinding(Connection &conn, const RememberedBinding &keys,
                     const std::string &attribute) {
    if (!CanRemember(keys))
        return;
    Transaction tx(conn);
    Query q(conn);
    q.Exec("delete from nvrem where caption=? and placeholder=? and nam=? and fid=?",
           {keys.caption, keys.placeholder, keys.name, keys.id});
    q.Exec(
        "insert into nvrem (caption,placeholder,nam,fid,inam,dating) "
        "values (?,?,?,?,?,date('now','localtime'))",
        {keys.caption, keys.placeholder, keys.name, keys.id, attribute});
    tx.Commit();
}

long long ClearRememberedBindings(Query &q) {
    const long long n = RememberedBindingCount(q);
    q.Exec("delete from nvrem", {});
    return n;
}

long long RememberedBindingCount(Query &q) {
    q.Open("select count(*) from nvrem", {});
    const long long n = q.Int(0);
    q.Close();
    return n;
}
