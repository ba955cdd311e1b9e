#include "store/siteengine.h"

#include "store/query.h"

const char *PageEngineName(PageEngine engine) {
    return engine == PageEngine::Browser ? "Browser" : "Plain HTTP";
}

const char *PageEngineFileName(PageEngine engine) {
    return engine == PageEngine::Browser ? "browser" : "plain";
}

PageEngine LoadSiteEngine(Query &q, long long wid) {
    q.Open("select engine from wsengine where wid=?", {wid});
    const PageEngine engine = !q.Eof() && q.Int(0) == static_cast<int>(PageEngine::Browser)
                                  ? PageEngine::Browser
                                  : PageEngine::Plain;
    q.Close();
    return engine;
}

void StoreSiteEngine(Query &q, long long wid, PageEngine engine) {
    if (engine == PageEngine::Plain)
        q.Exec("delete from wsengine where wid=?", {wid});
    else
        q.Exec("insert or replace into wsengine(wid,engine) values(?,?)",
               {wid, static_cast<long long>(engine)});
}
