// Times the main window's "Submit Now" over many websites (a login GET and a submit POST with
// ten elements each) against a local server, next to RunSiteUrls alone on the same websites.
// The difference is what the run itself costs: log rows, list rows, the message panel, the
// progress bar and repainting. Needs no display and no input; the last line is the ratio.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/udm.h"
#include "bench/benchcommon.h"
#include "bench/benchsite.h"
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
    // One website after the other, as the engine alone sends them, without the gap between
    // websites of one host: what is measured is the program, not the politeness.
    RunOptions options = frm.Options();
    options.atATime = 1;
    options.hostGap = 0;
    frm.SetRunOptions(options);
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
    // The class counts follow the summary.
    if (!frm.sbPanel3->text().startsWith(expected) || CountLogs() != bench::kSites)
        throw std::runtime_error("the run ended with " + frm.sbPanel3->text().toStdString());
    return s;
}

// The disk's own price of a committed row: median seconds of a small write and its sync to
// the disk, in the database's folder.
double SyncSeconds(const std::filesystem::path &folder) {
    const std::string path = (folder / "sync-probe").string();
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write in the temp folder");
    std::vector<double> times;
    const std::string page(4096, 'x');
    for (int i = 0; i < 30; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (::write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size()) ||
            ::fsync(fd) != 0) {
            ::close(fd);
            throw std::runtime_error("cannot sync in the temp folder");
        }
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    ::close(fd);
    std::filesystem::remove(path);
    return bench::Median(times);
}

// Alternating rounds of the engine alone and of "Submit Now"; medians of both.
std::pair<double, double> Rounds(bench::BenchServer &server, const bench::Workload &work,
                                 const char *label) {
    std::vector<double> engine, batch;
    for (int round = 1; round <= kRounds; ++round) {
        engine.push_back(bench::RunEngine(work));
        const auto sentByEngine = server.Take();
        batch.push_back(RunBatch(work));
        const auto sentByBatch = server.Take();
        if (sentByEngine != sentByBatch)
            throw std::runtime_error("the run and the engine sent different requests");
        std::printf("%sround %d: engine %.3f s, batch %.3f s\n", label, round, engine.back(),
                    batch.back());
    }
    return {bench::Median(engine), bench::Median(batch)};
}

}  // namespace

int main(int argc, char *argv[]) {
    bench::UseOffscreenByDefault();
    QApplication app(argc, argv);
    try {
        bench::BenchServer server;
        const bench::BenchDatabase db;
        bench::PumpEventsWhileRequestsWait();
        const bench::Workload work = bench::BuildWorkload(server.Base());

        // A first engine pass sets the cookies, so every timed pass starts from the same ones.
        bench::RunEngine(work);
        server.Take();
        // Alternate the two; every round checks that both sent the same bytes.
        const auto [e, b] = Rounds(server, work, "");

        // Diagnostic only, not the program's setting: the same rounds without the disk
        // sync of each log row, to show how much of the difference is the disk's.
        const double sync = SyncSeconds(db.Folder());
        dm->conn.ExecScript("pragma synchronous=normal");
        const auto [eNoSync, bNoSync] = Rounds(server, work, "without syncs, ");
        dm->conn.ExecScript("pragma synchronous=full");

        std::printf("websites: %d, requests per pass: %zu, medians of %d rounds\n", bench::kSites,
                    work.requests.size(), kRounds);
        std::printf("engine (RunSiteUrls):  %.3f s\n", e);
        std::printf("\"Submit Now\":          %.3f s\n", b);
        std::printf("one disk sync here: %.2f ms, one per log row: %.3f s for %d rows\n",
                    sync * 1000, sync * bench::kSites, bench::kSites);
        std::printf("diagnostic without log-row syncs: engine %.3f s, batch %.3f s, ratio %.2f\n",
                    eNoSync, bNoSync, bNoSync / eNoSync);
        std::printf("batch/engine ratio: %.2f\n", b / e);
    } catch (const std::exception &ex) {
        std::fprintf(stderr, "bench-batch: %s\n", ex.what());
        return 1;
    }
    return 0;
}
