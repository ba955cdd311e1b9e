// quillmate-run [--db FILE] COMMAND ...: submissions, registrations, reports and resets
// without a window, for scheduled runs. See kRunUsage and the manual page.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/appnames.h"
#include "app/services.h"
#include "app/udm.h"
#include "browser/browserenv.h"
#include "cli/catalog.h"
#include "cli/progresslog.h"
#include "cli/reviewcommands.h"
#include "cli/runargs.h"
#include "cli/runcommands.h"
#include "cli/rundatabase.h"
#include "cli/statecommands.h"
#include "cli/stopsignals.h"
#include "cli/termtext.h"
#include "qm_version.h"

namespace {

int Fail(const std::string &text) {
    std::string line = "quillmate-run: " + text;
    if (line.back() != '\n')
        line += '\n';
    std::fputs(line.c_str(), stderr);
    return kExitError;
}

int Dispatch(const RunArgs &args, StopSignals *stop) {
    if (args.command == "submit" || args.command == "register") {
        ProgressLog log(stderr, args.quiet, ProgressLog::IsTerminal(stderr));
        return args.command == "submit" ? SubmitCommand(args, log, *stop)
                                        : RegisterCommand(args, log, *stop);
    }
    if (args.command == "report")
        return ReportCommand(args, stdout, stderr);
    if (args.command == "reset")
        return ResetCommand(args, stdout, stderr);
    if (args.command == "answer")
        return AnswerCommand(args, stdout, stderr);
    if (args.command == "check") {
        ProgressLog log(stderr, args.quiet, ProgressLog::IsTerminal(stderr));
        return CheckCommand(args, stdout, log, *stop);
    }
    return ListCommand(args, stdout, stderr);
}

}  // namespace

int main(int argc, char *argv[]) {
    RunArgs args;
    try {
        args = ParseRunArgs(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError &e) {
        return Fail(std::string(e.what()) + "\nTry 'quillmate-run --help'.");
    }
    if (args.help) {
        std::fputs(kRunUsage, stdout);
        return kExitOk;
    }
    if (args.version) {
        std::printf("quillmate-run %s\n", QM_VERSION);
        return kExitOk;
    }
    const bool runs = args.command == "submit" || args.command == "register";
    // A check reads pages the way a run does, and a Browser website's in a browser page.
    const bool fetches = runs || args.command == "check";
    const bool writes = runs || args.command == "reset";

    // Before any thread starts, so that every thread leaves the stop signals to it.
    std::optional<StopSignals> stop;
    if (fetches)
        stop.emplace();
    // Browser websites need a graphical application, which runs headless here: no display
    // is used, whatever the environment says.
    // A bare shell has no private folder for the runtime files of graphical programs.
    std::optional<QTemporaryDir> runtime;
    std::unique_ptr<QCoreApplication> app;
    PrepareBrowserEnvironment();
    if (fetches) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            runtime.emplace();
            if (runtime->isValid())
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The window's names: the same settings file, so the same run options.
    SetApplicationNames();

    try {
        SharedServices services;
        // A statement waiting for another program's lock lets the run go on meanwhile.
        dm->conn.SetEventPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
        std::optional<RunDatabase> db;
        try {
            db.emplace(args.db, writes);
        } catch (const std::exception &e) {
            return Fail(std::string("Can not connect to database: ") + e.what());
        }
        return Dispatch(args, stop ? &*stop : nullptr);
    } catch (const NameError &e) {
        return Fail(e.what());
    } catch (const std::exception &e) {
        return Fail(TerminalText(e.what()));
    }
}
