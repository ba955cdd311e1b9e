#include "records/sitestore.h"

#include <cstddef>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "records/elementnotes.h"
#include "records/sitewrite.h"
#include "store/query.h"
#include "store/transaction.h"

namespace {
long long Num(int n) {
    return static_cast<long long>(n);
}
}  // namespace

std::optional<StoredSite> LoadWebsite(Query &q, long long wid) {
    q.Open("select tid,nam,tag from wsit where wid=?", {wid});
    std::optional<StoredSite> site;
    if (!q.Eof())
        site = StoredSite{q.Int(0), q.Str(1), q.Int(2)};
    q.Close();
    return site;
}

std::optional<TempletUser> LoadTempletUser(Query &q, long long tid) {
    q.Open("select utid,uid from tmps where tid=?", {tid});
    std::optional<TempletUser> user;
    if (!q.Eof())
        user = TempletUser{q.Int(0), q.Int(1)};
    q.Close();
    return user;
}

long long InsertWebsite(Query &q, long long tid, const std::string &nam) {
    q.Exec("insert into wsit(tid,nam) values(?,?)", {tid, nam});
    return q.LastInsertId();
}

void RenameWebsite(Query &q, long long wid, const std::string &nam) {
    q.Exec("update wsit set nam=? where wid=?", {nam, wid});
}

std::string AttributeName(Query &q, long long iid) {
    q.Open("select inam from itms where iid=?", {iid});
    std::string name = q.Eof() ? std::string() : q.Str(0);
    q.Close();
    return name;
}

void DeleteUrl(Connection &conn, long long uid) {
    Transaction tx(conn);
    Query q(conn);
    DeleteUrlElements(q, uid);
    q.Exec("delete from urls where uid=?", {uid});
    q.Exec("delete from urlchecks where uid=?", {uid});
    q.Exec("delete from urlforms where uid=?", {uid});
    tx.Commit();
}

void DeleteElements(Connection &conn, const std::vector<long long> &eids) {
    Transaction tx(conn);
    Query q(conn);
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

long long StoreClosingTag(Query &q, long long wid, long long tag) {
    q.Open("select count(*) from urls where wid=? and tag=?", {wid, Num(RegUser)});
    const long long regUser = q.Int(0);
    q.Close();
    const long long after = ClosingSiteTag(tag, static_cast<int>(regUser));
    if (after != tag)
        q.Exec("update wsit set tag=? where wid=?", {after, wid});
    return after;
}

void StoreUrlOrder(Connection &conn, const std::vector<long long> &uidsInOrder) {
    Transaction tx(conn);
    Query q(conn);
    long long k = 0;
    for (long long uid : uidsInOrder) {
        if (uid > 0)
            q.Exec("update urls set onu=? where uid=?", {k, uid});
        ++k;
    }
    tx.Commit();
}

void StoreWebForm(Connection &conn, long long wid, TWUrl &url,
                  const std::vector<TWElement *> &elements) {
    // Keys are collected aside and handed to the records only once everything is stored, so
    // that after a failure the records still match the database.
    long long uid = url.uid;
    std::vector<long long> eids;
    eids.reserve(elements.size());

    Transaction tx(conn);
    Query q(conn);
    if (uid == 0) {
        uid = InsertUrl(q, wid, url, url.onu);
    } else {
        UpdateUrl(q, url);
    }
    // A list learned from the page (or emptied by it) replaces what is stored.
    if (elements.empty() || elements.front()->eid == 0)
        DeleteUrlElements(q, uid);
    for (const TWElement *e : elements) {
        long long eid = e->eid;
        if (eid == 0)
            eid = InsertElement(q, uid, *e, e->iid);
        else
            UpdateElement(q, *e);
        eids.push_back(eid);
    }
    tx.Commit();

    url.uid = uid;
    url.changed = false;
    for (std::size_t i = 0; i < elements.size(); ++i)
        elements[i]->eid = eids[i];
}
