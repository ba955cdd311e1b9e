#include "records/answerrecords.h"

#include <QByteArray>
#include <vector>

#include "store/query.h"

void WriteOutcomeRecords(Query &q, long long pid, long long wid, OutcomeClass cls,
                         const std::string &field, const std::string &item, const SiteAnswer &a) {
    q.Exec("insert or replace into outcomeclass(pid,wid,cls,field,item) values(?,?,?,?,?)",
           {pid, wid, static_cast<long long>(cls), field, item});
    if (a.Empty()) {
        // No answer came: the one of an earlier submission says nothing of this one.
        q.Exec("delete from answers where pid=? and wid=?", {pid, wid});
        return;
    }
    const QByteArray packed =
        qCompress(QByteArray::fromRawData(a.page.data(), static_cast<qsizetype>(a.page.size())), 9);
    q.Exec(
        "insert or replace into answers(pid,wid,url,status,at,ctype,cut,size,page) "
        "values(?,?,?,?,datetime('now','localtime'),?,?,?,?)",
        {pid, wid, a.url, static_cast<long long>(a.status), a.contentType,
         static_cast<long long>(a.cut ? 1 : 0), static_cast<long long>(packed.size()),
         SqlBlob{std::string(packed.constData(), static_cast<std::size_t>(packed.size()))}});
    PruneAnswers(q);
}

void ForgetOutcomeRecords(Query &q, long long pid, long long wid) {
    q.Exec("delete from rsns where pid=? and wid=?", {pid, wid});
    q.Exec("delete from outcomeclass where pid=? and wid=?", {pid, wid});
    q.Exec("delete from answers where pid=? and wid=?", {pid, wid});
}

std::unordered_map<long long, StoredClass> LoadClasses(Query &q, long long pid) {
    std::unordered_map<long long, StoredClass> classes;
    for (q.Open("select wid,cls,field,item from outcomeclass where pid=?", {pid}); !q.Eof();
         q.Next())
        classes[q.Int(0)] = {ClassOfNumber(q.Int(1)), q.Str(2), q.Str(3)};
    q.Close();
    return classes;
}

std::optional<StoredAnswer> LoadAnswer(Query &q, long long pid, long long wid) {
    q.Open(
        "select a.url,a.status,a.at,a.ctype,a.cut,a.page,c.cls,c.field,c.item from answers a "
        "left join outcomeclass c on c.pid=a.pid and c.wid=a.wid where a.pid=? and a.wid=?",
        {pid, wid});
    if (q.Eof()) {
        q.Close();
        return std::nullopt;
    }
    StoredAnswer a;
    a.url = q.Str(0);
    a.status = static_cast<int>(q.Int(1));
    a.at = q.Str(2);
    a.contentType = q.Str(3);
    a.cut = q.Int(4) != 0;
    const std::string packed = q.Str(5);
    a.cls = {ClassOfNumber(q.Int(6)), q.Str(7), q.Str(8)};
    q.Close();
    const QByteArray page =
        qUncompress(QByteArray::fromRawData(packed.data(), static_cast<qsizetype>(packed.size())));
    a.page.assign(page.constData(), static_cast<std::size_t>(page.size()));
    return a;
}

void PruneAnswers(Query &q, long long maxBytes) {
    q.Open("select coalesce(sum(size),0) from answers");
    long long total = q.Int(0);
    q.Close();
    if (total <= maxBytes)
        return;
    std::vector<std::pair<long long, long long>> drop;
    for (q.Open("select pid,wid,size from answers order by at,rowid"); !q.Eof() && total > maxBytes;
         q.Next()) {
        drop.emplace_back(q.Int(0), q.Int(1));
        total -= q.Int(2);
    }
    q.Close();
    for (const auto &[pid, wid] : drop)
        q.Exec("delete from answers where pid=? and wid=?", {pid, wid});
}
