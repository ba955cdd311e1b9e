#include "records/namedkey.h"

#include "app/udm.h"

std::vector<NamedKey> ReadNamedKeys(const char *sql, const SqlParams &params) {
    std::vector<NamedKey> out;
    Query &q = dm->qryM;
    for (q.Open(sql, params); !q.Eof(); q.Next())
        out.push_back({q.Int(0), q.Str(1)});
    q.Close();
    return out;
}
