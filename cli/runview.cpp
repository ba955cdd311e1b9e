#include "cli/runview.h"

#include "cli/progresslog.h"
#include "cli/termtext.h"
#include "records/runlog.h"

void TerminalRunView::Started(const RunSite &site) {
    log_.Started(site.name);
}

void TerminalRunView::AskImage(const RunSite &, const std::string &, const std::string &,
                               std::function<void(std::optional<std::string>)> answer) {
    answer(std::nullopt);
}

std::string TerminalRunView::LineOf(RunKind kind, const RowEnd &end) {
    const bool submit = kind == RunKind::Submit;
    // What the website did with the data, right after the flag.
    const std::string cls =
        end.cls == OutcomeClass::None || end.stopped || end.kind == RowEnd::Kind::InDoubt
            ? std::string()
            : "[" + ClassText(end.cls, end.clsField) + "]";
    switch (end.kind) {
        case RowEnd::Kind::Skipped:
        case RowEnd::Kind::LeftOut:
            return end.reason.empty() ? std::string() : "Skipped! " + end.reason;
        case RowEnd::Kind::HostSkipped:
            return "Skipped! " + end.reason;
        case RowEnd::Kind::Succeeded:
            return submit && !cls.empty() ? "Succ! " + cls : "Succ!";
        case RowEnd::Kind::Failed:
            return "Fail! " + (submit && !cls.empty() ? cls + " " : std::string()) + end.reason;
        case RowEnd::Kind::InDoubt:
            return submit ? "Sent? " + InDoubtTip(end.reason) : "Registered? " + end.reason;
        case RowEnd::Kind::Ignored:
            return "Ignored! no submit URL";
        case RowEnd::Kind::NotSent:
            return "Fail! " + end.reason;
        case RowEnd::Kind::NotRecorded:
            return (submit ? "Sent? " : "Registered? ") + end.reason;
    }
    return {};
}

void TerminalRunView::Ended(const RunSite &site, const RowEnd &end) {
    const std::string line = LineOf(kind_, end);
    if (line.empty()) {
        log_.SiteDone();
        return;
    }
    // A website the user must look at stays in --quiet: a failure, one left out or in doubt.
    const bool attention =
        end.failed || end.kind == RowEnd::Kind::LeftOut || end.kind == RowEnd::Kind::InDoubt ||
        end.kind == RowEnd::Kind::HostSkipped || end.kind == RowEnd::Kind::Skipped;
    log_.SiteDone(TerminalText(site.name) + ": " + TerminalText(line), attention);
}
