// Times the main window's start-up on a product with many websites and as many log rows:
// the tree, the website list and the product's submission column, at 10,000 and at 100,000
// websites, so that the two figures show how the load grows. Needs no display and no input;
// builds its own databases in temp folders. The last line is the median time at 100,000.

#include <QApplication>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/udm.h"
#include "bench/benchcommon.h"
#include "bench/benchsite.h"
#include "ui/main/umain.h"

namespace {

constexpr int kRounds = 5;

// One product templet with one product, `sites` websites and one log row per website,
// written in the reverse order of the list so the look-ups do not follow the rows.
void FillDatabase(int sites) {
    Query &q = dm->qryM;
    dm->conn.ExecScript("begin");
    q.Exec("insert into tmps (tnam,utid,uid,tag) values ('Books',0,0,1)");
    const long long tid = q.LastInsertId();
    q.Exec("insert into prds (tid,pnam) values (?,'Novel')", {tid});
    const long long pid = q.LastInsertId();
    std::vector<long long> wids;
    wids.reserve(sites);
    for (int i = 0; i < sites; ++i) {
        q.Exec("insert into wsit (tid,nam,url,tag) values (?,?,?,?)",
               {tid, "website " + std::to_string(i), "http://site" + std::to_string(i) + ".test/",
                static_cast<long long>(i % 16)});
        wids.push_back(q.LastInsertId());
    }
    for (int i = sites - 1; i >= 0; --i) {
        q.Exec("insert into logs (pid,wid,swi,flg,dating) values (?,?,1,?,'2026-03-07')",
               {pid, wids[i], static_cast<long long>(1 + i % 2)});
    }
    dm->conn.ExecScript("commit");
}

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
    double load;  // creating the window: tree, list and submission column
    double show;  // showing it until the first paint has run
};

// Medians of kRounds window loads on a new database of `sites` websites.
Figures Measure(int sites) {
    const bench::BenchDatabase db;
    FillDatabase(sites);

    std::vector<double> loads, shows;
    for (int round = 1; round <= kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        TfrmMain frm;
        const auto loaded = std::chrono::steady_clock::now();
        frm.show();
        QCoreApplication::processEvents();
        const auto shown = std::chrono::steady_clock::now();
        const int rows = frm.lvSites->topLevelItemCount();
        const SiteItem *last = rows ? frm.FindSiteItem(frm.SiteRow(rows - 1)->site.wid) : nullptr;
        if (rows != sites || !last || last->site.flg == 0 || last->text(colSubmission).isEmpty()) {
            throw std::runtime_error("unexpected list: " + std::to_string(rows) + " rows");
        }
        loads.push_back(Ms(loaded - start));
        shows.push_back(Ms(shown - loaded));
        std::printf("%d websites, round %d: load %.1f ms, show %.1f ms\n", sites, round,
                    loads.back(), shows.back());
    }
    return {bench::Median(loads), bench::Median(shows)};
}

}  // namespace

int main(int argc, char *argv[]) {
    bench::UseOffscreenByDefault();
    QApplication app(argc, argv);
    try {
        const Figures small = Measure(10000);
        const Figures large = Measure(100000);
        std::printf("medians of %d rounds; show: from the loaded window to its first paint\n",
                    kRounds);
        std::printf("10000 websites:  load %.0f ms, show %.0f ms\n", small.load, small.show);
        std::printf("100000 websites: load %.0f ms, show %.0f ms (load %.1f times the 10000)\n",
                    large.load, large.show, large.load / small.load);
        std::printf("main window load: %.0f ms for 100000 websites and 100000 log rows\n",
                    large.load);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-mainwindow: %s\n", e.what());
        return 1;
    }
    return 0;
}
