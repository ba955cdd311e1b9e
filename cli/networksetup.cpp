#include "cli/networksetup.h"

#include "app/udm.h"
#include "browser/browserenv.h"
#include "cli/progresslog.h"
#include "cli/proxysecret.h"
#include "cli/runargs.h"
#include "cli/termtext.h"

std::optional<RunOptions> SetUpNetwork(const RunArgs &args, ProgressLog &log,
                                       const std::string &what) {
    RunOptions options = RunOptions::Load();
    if (args.caFile)
        options.caFile = *args.caFile;
    std::string problem = FindProxyPassword(options, args.proxyPasswordFile);
    if (problem.empty())
        problem = options.Problem();
    if (!problem.empty()) {
        log.Attention("The " + what + " was not started: " + TerminalText(problem) + ".");
        return std::nullopt;
    }
    dm->net.SetSettings(options.Apply(dm->net.Settings()));
    ApplyBrowserProxy(options.ProxyAddress());
    return options;
}
