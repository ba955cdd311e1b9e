#include "records/namedkey.h"

std::vector<NamedKey> ReadNamedKeys(Query &q, const char *sql, const SqlParams &params) {
    std::vector<NamedKey> out;
    for (q.Open(sql, params); !q.Eof(); q.Next())
        out.push_back({q.Int(0), q.Str(1)});
    q.Close();
    return out;
}
