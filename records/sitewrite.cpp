#include "records/sitewrite.h"

#include "app/elementflags.h"
#include "app/upublic.h"
#include "records/elementnotes.h"
#include "store/query.h"

namespace {

long long Num(int n) {
    return static_cast<long long>(n);
}

void WriteUrlForm(Query &q, long long uid, const TWUrl &url) {
    if (url.oktext.empty() && url.failtext.empty()) {
        q.Exec("delete from urlchecks where uid=?", {uid});
    } else {
        q.Exec("insert or replace into urlchecks(uid,oktext,failtext) values(?,?,?)",
               {uid, url.oktext, url.failtext});
    }
    // "" and "" are a urlencoded UTF-8 form, as a URL without a row is.
    if (url.enctype.empty() && url.charset.empty()) {
        q.Exec("delete from urlforms where uid=?", {uid});
    } else {
        q.Exec("insert or replace into urlforms(uid,enctype,charset) values(?,?,?)",
               {uid, url.enctype, url.charset});
    }
}

}  // namespace

long long InsertUrl(Query &q, long long wid, const TWUrl &url, int onu) {
    q.Exec("insert into urls(wid,url,act,met,tag,onu) values(?,?,?,?,?,?)",
           {wid, url.url, url.act, Num(url.met), Num(url.tag), Num(onu)});
    const long long uid = q.LastInsertId();
    WriteUrlForm(q, uid, url);
    return uid;
}

void UpdateUrl(Query &q, const TWUrl &url) {
    q.Exec("update urls set url=?,act=?,met=?,tag=?,onu=? where uid=?",
           {url.url, url.act, Num(url.met), Num(url.tag), Num(url.onu), url.uid});
    WriteUrlForm(q, url.uid, url);
}

long long InsertElement(Query &q, long long uid, const TWElement &e, long long iid) {
    const bool predef = GetBit(e.flg, kFlagPreDefined);
    q.Exec("insert into nves(uid,nam,val,iid,flg) values(?,?,?,?,?)",
           {uid, e.nam, predef ? std::string() : e.val, predef ? iid : 0, e.flg});
    const long long eid = q.LastInsertId();
    if (OffersOptions(e)) {
        for (const TWOption &o : e.options)
            q.Exec("insert into opts(eid,onam,oval) values(?,?,?)", {eid, o.onam, o.oval});
    }
    const ElementMeaning &m = e.meaning;
    if (!m.Empty())
        q.Exec(
            "insert or replace into nvmeta(eid,fid,label,placeholder,arialabel,title) "
            "values(?,?,?,?,?,?)",
            {eid, m.id, m.label, m.placeholder, m.arialabel, m.title});
    return eid;
}

void UpdateElement(Query &q, const TWElement &e) {
    const bool predef = GetBit(e.flg, kFlagPreDefined);
    q.Exec("update nves set nam=?,val=?,iid=?,flg=? where eid=?",
           {e.nam, predef ? std::string() : e.val, predef ? e.iid : 0, e.flg, e.eid});
}

void DeleteUrlElements(Query &q, long long uid) {
    q.Exec("delete from opts where eid in (select eid from nves where uid=?)", {uid});
    q.Exec("delete from nvmeta where eid in (select eid from nves where uid=?)", {uid});
    q.Exec("delete from nves where uid=?", {uid});
}
