// Times "Website > Add Websites from List..." on 50 pages of the demo site (its pages with a
// form to submit to, in turn, each address made its own by a query, every fifth with the
// login page): from
// "Fetch Pages" until "Create" has stored the websites, in the dialog, offscreen. Each round
// starts on a new sample database; the demo site runs in this process. The last line is the
// median of five rounds.

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/udm.h"
#include "bench/benchcommon.h"
#include "bench/benchsite.h"
#include "demo/demosite.h"
#include "tools/sampledata.h"
#include "ui/main/addlistdialog.h"

namespace {

constexpr int kPages = 50;
constexpr int kRounds = 5;
constexpr int kSites = 5;

std::string DemoList(const std::vector<std::unique_ptr<DemoSite>> &demos) {
    const char *const pages[] = {"/contact", "/two-forms", "/offer"};
    std::string list;
    for (int i = 1; i <= kPages; ++i) {
        const DemoSite &demo = *demos[static_cast<std::size_t>(i % kSites)];
        const std::string n = std::to_string(i);
        list += "Demo page " + n + "," + demo.Url(pages[i % 3]) + "?n=" + n;
        if (i % 5 == 0)
            list += "," + demo.Url("/login") + "?n=" + n;
        list += "\n";
    }
    return list;
}

long long TempletNamed(const std::string &name) {
    dm->qryM.Open("select tid from tmps where tnam=?", {name});
    const long long tid = dm->qryM.Eof() ? 0 : dm->qryM.Int(0);
    dm->qryM.Close();
    return tid;
}

double Round(const std::vector<std::unique_ptr<DemoSite>> &demos, int round) {
    const bench::BenchDatabase db;
    std::string site = demos[0]->Url("/");
    site.pop_back();
    sample::WriteSampleData(dm->conn, site);
    TfrmAddList dlg(TempletNamed("Classified Ads"), RunLimits{});
    dlg.edtList->setPlainText(QString::fromStdString(DemoList(demos)));

    const auto start = std::chrono::steady_clock::now();
    dlg.btnFetch->click();
    while (dlg.Loading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto fetched = std::chrono::steady_clock::now();
    dlg.btnCreate->click();
    const auto stored = std::chrono::steady_clock::now();

    int bound = 0, unbound = 0, problems = 0;
    for (int i = 0; i < dlg.RowCount(); ++i) {
        const ListRow &row = dlg.Row(i);
        bound += row.submit.bound + row.login.bound;
        unbound += static_cast<int>(row.submit.unbound.size() + row.login.unbound.size());
        problems += RowProblems(row).empty() ? 0 : 1;
    }
    if (dlg.RowCount() != kPages || static_cast<int>(dlg.Created().size()) != kPages)
        throw std::runtime_error("unexpected outcome: " + std::to_string(dlg.Created().size()) +
                                 " websites created of " + std::to_string(dlg.RowCount()));
    const double total = std::chrono::duration<double, std::milli>(stored - start).count();
    std::printf(
        "round %d: %.0f ms (pages fetched and learned %.0f ms, stored %.0f ms); %zu websites, "
        "%d fields bound, %d unbound, %d rows with problems\n",
        round, total, std::chrono::duration<double, std::milli>(fetched - start).count(),
        std::chrono::duration<double, std::milli>(stored - fetched).count(), dlg.Created().size(),
        bound, unbound, problems);
    return total;
}

}  // namespace

int main(int argc, char **argv) {
    bench::UseOffscreenByDefault();
    QApplication app(argc, argv);
    try {
        std::vector<std::unique_ptr<DemoSite>> demos;
        for (int i = 0; i < kSites; ++i) {
            demos.push_back(std::make_unique<DemoSite>());
            demos.back()->Start(0);
        }
        std::vector<double> times;
        for (int round = 1; round <= kRounds; ++round)
            times.push_back(Round(demos, round));
        std::printf("add from list: %.0f ms for %d pages\n", bench::Median(times), kPages);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-addlist: %s\n", e.what());
        return 1;
    }
    return 0;
}
