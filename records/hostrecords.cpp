#include "records/hostrecords.h"

#include "net/transferloop.h"
#include "store/query.h"

namespace {
using WallClock = std::chrono::system_clock;
}

std::vector<HostRecord> LoadHostRecords(Query &q) {
    std::vector<HostRecord> records;
    for (q.Open("select host,waituntil,case when day=date('now','localtime') then sent else 0 end "
                "from hostuse order by host");
         !q.Eof(); q.Next()) {
        HostRecord r;
        r.host = q.Str(0);
        r.waitUntil = WallClock::time_point(std::chrono::seconds(q.Int(1)));
        r.sentToday = static_cast<int>(q.Int(2));
        records.push_back(std::move(r));
    }
    q.Close();
    return records;
}

void ApplyStoredHostWaits(Query &q, TransferLoop &loop) {
    const auto now = WallClock::now();
    for (const HostRecord &r : LoadHostRecords(q))
        if (r.waitUntil > now)
            loop.SetHostWait(r.host, r.waitUntil);
}

void AddHostSent(Query &q, const std::string &host, int sent) {
    q.Exec(
        "insert into hostuse(host,day,sent) values(?,date('now','localtime'),?) "
        "on conflict(host) do update set sent=case when day=excluded.day then sent+excluded.sent "
        "else excluded.sent end, day=excluded.day",
        {host, static_cast<long long>(sent)});
}

void TakeBackHostSent(Query &q, const std::string &host) {
    q.Exec("update hostuse set sent=max(sent-1,0) where host=? and day=date('now','localtime')",
           {host});
}

void StoreHostWait(Query &q, const std::string &host, WallClock::time_point until) {
    // Rounded up: never a second early.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(until.time_since_epoch()).count();
    const long long seconds = (ms + 999) / 1000;
    q.Exec(
        "insert into hostuse(host,waituntil) values(?,?) "
        "on conflict(host) do update set waituntil=max(waituntil,excluded.waituntil)",
        {host, seconds});
}
