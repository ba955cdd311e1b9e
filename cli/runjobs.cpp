#include "cli/runjobs.h"

#include "cli/progresslog.h"
#include "cli/termtext.h"
#include "records/runlog.h"

namespace {

std::string Named(const RunSite &site, const std::string &text) {
    return TerminalText(site.name) + ": " + TerminalText(text);
}

}  // namespace

// A website without a stored reason only advances the bar; one with a reason gets its line even
// when quiet. Neither sets failed_, so skipping alone does not make the run count as failed.
void CommandJob::Skipped(const RunSite &site) {
    // Counted as the window counts a website it skips.
    count_.Add(2);
    const auto it = leftOut_.find(site.pos);
    if (it == leftOut_.end()) {
        log_.SiteDone();
        return;
    }
    log_.SiteDone(Named(site, it->second), true);
    leftOut_.erase(it);
}

void CommandJob::HostSkipped(const RunSite &site, const std::string &why) {
    // Nothing was sent or written: the next run sends it.
    count_.Add(2);
    log_.SiteDone(Named(site, "Skipped! " + why), true);
}

void CommandJob::Started(const RunSite &site) {
    log_.Started(site.name);
}

void CommandJob::AskImage(const RunSite &, const std::string &, const std::string &,
                          std::function<void(std::optional<std::string>)> answer) {
    // Websites with an image are left out before they start; nobody could answer one.
    answer(std::nullopt);
}

void CommandJob::NotStarted(const RunSite &site, const std::string &error) {
    // A website held back by the user's stop gets its line but stays out of the list of those not
    // sent because of an error.
    if (error != "Stop!")
        notSent_.push_back(site.name);
    Line(site, 2, "Fail! " + (error == "Stop!" ? error : NotSentReason(error)), true);
}

void CommandJob::LeaveOut(RunSite &site, int pos, const std::string &line) {
    // Dropping the plan leaves nothing to send, so callers must look at the plan before they call
    // this.
    site.plan.reset();
    leftOut_[pos] = line;
}

// failed does two things: it marks the whole run as failed for good, and it makes the line appear
// even when quiet.
void CommandJob::Line(const RunSite &site, int result, const std::string &text, bool failed) {
    count_.Add(result);
    failed_ = failed_ || failed;
    log_.SiteDone(Named(site, text), failed);
}

// Submission.

RunSite SubmitCommandJob::Prepare(int pos) {
    const RunRow &row = Row(pos);
    RunSite site = PrepareSubmit(row, uid_, pid_);
    // Doubt is tested first, so a website that is in doubt and also needs an image is reported as
    // in doubt.
    if (row.flg == kLogSending)
        LeaveOut(site, pos, std::string("Sent? ") + kInDoubtTip);
    else if (site.plan && site.plan->NeedsImage())
        LeaveOut(site, pos, std::string("Skipped! ") + kNeedsPerson);
    return site;
}

void SubmitCommandJob::WriteMarker(const RunSite &site) {
    WriteSubmitMarker(pid_, site.wid);
}

void SubmitCommandJob::WriteOutcome(const RunSite &site, const SiteOutcome &outcome) {
    WriteSubmitResult(pid_, site.wid, outcome);
}

void SubmitCommandJob::RemoveMarker(const RunSite &site) {
    RemoveSubmitMarker(pid_, site.wid);
}

void SubmitCommandJob::Recorded(const RunSite &site, const SiteOutcome &outcome) {
    if (outcome.result == 3) {
        // Its login URLs were sent; there was nothing to submit or log.
        Line(site, 3, "Ignored! no submit URL", false);
        return;
    }
    count_.AddClass(outcome.cls);
    // What the website did with the data, right after the flag.
    const std::string cls = outcome.stopped || outcome.inDoubt
                                ? std::string()
                                : "[" + ClassText(outcome.cls, outcome.clsField) + "]";
    if (SubmitFlg(outcome) == 1)
        Line(site, 1, "Succ! " + cls, false);
    else if (SubmitFlg(outcome) == kLogSending)
        Line(site, 2, "Sent? " + InDoubtTip(SubmitReason(outcome)), true);
    else
        Line(site, 2, "Fail! " + (cls.empty() ? "" : cls + " ") + SubmitReason(outcome), true);
}

void SubmitCommandJob::NotRecorded(const RunSite &site, const SiteOutcome &outcome,
                                   const std::string &) {
    // Its mark stays: no run sends it again until its flag is reset.
    unrecorded_.push_back(site.name);
    Line(site, 2, "Sent? " + InDoubtTip(outcome.result == 1 ? std::string() : outcome.Reason()),
         true);
}

// Registration.

RunSite RegisterCommandJob::Prepare(int pos) {
    const RunRow &row = Row(pos);
    bool noUrl = false;
    RunSite site = PrepareRegister(row, uid_, &noUrl);
    // A registration in doubt is told where it would otherwise have been sent.
    RunRow unsure = row;
    // With the doubt cleared in the copy, RegisterSkips tells whether another rule skips the
    // website anyway. If one does, no line about the doubt is stored.
    unsure.regInDoubt = false;
    if (noUrl)
        LeaveOut(site, pos, "Skipped! no registration URL");
    else if (row.regInDoubt && !RegisterSkips(unsure))
        LeaveOut(site, pos, std::string("Registered? ") + kRegisterInDoubtTip);
    else if (site.plan && site.plan->NeedsImage())
        LeaveOut(site, pos, std::string("Skipped! ") + kNeedsPerson);
    return site;
}

void RegisterCommandJob::WriteMarker(const RunSite &site) {
    WriteRegisterMarker(uid_, site.wid);
}

void RegisterCommandJob::WriteOutcome(const RunSite &site, const SiteOutcome &outcome) {
    // The tag is the one read before the run began, not a fresh one.
    WriteRegisterResult(uid_, site.wid, Row(site.pos).tag, outcome);
}

void RegisterCommandJob::RemoveMarker(const RunSite &site) {
    RemoveRegisterMarker(uid_, site.wid);
}

void RegisterCommandJob::Recorded(const RunSite &site, const SiteOutcome &outcome) {
    if (outcome.inDoubt)
        Line(site, 2, "Registered? " + outcome.Reason() + "; " + kRegisterInDoubtTip, true);
    else if (outcome.result == 1)
        Line(site, 1, "Succ!", false);
    else
        Line(site, 2, "Fail! " + outcome.Reason(), true);
}

void RegisterCommandJob::NotRecorded(const RunSite &site, const SiteOutcome &,
                                     const std::string &) {
    unrecorded_.push_back(site.name);
    Line(site, 2, std::string("Registered? ") + kRegisterInDoubtTip, true);
}
