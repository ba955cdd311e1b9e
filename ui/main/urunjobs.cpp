#include "ui/main/urunjobs.h"

#include <QDate>
#include <QProgressBar>

#include "app/bytetext.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "engine/runlog.h"
#include "engine/siteplan.h"
#include "store/readtxn.h"
#include "ui/main/umain.h"
#include "ui/main/usitetext.h"

namespace {

QString Today(const char *result) {
    return ShortDateText(QDate::currentDate(), DateSeparator()) + result;
}

}  // namespace

QString InDoubtText(const QString &sep) {
    return ShortDateText(QDate::currentDate(), sep) + ": Sent?";
}

void TWindowJob::Ended(int result, const std::string &reason) {
    count_.Add(result);
    lastResult_ = result;
    lastReason_ = reason;
    Done();
}

void TWindowJob::Done() {
    ++handled_;
    frm_.pbRun->setValue(handled_);
}

void TWindowJob::Skipped(const RunSite &) {
    Ended(2, {});
}

void TWindowJob::Progress(const RunSite &site, int step, int steps) {
    const QString text = QString("Sending %1 of %2...").arg(step).arg(steps);
    if (site.recorded && ShowsProgressInRow())
        Row(site)->setText(colSubmission, text);
    frm_.ShowMsg(Row(site)->text(colName) + ": " + text);
}

void TWindowJob::AskImage(const RunSite &site, const std::string &logUrl,
                          const std::string &imgUrl,
                          std::function<void(std::optional<std::string>)> answer) {
    if (!dm->imgValPrompt) {
        answer(std::nullopt);
        return;
    }
    TSiteItem *row = Row(site);
    frm_.lvSites->setCurrentItem(row);
    frm_.lvSites->scrollToItem(row, QAbstractItemView::EnsureVisible);
    const std::unique_ptr<HttpClient> client = dm->http.ForSession(SiteSession(site.wid));
    answer(dm->imgValPrompt(&frm_, *client, logUrl, imgUrl));
}

// Submission.

RunSite TSubmitJob::Prepare(int pos) {
    TSiteItem *row = rows_.at(static_cast<std::size_t>(pos));
    const TWSite &s = row->site;
    RunSite site;
    site.wid = s.wid;
    site.name = row->text(colName).toStdString();
    // Marked by hand or unavailable, or already logged (also in doubt): nothing is sent.
    if (GetBit(s.tag, 3) || GetBit(s.tag, 4) || s.flg != 0)
        return site;
    // The login and the submission read one snapshot of the file.
    ReadTransaction snapshot(dm->conn);
    SitePlan plan = ReadSubmitPlan(s.wid, uid_, pid_);
    snapshot.End();
    // Without a submit URL there is nothing to log (its login URLs are still sent).
    site.recorded = !plan.main.empty();
    site.plan = std::move(plan);
    return site;
}

void TSubmitJob::WriteMarker(const RunSite &site) {
    WriteSubmitMarker(pid_, site.wid);
}

void TSubmitJob::WriteOutcome(const RunSite &site, const SiteOutcome &outcome) {
    // "Stop!" makes the request under way fail: the user's stop is the reason.
    WriteSubmitOutcome(pid_, site.wid, outcome.result == 1 ? 1 : 2, outcome.address,
                       outcome.result == 1 ? std::string() : outcome.Reason());
}

void TSubmitJob::Started(const RunSite &site) {
    TSiteItem *row = Row(site);
    frm_.lvSites->setCurrentItem(row);
    frm_.lvSites->scrollToItem(row, QAbstractItemView::EnsureVisible);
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
    const int flg = outcome.result == 1 ? 1 : 2;
    const std::string reason = flg == 1 ? std::string() : outcome.Reason();
    row->setText(colSubmission, Today(flg == 1 ? ": Succ!" : ": Fail!"));
    row->setToolTip(colSubmission, ReasonTip(reason));
    row->site.flg = flg;
    Ended(flg, reason);
}

void TSubmitJob::NotStarted(const RunSite &site, const std::string &error) {
    TSiteItem *row = Row(site);
    const std::string reason = error == "Stop!"
                                   ? error
                                   : "Nothing was sent: the run could not be recorded (" +
                                         error + ")";
    // Nothing was logged, so the next run tries it again.
    if (error != "Stop!")
        notStarted_.push_back(row->text(colName));
    row->site.flg = 0;
    row->setText(colSubmission, Today(": Fail!"));
    row->setToolTip(colSubmission, ReasonTip(reason));
    Ended(2, reason);
}

void TSubmitJob::NotRecorded(const RunSite &site, const SiteOutcome &, const std::string &) {
    TSiteItem *row = Row(site);
    // Its mark stays: it shows in doubt and no run sends it again until it is reset.
    row->site.flg = kLogSending;
    row->setText(colSubmission, InDoubtText(DateSeparator()));
    row->setToolTip(colSubmission, ReasonTip(kInDoubtTip));
    unrecorded_.push_back(row->text(colName));
    Ended(2, kInDoubtTip);
}

// Registration.

RunSite TRegisterJob::Prepare(int pos) {
    TSiteItem *row = rows_.at(static_cast<std::size_t>(pos));
    const TWSite &s = row->site;
    RunSite site;
    site.wid = s.wid;
    site.name = row->text(colName).toStdString();
    if (!GetBit(s.tag, 1) || GetBit(s.tag, 2) || s.regInDoubt)
        return site;
    ReadTransaction snapshot(dm->conn);
    SitePlan plan = ReadRegisterPlan(s.wid, uid_);
    snapshot.End();
    if (plan.main.empty()) {
        // Without a registration URL nothing is sent, so the website is not registered.
        frm_.lvSites->setCurrentItem(row);
        frm_.ShowMsg("Register to " + row->text(colName));
        frm_.ShowMsg("Registry failed: no registration URL.");
        return site;
    }
    site.plan = std::move(plan);
    return site;
}

void TRegisterJob::WriteMarker(const RunSite &site) {
    WriteRegisterMarker(uid_, site.wid);
}

void TRegisterJob::WriteOutcome(const RunSite &site, const SiteOutcome &outcome) {
    const TSiteItem *row = Row(site);
    WriteRegisterOutcome(uid_, site.wid, outcome.result == 1, SetBit(row->site.tag, 2, true));
}

void TRegisterJob::Started(const RunSite &site) {
    TSiteItem *row = Row(site);
    frm_.lvSites->setCurrentItem(row);
    frm_.lvSites->scrollToItem(row, QAbstractItemView::EnsureVisible);
    frm_.ShowMsg("Register to " + row->text(colName));
}

void TRegisterJob::Recorded(const RunSite &site, const SiteOutcome &outcome) {
    TSiteItem *row = Row(site);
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
    if (error != "Stop!")
        notStarted_.push_back(row->text(colName));
    if (error != "Stop!")
        row->setToolTip(colMember,
                        ReasonTip("Nothing was sent: the run could not be recorded (" + error + ")"));
    frm_.ShowMsg("Registry failed!");
    Ended(2, error);
}

void TRegisterJob::NotRecorded(const RunSite &site, const SiteOutcome &, const std::string &) {
    TSiteItem *row = Row(site);
    row->site.regInDoubt = true;
    row->setText(colMember, "Registered?");
    row->setToolTip(colMember, ReasonTip(kRegisterInDoubtTip));
    unrecorded_.push_back(row->text(colName));
    Ended(2, kRegisterInDoubtTip);
}
