#include "ui/main/urunjobs.h"

#include <QDate>
#include <QProgressBar>

#include "app/bytetext.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "engine/submitrules.h"
#include "records/runlog.h"
#include "records/sitetext.h"
#include "ui/main/umain.h"

namespace {

// Reads the row's state at the time of the call, so a flag or doubt that an earlier run left in
// the row reaches the engine.
RunRow RunRowOf(const TSiteItem *row) {
    const TWSite &s = row->site;
    return {s.wid, row->text(colName).toStdString(), s.tag, s.flg, s.regInDoubt};
}

// The result brings its own separator: ": Succ!" gives the date followed by ": Succ!".
QString Today(const char *result) {
    return ShortDateText(QDate::currentDate(), DateSeparator()) + result;
}

}  // namespace

QString InDoubtText(const QString &sep) {
    return ShortDateText(QDate::currentDate(), sep) + ": Sent?";
}

// With several websites in flight, the last result and reason are those of the row that ended
// last, which need not be the last one in the list.
void TWindowJob::Ended(int result, const std::string &reason) {
    count_.Add(result);
    lastResult_ = result;
    lastReason_ = reason;
    Done();
}

// The bar counts endings, not positions, so it moves forward in whatever order the rows end.
void TWindowJob::Done() {
    ++handled_;
    frm_.pbRun->setValue(handled_);
}

void TWindowJob::ShowRow(TSiteItem *row) {
    if (prompting_)
        return;
    frm_.lvSites->setCurrentItem(row);
    frm_.lvSites->scrollToItem(row, QAbstractItemView::EnsureVisible);
}

// Counts as a failure without a reason; the row's cells and flags stay as they were.
void TWindowJob::Skipped(const RunSite &) {
    Ended(2, {});
}

void TWindowJob::Waiting(const RunSite &site, const std::string &why) {
    TSiteItem *row = Row(site);
    if (site.recorded && ShowsProgressInRow()) {
        row->setText(colSubmission, kHostLimitText);
        row->setToolTip(colSubmission, ReasonTip(why + "; it goes on later in the run"));
    }
    frm_.ShowMsg(row->text(colName) + ": " + kHostLimitText);
}

void TWindowJob::HostSkipped(const RunSite &site, const std::string &why) {
    TSiteItem *row = Row(site);
    const std::string tip = why + "; nothing was sent, the next run sends it";
    if (site.recorded && ShowsProgressInRow()) {
        row->setText(colSubmission, QString("Skipped: ") + kHostSkippedText);
        row->setToolTip(colSubmission, ReasonTip(tip));
    }
    Ended(2, tip);
}

void TWindowJob::Progress(const RunSite &site, int step, int steps) {
    const QString text = QString("Sending %1 of %2...").arg(step).arg(steps);
    // A website that is not recorded keeps its cell, as in Started; its progress appears in the
    // message panel only.
    if (site.recorded && ShowsProgressInRow())
        Row(site)->setText(colSubmission, text);
    frm_.ShowMsg(Row(site)->text(colName) + ": " + text);
}

// Calls answer before it returns on both paths: with nothing when no prompt is installed,
// otherwise with what the dialog gave.
void TWindowJob::AskImage(const RunSite &site, const std::string &logUrl, const std::string &imgUrl,
                          std::function<void(std::optional<std::string>)> answer) {
    if (!dm->imgValPrompt) {
        answer(std::nullopt);
        return;
    }
    TSiteItem *row = Row(site);
    ShowRow(row);
    // Set after ShowRow, which would otherwise return at once and leave another row chosen.
    prompting_ = true;
    // Clears the flag on every way out, also when the prompt throws. It is still set while answer
    // runs, so a ShowRow called from there does nothing.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{prompting_};
    // The dialog works with a client made for this website's session, and the client lives until
    // answer has returned.
    const std::unique_ptr<HttpClient> client = dm->http.ForSession(SiteSession(site.wid));
    answer(dm->imgValPrompt(&frm_, *client, logUrl, imgUrl));
}

// Submission.

RunSite TSubmitJob::Prepare(int pos) {
    const TSiteItem *row = rows_.at(static_cast<std::size_t>(pos));
    return PrepareSubmit(RunRowOf(row), uid_, pid_);
}

void TSubmitJob::WriteMarker(const RunSite &site) {
    WriteSubmitMarker(pid_, site.wid);
}

void TSubmitJob::WriteOutcome(const RunSite &site, const SiteOutcome &outcome) {
    WriteSubmitResult(pid_, site.wid, outcome);
}

void TSubmitJob::RemoveMarker(const RunSite &site) {
    RemoveSubmitMarker(pid_, site.wid);
}

void TSubmitJob::Started(const RunSite &site) {
    TSiteItem *row = Row(site);
    ShowRow(row);
    // The row is put in the sending state in memory too, and the tip of an earlier run is cleared
    // so that its old reason does not stand beside the new progress.
    if (site.recorded) {
        row->site.flg = kLogSending;
        row->setText(colSubmission, "Sending...");
        row->setToolTip(colSubmission, {});
    }
    frm_.ShowMsg("Submit to " + row->text(colName));
}

void TSubmitJob::Recorded(const RunSite &site, const SiteOutcome &outcome) {
    TSiteItem *row = Row(site);
    if (outcome.result == 3) {
        Ended(3, {});
        return;
    }
    const int flg = SubmitFlg(outcome);
    const std::string reason = SubmitReason(outcome);
    row->site.flg = flg;
    // What the website did with the data: in the notes, with the reason in their tip.
    row->site.cls = outcome.cls;
    row->site.clsField = outcome.clsField;
    row->setText(colNotes, NotesText(row->site.tag, outcome.cls, outcome.clsField));
    count_.AddClass(outcome.cls);
    if (flg == kLogSending) {
        // Its data may have reached the website: it stays in doubt, not sent again.
        row->setText(colSubmission, InDoubtText(DateSeparator()));
        row->setToolTip(colSubmission, ReasonTip(InDoubtTip(reason)));
        row->setToolTip(colNotes,
                        OutcomeTip(outcome.cls, outcome.clsField, {}, InDoubtTip(reason)));
        Ended(2, reason);
        return;
    }
    row->setText(colSubmission, Today(flg == 1 ? ": Succ!" : ": Fail!"));
    row->setToolTip(colSubmission, ReasonTip(reason));
    row->setToolTip(colNotes, OutcomeTip(outcome.cls, outcome.clsField, outcome.item, reason));
    Ended(flg, reason);
}

// A stop and a failed mark both end as a failure. Only the failed mark gets its reason from
// NotSentReason and its name on the list; a stop is recognised by the exact text "Stop!".
void TSubmitJob::NotStarted(const RunSite &site, const std::string &error) {
    TSiteItem *row = Row(site);
    const std::string reason = error == "Stop!" ? error : NotSentReason(error);
    // Nothing was logged, so the next run tries it again.
    if (error != "Stop!")
        notStarted_.push_back(row->text(colName));
    // Takes back the kLogSending that Started may have set, so that the row does not look in
    // doubt.
    row->site.flg = 0;
    row->setText(colSubmission, Today(": Fail!"));
    row->setToolTip(colSubmission, ReasonTip(reason));
    Ended(2, reason);
}

void TSubmitJob::NotRecorded(const RunSite &site, const SiteOutcome &outcome, const std::string &) {
    TSiteItem *row = Row(site);
    // Its mark stays: it shows in doubt and no run sends it again until it is reset. Why it
    // ended is said too (the run log could not be written, the data went out unanswered).
    row->site.flg = kLogSending;
    row->setText(colSubmission, InDoubtText(DateSeparator()));
    const std::string tip = InDoubtTip(outcome.result == 1 ? std::string() : outcome.Reason());
    row->setToolTip(colSubmission, ReasonTip(tip));
    unrecorded_.push_back(row->text(colName));
    Ended(2, tip);
}

// Registration.

RunSite TRegisterJob::Prepare(int pos) {
    TSiteItem *row = rows_.at(static_cast<std::size_t>(pos));
    bool noUrl = false;
    RunSite site = PrepareRegister(RunRowOf(row), uid_, &noUrl);
    // Without a registration URL the row is chosen and both messages are shown right here; the
    // site is still returned to the run.
    if (noUrl) {
        frm_.lvSites->setCurrentItem(row);
        frm_.ShowMsg("Register to " + row->text(colName));
        frm_.ShowMsg("Registry failed: no registration URL.");
    }
    return site;
}

void TRegisterJob::WriteMarker(const RunSite &site) {
    WriteRegisterMarker(uid_, site.wid);
}

void TRegisterJob::WriteOutcome(const RunSite &site, const SiteOutcome &outcome) {
    WriteRegisterResult(uid_, site.wid, Row(site)->site.tag, outcome);
}

void TRegisterJob::RemoveMarker(const RunSite &site) {
    RemoveRegisterMarker(uid_, site.wid);
}

void TRegisterJob::Started(const RunSite &site) {
    TSiteItem *row = Row(site);
    ShowRow(row);
    frm_.ShowMsg("Register to " + row->text(colName));
}

void TRegisterJob::Recorded(const RunSite &site, const SiteOutcome &outcome) {
    TSiteItem *row = Row(site);
    if (outcome.inDoubt) {
        row->site.regInDoubt = true;
        row->setText(colMember, "Registered?");
        row->setToolTip(colMember, ReasonTip(outcome.Reason() + "; " + kRegisterInDoubtTip));
        frm_.ShowMsg("Registry failed!");
        Ended(2, outcome.Reason());
        return;
    }
    if (outcome.result == 1) {
        row->site.tag = SetBit(row->site.tag, 2, true);
        row->setText(colMember, MemberText(row->site.tag));
    }
    row->setToolTip(colMember, ReasonTip(outcome.result == 1 ? std::string() : outcome.Reason()));
    frm_.ShowMsg(outcome.result == 1 ? "Done! Registry completed." : "Registry failed!");
    Ended(outcome.result == 1 ? 1 : 2, outcome.Reason());
}

void TRegisterJob::NotStarted(const RunSite &site, const std::string &error) {
    TSiteItem *row = Row(site);
    // After a stop the tip keeps its earlier text and the website is not listed by name.
    if (error != "Stop!") {
        notStarted_.push_back(row->text(colName));
        row->setToolTip(colMember, ReasonTip(NotSentReason(error)));
    }
    frm_.ShowMsg("Registry failed!");
    Ended(2, error);
}

void TRegisterJob::NotRecorded(const RunSite &site, const SiteOutcome &, const std::string &) {
    TSiteItem *row = Row(site);
    // RunRowOf hands this flag to the next Prepare, so the doubt outlasts this job.
    row->site.regInDoubt = true;
    row->setText(colMember, "Registered?");
    row->setToolTip(colMember, ReasonTip(kRegisterInDoubtTip));
    unrecorded_.push_back(row->text(colName));
    Ended(2, kRegisterInDoubtTip);
}
