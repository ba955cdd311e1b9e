#include "cli/reviewcommands.h"

#include <algorithm>

#include "app/udm.h"
#include "browser/learnpage.h"
#include "check/sitecheck.h"
#include "cli/catalog.h"
#include "cli/networksetup.h"
#include "cli/progresslog.h"
#include "cli/runargs.h"
#include "cli/stopsignals.h"
#include "cli/termtext.h"
#include "engine/answertext.h"
#include "engine/runoptions.h"
#include "records/answerrecords.h"
#include "records/hostrecords.h"

namespace {

void Print(std::FILE *out, const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), out);
}

// Text from a page, for a terminal: each line made safe, the line breaks kept.
std::string TerminalLines(const std::string &text) {
    std::string out;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        out += TerminalText(text.substr(from, end - from)) + "\n";
        from = end + 1;
    }
    return out;
}

}  // namespace

int AnswerCommand(const RunArgs &args, std::FILE *out, std::FILE *err) {
    const ProductInfo product = FindProduct(args.name, NameUse::Read);
    const SiteState site = FindSite(product.templet.tid, product.pid, args.website);
    const std::optional<StoredAnswer> answer = LoadAnswer(product.pid, site.row.wid);
    if (!answer) {
        Print(err, TerminalText(site.row.name) + ": " + kNoAnswerText + "\n");
        return kExitFailed;
    }
    std::string report;
    for (const auto &[name, value] : AnswerFacts(*answer))
        report += name + ": " + TerminalText(value) + "\n";
    Print(out, "Website: " + TerminalText(site.row.name) + "\n" + report + "\n" +
                   TerminalLines(AnswerPageText(*answer)));
    return kExitOk;
}

int CheckCommand(const RunArgs &args, std::FILE *, ProgressLog &log, StopSignals &stop) {
    const TempletInfo templet = FindTempletOrProduct(args.name);
    const std::optional<RunOptions> options = SetUpNetwork(args, log, "check");
    if (!options)
        return kExitError;

    ApplyStoredHostWaits(dm->net);
    std::vector<CheckSite> sites = ReadCheckSites(templet.tid);
    const RunLimits limits = options->Limits();
    CheckLimits checkLimits;
    checkLimits.atATime = args.atATime ? *args.atATime : limits.atATime;
    checkLimits.perHost = limits.perHost;
    checkLimits.hostGap = limits.hostGap;
    checkLimits.browserPages = limits.browserPages;
    log.Info("Check Websites: " + TerminalText(templet.name) + ": " + std::to_string(sites.size()) +
             " websites, " + std::to_string(checkLimits.atATime) + " at a time");
    log.SetTotal(static_cast<int>(sites.size()));

    SiteCheck check(dm->net, std::move(sites), checkLimits);
    const HttpLimits http = dm->net.Settings().limits;
    check.SetBrowser([http](const std::string &url, auto done) {
        LearnInBrowser(url, http, [done](BrowserLearned learned) {
            done(std::move(learned.error), std::move(learned.forms));
        });
    });
    int counts[4] = {};
    std::size_t reported = 0;
    check.OnStarted([&](std::size_t i) { log.Started(check.Sites()[i].name); });
    check.OnDone([&](std::size_t i, const SiteFinding &finding) {
        ++counts[static_cast<int>(finding.state)];
        ++reported;
        log.SiteDone(TerminalText(check.Sites()[i].name) + ": " + TerminalText(finding.Text()),
                     finding.state != CheckState::Unchanged);
    });
    struct Unwatch {
        StopSignals &stop;
        ~Unwatch() { stop.Watch({}); }
    } unwatch{stop};
    stop.Watch([&check, &log] {
        log.Attention("Stopping: the websites under way end now.");
        check.Stop();
    });
    check.Run();
    log.Finish();

    const std::size_t notChecked = check.Sites().size() - reported;
    std::string summary = "Done! Unchanged " + std::to_string(counts[0]) + ", Changed " +
                          std::to_string(counts[1]) + ", Gone " + std::to_string(counts[2]) +
                          ", Unreachable " + std::to_string(counts[3]);
    if (notChecked > 0)
        summary += ", not checked " + std::to_string(notChecked);
    log.Info(summary);
    if (counts[static_cast<int>(CheckState::Unreachable)] > 0 || notChecked > 0)
        return kExitError;
    if (counts[static_cast<int>(CheckState::Changed)] + counts[static_cast<int>(CheckState::Gone)] >
        0)
        return kExitFailed;
    return kExitOk;
}
