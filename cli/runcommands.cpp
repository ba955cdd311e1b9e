#include "cli/runcommands.h"

#include "app/udm.h"
#include "browser/browserrun.h"
#include "cli/catalog.h"
#include "cli/networksetup.h"
#include "cli/progresslog.h"
#include "cli/runargs.h"
#include "cli/runview.h"
#include "cli/stopsignals.h"
#include "cli/termtext.h"
#include "engine/runoptions.h"
#include "store/siteengine.h"

namespace {

// The order is kept, since a job finds a website's row by its position in this list.
std::vector<RunRow> Rows(const std::vector<SiteState> &sites) {
    std::vector<RunRow> rows;
    for (const SiteState &s : sites)
        rows.push_back(s.row);
    return rows;
}

int BrowserSites(const std::vector<RunRow> &rows) {
    int n = 0;
    for (const RunRow &row : rows)
        n += LoadSiteEngine(dm->qryM, row.wid) == PageEngine::Browser ? 1 : 0;
    return n;
}

// Runs a job with the user's run options (the count in flight as asked); its summary at
// the end. A database that could not be written stops the run with exit status 2.
int RunJobOf(SiteRunJob &job, const std::string &title, QString (*summary)(const BatchCount &),
             const RunArgs &args, ProgressLog &log, StopSignals &stop, int browserSites) {
    std::optional<RunOptions> options = SetUpNetwork(args, log, "run");
    if (!options)
        return kExitError;
    if (args.atATime)
        options->atATime = *args.atATime;
    const RunLimits limits = options->Limits();
    std::string first = title + ": " + std::to_string(job.Count()) + " websites, " +
                        std::to_string(limits.atATime) + " at a time";
    if (browserSites > 0)
        first += "; " + std::to_string(browserSites) +
                 (browserSites == 1 ? " Browser website runs" : " Browser websites run") +
                 " headless (offscreen), " + std::to_string(limits.browserPages) +
                 " pages at a time";
    log.Info(first);
    log.SetTotal(job.Count());

    ParallelRun run(dm->net, job, limits);
    run.SetBrowser(BrowserStarterFor(dm->net.Settings().limits));
    struct Unwatch {
        StopSignals &stop;
        ~Unwatch() { stop.Watch({}); }
    } unwatch{stop};
    stop.Watch([&log] {
        log.Attention("Stopping: the websites under way end now (once more ends at once).");
        dm->http.Disconnect();
    });
    run.Run();
    log.Finish();

    if (!run.RecordError().empty()) {
        log.Attention("The run stopped: the database could not be written (" +
                      TerminalText(run.RecordError()) + ").");
        if (!job.Unrecorded().empty()) {
            log.Attention(
                "These websites were sent, but their outcome could not be recorded; they are "
                "in doubt (\"Sent?\"). Check them before you reset their flags:");
            for (const std::string &name : job.Unrecorded())
                log.Attention("    " + TerminalText(name));
        }
        if (!job.NotSent().empty()) {
            log.Attention("Nothing was sent to:");
            for (const std::string &name : job.NotSent())
                log.Attention("    " + TerminalText(name));
        }
        return kExitError;
    }
    log.Info(summary(job.Counted()).toStdString());
    return job.AnyFailed() || run.Stopped() ? kExitFailed : kExitOk;
}

}  // namespace

int SubmitCommand(const RunArgs &args, ProgressLog &log, StopSignals &stop) {
    const ProductInfo product = FindProduct(args.name, NameUse::Change);
    const std::vector<RunRow> rows = Rows(ReadSiteStates(product.templet.tid, product.pid));
    TerminalRunView view(RunKind::Submit, log);
    SiteRunJob job(RunKind::Submit, rows, product.pid, product.templet.uid, view, false);
    return RunJobOf(job, "Submit Now: " + TerminalText(product.name), SubmitSummary, args, log,
                    stop, BrowserSites(rows));
}

int RegisterCommand(const RunArgs &args, ProgressLog &log, StopSignals &stop) {
    const TempletInfo templet = FindTemplet(args.name, NameUse::Change);
    const std::vector<RunRow> rows = Rows(ReadSiteStates(templet.tid, 0));
    TerminalRunView view(RunKind::Register, log);
    SiteRunJob job(RunKind::Register, rows, 0, templet.uid, view, false);
    return RunJobOf(job,
                    "Register As Member: " + TerminalText(templet.name) + " (user " +
                        TerminalText(templet.userName) + ")",
                    RegisterSummary, args, log, stop, BrowserSites(rows));
}
