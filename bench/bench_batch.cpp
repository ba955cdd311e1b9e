// Times the main window's "Submit Now" over many websites (a login GET and a submit POST with
// ten elements each) against a local server, next to RunSiteUrls alone on the same websites.
// The difference is what the run itself costs: log rows, list rows, the message panel, the
// progress bar and repainting. Needs no display and no input; the last line is the ratio.
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/services.h"
#include "app/udm.h"
#include "bench/benchsite.h"
#include "store/schema.h"
#include "tests/support/tempfolder.h"
#include "ui/main/umain.h"

namespace {

constexpr int kRounds = 5;

long long CountLogs() {
    dm->qryM.Open("select count(*) from logs where swi=1 and flg=1");
    const long long n = dm->qryM.Int(0);
    dm->qryM.Close();
    return n;
}

// One "Submit Now" on a freshly opened window, with the log emptied first so that every
// website is sent again.
double RunBatch(const bench::Workload &w) {
    dm->qryM.Exec("delete from logs");
    TfrmMain frm;
    frm.show();
    QCoreApplication::processEvents();
    if (frm.Current().pid != w.productPid)
        throw std::runtime_error("the window did not choose the product");
    const auto start = std::chrono::steady_clock::now();
    frm.miSubmitClick();
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const QString expected =
        QString::asprintf("Done! Succ:%d, Fail/Ignore:0, All:%d", bench::kSites, bench::kSites);
    if (frm.sbPanel3->text() != expected || CountLogs() != bench::kSites)
        throw std::runtime_error("the run ended with " + frm.sbPanel3->text().toStdString());
    return s;
}

}  // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        bench::BenchServer server;
        TempFolder folder;
        const std::string dbPath = (folder.Path() / "data.mdb").string();
        CreateDatabaseFile(dbPath);
        SharedServices services;
        dm->conn.Open(dbPath);
        // As in the program: windows keep running while a request waits.
        dm->http.SetEventPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
        const bench::Workload work = bench::BuildWorkload(server.Base());

        // A first engine pass sets the cookies, so every timed pass starts from the same ones.
        bench::RunEngine(work);
        server.Take();
        // Alternate the two; every round checks that both sent the same bytes.
        std::vector<double> engine, batch;
        for (int round = 1; round <= kRounds; ++round) {
            engine.push_back(bench::RunEngine(work));
            const auto sentByEngine = server.Take();
            batch.push_back(RunBatch(work));
            const auto sentByBatch = server.Take();
            if (sentByEngine != sentByBatch) {
                std::fprintf(stderr,
                             "bench-batch: the run and the engine sent different requests\n");
                return 1;
            }
            std::printf("round %d: engine %.3f s, batch %.3f s\n", round, engine.back(),
                        batch.back());
        }
        const double e = bench::Median(engine), b = bench::Median(batch);
        std::printf("websites: %d, requests per pass: %zu, medians of %d rounds\n", bench::kSites,
                    work.requests.size(), kRounds);
        std::printf("engine (RunSiteUrls):  %.3f s\n", e);
        std::printf("\"Submit Now\":          %.3f s\n", b);
        std::printf("batch/engine ratio: %.2f\n", b / e);
    } catch (const std::exception &ex) {
        std::fprintf(stderr, "bench-batch: %s\n", ex.what());
        return 1;
    }
    return 0;
}
