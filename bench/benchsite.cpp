#include "bench/benchsite.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "app/udm.h"
#include "app/upublic.h"
#include "bench/benchcommon.h"
#include "engine/formencode.h"
#include "engine/siteurls.h"
#include "net/httpclient.h"

namespace bench {

namespace {

// Fixed ids, so that later rows can name these attributes; they must stay clear of 10 to 14, which
// the product attributes take in the same table.
constexpr long long kUserIid1 = 1, kUserIid2 = 2;

}  // namespace

BenchServer::BenchServer() {
    httplib::Server &raw = server_.Raw();
    raw.set_tcp_nodelay(true);
    // A low limit would close connections during a run and add the cost of reconnecting to the
    // times.
    raw.set_keep_alive_max_count(1000000);
    raw.Get(R"(/login/\d+)", [this](const httplib::Request &req, httplib::Response &res) {
        Record(req);
        // The matched path begins with the seven characters of /login/, so /login/12 gives the
        // cookie sid=12.
        res.set_header("Set-Cookie", "sid=" + req.matches[0].str().substr(7) + "; Path=/");
        res.set_content("<html>login</html>", "text/html");
    });
    raw.Post(R"(/submit/\d+)", [this](const httplib::Request &req, httplib::Response &res) {
        Record(req);
        res.set_content("<html>thanks</html>", "text/html");
    });
    server_.Start();
}

// Empties seen_ under the lock that Record takes, so a line lands either in this batch or in the
// next.
std::vector<std::string> BenchServer::Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(seen_, {});
}

// Runs on the server's threads. The line is put together before locking, to hold the lock briefly;
// a header that was not sent leaves nothing after its equals sign.
void BenchServer::Record(const httplib::Request &req) {
    std::string line = req.method + " " + req.target + " " + req.body +
                       " cookie=" + req.get_header_value("Cookie") +
                       " type=" + req.get_header_value("Content-Type");
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(std::move(line));
}

static FormEntry Entry(const std::string &name, const std::string &value) {
    FormEntry e;
    e.name = name;
    e.value = value;
    return e;
}

Workload BuildWorkload(const std::string &base) {
    dm->conn.ExecScript("begin");  // one write for the whole set-up
    Workload w;
    const long long users =
        Insert("insert into tmps (tnam,utid,uid,tag) values ('Users',0,0,2)", {});
    w.tid = Insert("insert into tmps (tnam,utid,uid,tag) values ('Books',?,0,1)", {users});
    w.userPid = Insert("insert into prds (tid,pnam) values (?,'user')", {users});
    w.productPid = Insert("insert into prds (tid,pnam) values (?,'product')", {w.tid});
    dm->qryM.Exec("update tmps set uid=? where tid=?", {w.userPid, w.tid});
    // The attributes the elements are bound to.
    for (long long iid : {kUserIid1, kUserIid2})
        dm->qryM.Exec("insert into itms (iid,tid,inam) values (?,?,?)",
                      {iid, users, "user " + std::to_string(iid)});
    for (long long iid = 10; iid < 15; ++iid)
        dm->qryM.Exec("insert into itms (iid,tid,inam) values (?,?,?)",
                      {iid, w.tid, "product " + std::to_string(iid)});
    // The & and = in the second value separate pairs in a query, so it arrives whole only when
    // they are encoded.
    const std::vector<std::string> user = {"member one", "p&ss=w0rd"};
    dm->qryM.Exec("insert into nvds (pid,iid,val) values (?,?,?)", {w.userPid, kUserIid1, user[0]});
    dm->qryM.Exec("insert into nvds (pid,iid,val) values (?,?,?)", {w.userPid, kUserIid2, user[1]});
    // Ten elements: five stored values and five taken from the product.
    std::vector<std::string> productValues;
    for (int i = 0; i < 5; ++i) {
        productValues.push_back("Product value " + std::to_string(i) + " with \"quotes\" & more");
        dm->qryM.Exec("insert into nvds (pid,iid,val) values (?,?,?)",
                      {w.productPid, static_cast<long long>(10 + i), productValues.back()});
    }

    for (int s = 0; s < kSites; ++s) {
        const std::string n = std::to_string(s);
        const long long wid = Insert("insert into wsit (tid,nam,url,tag) values (?,?,?,0)",
                                     {w.tid, "site " + n, base + "/"});
        w.sites.push_back(wid);
        const std::string login = base + "/login/" + n;
        const long long lu = Insert(
            "insert into urls (wid,url,act,met,tag,onu) values (?,?,?,1,3,0)", {wid, login, login});
        // A bound element has an empty val and the attribute's id in iid; the stored elements
        // below have their text in val and 0 in iid.
        dm->qryM.Exec("insert into nves (uid,nam,val,iid,flg) values (?,'user','',?,33)",
                      {lu, kUserIid1});
        dm->qryM.Exec("insert into nves (uid,nam,val,iid,flg) values (?,'pass','',?,37)",
                      {lu, kUserIid2});
        w.requests.push_back(
            {login + "?" + EncodeFormQuery({Entry("user", user[0]), Entry("pass", user[1])}, ""),
             false,
             {}});

        const std::string submit = base + "/submit/" + n;
        const long long su =
            Insert("insert into urls (wid,url,act,met,tag,onu) values (?,?,?,2,1,0)",
                   {wid, base + "/form/" + n, submit});
        std::vector<FormEntry> lines;
        for (int i = 0; i < 5; ++i) {
            const std::string nam = "field" + std::to_string(i);
            const std::string val = "stored value " + std::to_string(i) + " for site " + n;
            dm->qryM.Exec("insert into nves (uid,nam,val,iid,flg) values (?,?,?,0,1)",
                          {su, nam, val});
            lines.push_back(Entry(nam, val));
        }
        for (int i = 0; i < 5; ++i) {
            const std::string nam = "attr" + std::to_string(i);
            dm->qryM.Exec("insert into nves (uid,nam,val,iid,flg) values (?,?,'',?,33)",
                          {su, nam, static_cast<long long>(10 + i)});
            // Attribute 10 + i was given productValues[i] above: attr3 is bound to 13, whose text
            // begins "Product value 3".
            lines.push_back(Entry(nam, productValues[i]));
        }
        w.requests.push_back(
            {submit, true, EncodeFormBody(lines, FormEnctype::UrlEncoded, "").body});
    }
    dm->conn.ExecScript("commit");
    return w;
}

double RunEngine(const Workload &w) {
    const auto start = std::chrono::steady_clock::now();
    for (long long wid : w.sites) {
        // Each website has one login and one submission, hence the 1 expected of either call. Any
        // other result throws, so no time is returned for a run cut short.
        if (RunSiteUrls(nullptr, w.userPid, wid, UserLogin) != 1 ||
            RunSiteUrls(nullptr, w.productPid, wid, FormSubmit) != 1) {
            throw std::runtime_error("the engine failed website " + std::to_string(wid));
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy, so the caller's order stays. 4, 1, 3, 2 sort to 1, 2, 3, 4 with mid 2,
// giving (2 + 3) / 2 = 2.5; an empty list gives 0.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace bench
