#include "records/sitestore.h"

#include <cstddef>
#include <map>

#include "app/elementflags.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "records/elementnotes.h"
#include "store/transaction.h"

namespace {
long long Num(int n) {
    return static_cast<long long>(n);
}
}  // namespace

std::optional<TStoredSite> LoadWebsite(long long wid) {
    Query &q = dm->qryM;
    q.Open("select tid,nam,tag from wsit where wid=?", {wid});
    std::optional<TStoredSite> site;
    if (!q.Eof())
        site = TStoredSite{q.Int(0), q.Str(1), q.Int(2)};
    q.Close();
    return site;
}

std::optional<TTempletUser> LoadTempletUser(long long tid) {
    Query &q = dm->qryM;
    q.Open("select utid,uid from tmps where tid=?", {tid});
    std::optional<TTempletUser> user;
    if (!q.Eof())
        user = TTempletUser{q.Int(0), q.Int(1)};
    q.Close();
    return user;
}

long long InsertWebsite(long long tid, const std::string &nam) {
    Query &q = dm->qryM;
    q.Exec("insert into wsit(tid,nam) values(?,?)", {tid, nam});
    return q.LastInsertId();
}

void RenameWebsite(long long wid, const std::string &nam) {
    dm->qryM.Exec("update wsit set nam=? where wid=?", {nam, wid});
}

std::vector<TWUrl> LoadUrls(long long wid) {
    Query &q = dm->qryM;
    std::vector<TWUrl> urls;
    // Equal order numbers keep the order in which the URLs were stored.
    for (q.Open("select u.uid,u.url,u.act,u.met,u.tag,c.oktext,c.failtext,u.onu,f.enctype,"
                "f.charset from urls u left join urlchecks c on c.uid=u.uid "
                "left join urlforms f on f.uid=u.uid where u.wid=? order by u.onu,u.uid",
                {wid});
         !q.Eof(); q.Next()) {
        TWUrl u;
        u.uid = q.Int(0);
        u.url = q.Str(1);
        u.act = q.Str(2);
        u.met = static_cast<int>(q.Int(3));
        u.tag = static_cast<int>(q.Int(4));
        u.oktext = q.Str(5);
        u.failtext = q.Str(6);
        u.onu = static_cast<int>(q.Int(7));
        u.enctype = q.Str(8);
        u.charset = q.Str(9);
        urls.push_back(std::move(u));
    }
    q.Close();
    return urls;
}

std::optional<TWUrl> LoadStoredUrl(long long uid) {
    Query &q = dm->qryM;
    q.Open(
        "select u.url,u.act,u.met,u.tag,c.oktext,c.failtext,f.enctype,f.charset from urls u "
        "left join urlchecks c on c.uid=u.uid left join urlforms f on f.uid=u.uid where u.uid=?",
        {uid});
    std::optional<TWUrl> url;
    if (!q.Eof()) {
        url = TWUrl{};
        url->uid = uid;
        url->url = q.Str(0);
        url->act = q.Str(1);
        url->met = static_cast<int>(q.Int(2));
        url->tag = static_cast<int>(q.Int(3));
        url->oktext = q.Str(4);
        url->failtext = q.Str(5);
        url->enctype = q.Str(6);
        url->charset = q.Str(7);
    }
    q.Close();
    return url;
}

std::vector<TStoredElement> LoadElements(long long uid) {
    Query &qm = dm->qryM;
    std::vector<TStoredElement> elements;
    // In key order: the order the elements were stored in, which is the order a run sends.
    for (qm.Open("select n.eid,n.nam,n.val,n.iid,n.flg,m.fid,m.label,m.placeholder,m.arialabel,"
                 "m.title,i.inam from nves n left join nvmeta m on m.eid=n.eid "
                 "left join itms i on i.iid=n.iid where n.uid=? order by n.eid",
                 {uid});
         !qm.Eof(); qm.Next()) {
        TStoredElement s;
        s.element.eid = qm.Int(0);
        s.element.nam = qm.Str(1);
        s.element.val = qm.Str(2);
        s.element.iid = qm.Int(3);
        s.element.flg = qm.Int(4);
        s.element.meaning = {qm.Str(5), qm.Str(6), qm.Str(7), qm.Str(8), qm.Str(9)};
        if (GetBit(s.element.flg, kFlagPreDefined) && !qm.IsNull(10))
            s.attrName = qm.Str(10);
        elements.push_back(std::move(s));
    }
    qm.Close();
    // The options, for the notes and the element dialog.
    std::map<long long, std::size_t> byEid;
    for (std::size_t i = 0; i < elements.size(); ++i)
        byEid[elements[i].element.eid] = i;
    for (qm.Open("select eid,onam,oval from opts where eid in (select eid from nves where uid=?) "
                 "order by rowid",
                 {uid});
         !qm.Eof(); qm.Next()) {
        const auto it = byEid.find(qm.Int(0));
        if (it != byEid.end())
            elements[it->second].element.options.push_back({qm.Str(1), qm.Str(2)});
    }
    qm.Close();
    return elements;
}

std::string AttributeName(long long iid) {
    Query &q = dm->qryM;
    q.Open("select inam from itms where iid=?", {iid});
    std::string name = q.Eof() ? std::string() : q.Str(0);
    q.Close();
    return name;
}

std::vector<TWAttribute> TempletAttributes(long long tid) {
    std::vector<TWAttribute> attributes;
    if (tid <= 0)
        return attributes;
    Query &q = dm->qryM;
    for (q.Open("select iid,inam from itms where tid=? order by iid", {tid}); !q.Eof(); q.Next())
        attributes.push_back({q.Int(0), q.Str(1)});
    q.Close();
    return attributes;
}

void DeleteUrl(long long uid) {
    Transaction tx(dm->conn);
    Query &q = dm->qryM;
    q.Exec("delete from opts where eid in (select eid from nves where uid=?)", {uid});
    q.Exec("delete from nvmeta where eid in (select eid from nves where uid=?)", {uid});
    q.Exec("delete from nves where uid=?", {uid});
    q.Exec("delete from urls where uid=?", {uid});
    q.Exec("delete from urlchecks where uid=?", {uid});
    q.Exec("delete from urlforms where uid=?", {uid});
    tx.Commit();
}

void DeleteElements(const std::vector<long long> &eids) {
    Transaction tx(dm->conn);
    Query &q = dm->qryM;
    for (long long eid : eids) {
        q.Exec("delete from nves where eid=?", {eid});
        q.Exec("delete from opts where eid=?", {eid});
        q.Exec("delete from nvmeta where eid=?", {eid});
    }
    tx.Commit();
}

long long ClosingSiteTag(long long tag, int regUserUrls) {
    if (regUserUrls > 0 && !GetBit(tag, 1))
        return SetBit(tag, 1, true);
    if (regUserUrls == 0 && GetBit(tag, 1))
        return SetBit(SetBit(tag, 1, false), 2, false);
    return tag;
}

long long StoreClosingTag(long long wid, long long tag) {
    Query &q = dm->qryM;
    q.Open("select count(*) from urls where wid=? and tag=?", {wid, Num(RegUser)});
    const long long regUser = q.Int(0);
    q.Close();
    const long long after = ClosingSiteTag(tag, static_cast<int>(regUser));
    if (after != tag)
        q.Exec("update wsit set tag=? where wid=?", {after, wid});
    return after;
}

void StoreUrlOrder(const std::vector<long long> &uidsInOrder) {
    Transaction tx(dm->conn);
    Query &q = dm->qryM;
    long long k = 0;
    for (long long uid : uidsInOrder) {
        if (uid > 0)
            q.Exec("update urls set onu=? where uid=?", {k, uid});
        ++k;
    }
    tx.Commit();
}

void StoreWebForm(long long wid, TWUrl &url, const std::vector<TWElement *> &elements) {
    // Keys are collected aside and handed to the records only once everything is stored, so
    // that after a failure the records still match the database.
    long long uid = url.uid;
    std::vector<long long> eids;
    eids.reserve(elements.size());

    Transaction tx(dm->conn);
    Query &q = dm->qryM;
    if (uid == 0) {
        q.Exec("insert into urls(wid,url,act,met,tag,onu) values(?,?,?,?,?,?)",
               {wid, url.url, url.act, Num(url.met), Num(url.tag), Num(url.onu)});
        uid = q.LastInsertId();
    } else {
        q.Exec("update urls set url=?,act=?,met=?,tag=?,onu=? where uid=?",
               {url.url, url.act, Num(url.met), Num(url.tag), Num(url.onu), uid});
    }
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
    // A list learned from the page (or emptied by it) replaces what is stored.
    if (elements.empty() || elements.front()->eid == 0) {
        q.Exec("delete from opts where eid in (select eid from nves where uid=?)", {uid});
        q.Exec("delete from nvmeta where eid in (select eid from nves where uid=?)", {uid});
        q.Exec("delete from nves where uid=?", {uid});
    }
    for (const TWElement *e : elements) {
        const bool predef = GetBit(e->flg, 6);
        const std::string val = predef ? std::string() : e->val;
        const long long iid = predef ? e->iid : 0;
        long long eid = e->eid;
        if (eid == 0) {
            q.Exec("insert into nves(uid,nam,val,iid,flg) values(?,?,?,?,?)",
                   {uid, e->nam, val, iid, e->flg});
            eid = q.LastInsertId();
            if (OffersOptions(*e)) {
                for (const TWOption &o : e->options)
                    q.Exec("insert into opts(eid,onam,oval) values(?,?,?)", {eid, o.onam, o.oval});
            }
            const TWMeaning &m = e->meaning;
            if (!m.Empty())
                q.Exec(
                    "insert or replace into nvmeta(eid,fid,label,placeholder,arialabel,title) "
                    "values(?,?,?,?,?,?)",
                    {eid, m.id, m.label, m.placeholder, m.arialabel, m.title});
        } else {
            q.Exec("update nves set nam=?,val=?,iid=?,flg=? where eid=?",
                   {e->nam, val, iid, e->flg, eid});
        }
        eids.push_back(eid);
    }
    tx.Commit();

    url.uid = uid;
    url.changed = false;
    for (std::size_t i = 0; i < elements.size(); ++i)
        elements[i]->eid = eids[i];
}
