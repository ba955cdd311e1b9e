// Times the main window's start-up on a product with 10,000 websites and 10,000 log rows:
// the tree, the website list and the product's submission column. Needs no display and no
// input; builds its own database in a temp folder. The last line is the median time.

#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/services.h"
#include "app/udm.h"
#include "store/schema.h"
#include "tests/support/tempfolder.h"
#include "ui/main/umain.h"

namespace {

constexpr int kSites = 10000;
constexpr int kRounds = 5;

// One product templet with one product, kSites websites and one log row per website,
// written in the reverse order of the list so the look-ups do not follow the rows.
void FillDatabase() {
    Query &q = dm->qryM;
    dm->conn.ExecScript("begin");
    q.Exec("insert into tmps (tnam,utid,uid,tag) values ('Books',0,0,1)");
    const long long tid = q.LastInsertId();
    q.Exec("insert into prds (tid,pnam) values (?,'Novel')", {tid});
    const long long pid = q.LastInsertId();
    std::vector<long long> wids;
    wids.reserve(kSites);
    for (int i = 0; i < kSites; ++i) {
        q.Exec("insert into wsit (tid,nam,url,tag) values (?,?,?,?)",
               {tid, "website " + std::to_string(i), "http://site" + std::to_string(i) + ".test/",
                static_cast<long long>(i % 16)});
        wids.push_back(q.LastInsertId());
    }
    for (int i = kSites - 1; i >= 0; --i) {
        q.Exec("insert into logs (pid,wid,swi,flg,dating) values (?,?,1,?,'2026-03-07')",
               {pid, wids[i], static_cast<long long>(1 + i % 2)});
    }
    dm->conn.ExecScript("commit");
}

}  // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TempFolder dir;
    const std::string path = (dir.Path() / "data.mdb").string();
    CreateDatabaseFile(path);
    SharedServices services;
    dm->conn.Open(path);
    FillDatabase();

    std::vector<double> times;
    for (int round = 1; round <= kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        TfrmMain frm;
        const auto stop = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(stop - start).count();
        const int rows = frm.lvSites->topLevelItemCount();
        const TSiteItem *last = frm.FindSiteItem(frm.SiteRow(rows - 1)->site.wid);
        if (rows != kSites || !last || last->site.flg == 0) {
            std::fprintf(stderr, "unexpected list: %d rows\n", rows);
            return 1;
        }
        std::printf("round %d: %.1f ms\n", round, ms);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("main window load: %.0f ms for %d websites and %d log rows\n",
                times[times.size() / 2], kSites, kSites);
    return 0;
}
