#include "store/sitedelete.h"

#include <string>

#include "store/query.h"

void DeleteWebsiteRows(Query &q, SitesOf which, long long key) {
    const std::string sites =
        which == SitesOf::Website ? "(?)" : "(select wid from wsit where tid=?)";
    const std::string urls = "(select uid from urls where wid in " + sites + ")";
    const std::string elements = "(select eid from nves where uid in " + urls + ")";
    for (const std::string &sql :
         {"delete from logs where wid in " + sites, "delete from rsns where wid in " + sites,
          "delete from outcomeclass where wid in " + sites,
          "delete from answers where wid in " + sites, "delete from opts where eid in " + elements,
          "delete from nvmeta where eid in " + elements, "delete from nves where uid in " + urls,
          "delete from urlchecks where uid in " + urls, "delete from urlforms where uid in " + urls,
          "delete from urls where wid in " + sites, "delete from wsengine where wid in " + sites,
          "delete from wsit where wid in " + sites})
        q.Exec(sql, {key});
}
