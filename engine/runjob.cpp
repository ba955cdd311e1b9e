#include "engine/runjob.h"

#include "app/upublic.h"
#include "engine/submitrules.h"
#include "records/runlog.h"

SiteRunJob::SiteRunJob(RunKind kind, std::vector<RunRow> rows, long long pid, long long uid,
                       RunView &view, bool person)
    : kind_(kind),
      rows_(std::move(rows)),
      pid_(pid),
      uid_(uid),
      view_(view),
      person_(person),
      leftOut_(rows_.size()) {}

RunSite SiteRunJob::Prepare(int pos) {
    const RunRow &row = Row(pos);
    RunSite site;
    std::optional<RowEnd> out;
    if (kind_ == RunKind::Submit) {
        site = PrepareSubmit(row, uid_, pid_);
        if (!person_ && row.flg == kLogSending)
            out = RowEnd{RowEnd::Kind::InDoubt, 2, {}, {}, {}, {}, false, 0};
    } else {
        bool noUrl = false;
        site = PrepareRegister(row, uid_, &noUrl);
        // A registration in doubt is told where it would otherwise have been sent.
        RunRow unsure = row;
        unsure.regInDoubt = false;
        if (noUrl)
            out = RowEnd{RowEnd::Kind::Skipped, 2, kNoRegistrationUrl, {}, {}, {}, false, 0};
        else if (!person_ && row.regInDoubt && !RegisterSkips(unsure))
            out = RowEnd{RowEnd::Kind::InDoubt, 2, kRegisterInDoubtTip, {}, {}, {}, false, 0};
    }
    // Nobody could answer a validation image: left out before anything is sent or marked.
    if (!out && !person_ && site.plan && site.plan->NeedsImage())
        out = RowEnd{RowEnd::Kind::LeftOut, 2, kNeedsPerson, {}, {}, {}, false, 0};
    if (out) {
        site.plan.reset();
        leftOut_[static_cast<std::size_t>(pos)] = std::move(out);
    }
    return site;
}

void SiteRunJob::WriteMarker(const RunSite &site) {
    if (kind_ == RunKind::Submit)
        WriteSubmitMarker(pid_, site.wid);
    else
        WriteRegisterMarker(uid_, site.wid);
}

void SiteRunJob::WriteOutcome(const RunSite &site, const SiteOutcome &outcome) {
    if (kind_ == RunKind::Submit)
        WriteSubmitResult(pid_, site.wid, outcome);
    else
        WriteRegisterResult(uid_, site.wid, Row(site.pos).tag, outcome);
}

void SiteRunJob::RemoveMarker(const RunSite &site) {
    if (kind_ == RunKind::Submit)
        RemoveSubmitMarker(pid_, site.wid);
    else
        RemoveRegisterMarker(uid_, site.wid);
}

void SiteRunJob::Skipped(const RunSite &site) {
    std::optional<RowEnd> &out = leftOut_.at(static_cast<std::size_t>(site.pos));
    End(site, out ? *out : RowEnd{});
    out.reset();
}

void SiteRunJob::HostSkipped(const RunSite &site, const std::string &why) {
    // Nothing was sent or written: the next run sends it.
    End(site, RowEnd{RowEnd::Kind::HostSkipped, 2, why, {}, {}, {}, false, 0});
}

void SiteRunJob::Waiting(const RunSite &site, const std::string &why) {
    view_.Waiting(site, why);
}

void SiteRunJob::Started(const RunSite &site) {
    view_.Started(site);
}

void SiteRunJob::Progress(const RunSite &site, int step, int steps) {
    view_.Progress(site, step, steps);
}

void SiteRunJob::Recorded(const RunSite &site, const SiteOutcome &outcome) {
    RowEnd end;
    if (kind_ == RunKind::Register) {
        if (outcome.inDoubt) {
            end.kind = RowEnd::Kind::InDoubt;
            end.reason = outcome.Reason() + "; " + kRegisterInDoubtTip;
            end.failed = true;
        } else if (outcome.result == 1) {
            end.kind = RowEnd::Kind::Succeeded;
            end.count = 1;
            end.tag = SetBit(Row(site.pos).tag, 2, true);
        } else {
            end.kind = RowEnd::Kind::Failed;
            end.reason = outcome.Reason();
            end.failed = true;
        }
        End(site, std::move(end));
        return;
    }
    if (outcome.result == 3) {
        // Its login URLs were sent; there was nothing to submit or log.
        End(site, RowEnd{RowEnd::Kind::Ignored, 3, {}, {}, {}, {}, false, 0});
        return;
    }
    count_.AddClass(outcome.cls);
    end.cls = outcome.cls;
    end.clsField = outcome.clsField;
    end.stopped = outcome.stopped;
    end.item = outcome.item;
    end.reason = SubmitReason(outcome);
    switch (SubmitFlg(outcome)) {
        case 1:
            end.kind = RowEnd::Kind::Succeeded;
            end.count = 1;
            break;
        case kLogSending:
            // Its data may have reached the website: it stays in doubt, not sent again.
            end.kind = RowEnd::Kind::InDoubt;
            end.failed = true;
            break;
        default:
            end.kind = RowEnd::Kind::Failed;
            end.failed = true;
            break;
    }
    End(site, std::move(end));
}

void SiteRunJob::NotStarted(const RunSite &site, const std::string &error) {
    // Nothing was logged, so the next run tries it again.
    const bool stopped = error == "Stop!";
    if (!stopped)
        notSent_.push_back(site.name);
    End(site,
        RowEnd{
            RowEnd::Kind::NotSent, 2, stopped ? error : NotSentReason(error), {}, {}, {}, true, 0});
}

void SiteRunJob::NotRecorded(const RunSite &site, const SiteOutcome &outcome, const std::string &) {
    // Its mark stays: it shows in doubt and no run sends it again until it is reset. Why it
    // ended is said too (the run log could not be written, the data went out unanswered).
    unrecorded_.push_back(site.name);
    const std::string reason =
        kind_ == RunKind::Submit
            ? InDoubtTip(outcome.result == 1 ? std::string() : outcome.Reason())
            : std::string(kRegisterInDoubtTip);
    End(site, RowEnd{RowEnd::Kind::NotRecorded, 2, reason, {}, {}, {}, true, 0});
}

void SiteRunJob::AskImage(const RunSite &site, const std::string &logUrl, const std::string &imgUrl,
                          std::function<void(std::optional<std::string>)> answer) {
    view_.AskImage(site, logUrl, imgUrl, std::move(answer));
}

void SiteRunJob::End(const RunSite &site, RowEnd end) {
    count_.Add(end.count);
    failed_ = failed_ || end.failed;
    last_ = end;
    view_.Ended(site, last_);
}
