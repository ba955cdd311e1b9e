#include "ui/main/windowrunview.h"

#include <QDate>
#include <QProgressBar>

#include "app/bytetext.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "records/runlog.h"
#include "records/sitetext.h"
#include "ui/main/umain.h"

namespace {

QString Today(const char *result) {
    return ShortDateText(QDate::currentDate(), DateSeparator()) + result;
}

}  // namespace

QString InDoubtText(const QString &sep) {
    return ShortDateText(QDate::currentDate(), sep) + ": Sent?";
}

std::vector<RunRow> WindowRunView::Rows() const {
    std::vector<RunRow> rows;
    rows.reserve(rows_.size());
    for (const SiteItem *row : rows_) {
        const TWSite &s = row->site;
        rows.push_back({s.wid, row->text(colName).toStdString(), s.tag, s.flg, s.regInDoubt});
    }
    return rows;
}

WindowRunView::WindowRunView(TfrmMain &frm, RunKind kind, std::vector<SiteItem *> rows)
    : frm_(frm),
      kind_(kind),
      rows_(std::move(rows)),
      counts_(kRepaintInterval, [this] { frm_.ShowCounts(); }) {}

void WindowRunView::ShowRow(SiteItem *row) {
    if (prompting_)
        return;
    frm_.lvSites->setCurrentItem(row);
    frm_.lvSites->scrollToItem(row, QAbstractItemView::EnsureVisible);
}

void WindowRunView::Started(const RunSite &site) {
    SiteItem *row = Row(site);
    ShowRow(row);
    if (kind_ == RunKind::Register) {
        frm_.ShowMsg("Register to " + row->text(colName));
        return;
    }
    if (site.recorded) {
        row->site.flg = kLogSending;
        row->setText(colSubmission, "Sending...");
        row->setToolTip(colSubmission, {});
    }
    frm_.ShowMsg("Submit to " + row->text(colName));
}

void WindowRunView::Progress(const RunSite &site, int step, int steps) {
    const QString text = QString("Sending %1 of %2...").arg(step).arg(steps);
    if (site.recorded && kind_ == RunKind::Submit)
        Row(site)->setText(colSubmission, text);
    frm_.ShowMsg(Row(site)->text(colName) + ": " + text);
}

void WindowRunView::Waiting(const RunSite &site, const std::string &why) {
    SiteItem *row = Row(site);
    if (site.recorded && kind_ == RunKind::Submit) {
        row->setText(colSubmission, kHostLimitText);
        row->setToolTip(colSubmission, ReasonTip(why + "; it goes on later in the run"));
    }
    frm_.ShowMsg(row->text(colName) + ": " + kHostLimitText);
}

void WindowRunView::AskImage(const RunSite &site, const std::string &logUrl,
                             const std::string &imgUrl,
                             std::function<void(std::optional<std::string>)> answer) {
    if (!dm->imgValPrompt) {
        answer(std::nullopt);
        return;
    }
    SiteItem *row = Row(site);
    ShowRow(row);
    prompting_ = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{prompting_};
    const std::unique_ptr<HttpClient> client = dm->http.ForSession(SiteSession(site.wid));
    answer(dm->imgValPrompt(&frm_, *client, logUrl, imgUrl));
}

void WindowRunView::Ended(const RunSite &site, const RowEnd &end) {
    SiteItem *row = Row(site);
    if (kind_ == RunKind::Submit) {
        SubmitEnded(row, end, site.recorded);
        // The counts follow the outcomes, not only the run's end.
        counts_.Tick();
    } else {
        RegisterEnded(row, end);
    }
    frm_.pbRun->setValue(++handled_);
}

void WindowRunView::SubmitEnded(SiteItem *row, const RowEnd &end, bool recorded) {
    using Kind = RowEnd::Kind;
    switch (end.kind) {
        case Kind::Skipped:
        case Kind::LeftOut:
        case Kind::Ignored:
            return;
        case Kind::HostSkipped:
            if (!recorded)
                return;
            row->setText(colSubmission, QString("Skipped: ") + kHostSkippedText);
            row->setToolTip(colSubmission,
                            ReasonTip(end.reason + "; nothing was sent, the next run sends it"));
            return;
        case Kind::NotSent:
            // Nothing was logged, so the next run tries it again.
            row->site.flg = 0;
            row->setText(colSubmission, Today(": Fail!"));
            row->setToolTip(colSubmission, ReasonTip(end.reason));
            return;
        case Kind::NotRecorded:
            row->site.flg = kLogSending;
            row->setText(colSubmission, InDoubtText(DateSeparator()));
            row->setToolTip(colSubmission, ReasonTip(end.reason));
            return;
        case Kind::Succeeded:
        case Kind::Failed:
        case Kind::InDoubt:
            break;
    }
    // What the website did with the data: in the notes, with the reason in their tip.
    row->site.cls = end.cls;
    row->site.clsField = end.clsField;
    row->setText(colNotes, NotesText(row->site.tag, end.cls, end.clsField));
    if (end.kind == Kind::InDoubt) {
        row->site.flg = kLogSending;
        row->setText(colSubmission, InDoubtText(DateSeparator()));
        row->setToolTip(colSubmission, ReasonTip(InDoubtTip(end.reason)));
        row->setToolTip(colNotes, OutcomeTip(end.cls, end.clsField, {}, InDoubtTip(end.reason)));
        return;
    }
    const bool ok = end.kind == Kind::Succeeded;
    row->site.flg = ok ? 1 : 2;
    row->setText(colSubmission, Today(ok ? ": Succ!" : ": Fail!"));
    row->setToolTip(colSubmission, ReasonTip(end.reason));
    row->setToolTip(colNotes, OutcomeTip(end.cls, end.clsField, end.item, end.reason));
}

void WindowRunView::RegisterEnded(SiteItem *row, const RowEnd &end) {
    using Kind = RowEnd::Kind;
    switch (end.kind) {
        case Kind::Skipped:
        case Kind::LeftOut:
        case Kind::Ignored:
            if (end.reason == kNoRegistrationUrl) {
                frm_.lvSites->setCurrentItem(row);
                frm_.ShowMsg("Register to " + row->text(colName));
                frm_.ShowMsg("Registry failed: no registration URL.");
            }
            return;
        case Kind::HostSkipped:
            return;
        case Kind::Succeeded:
            row->site.tag = end.tag;
            row->setText(colMember, MemberText(row->site.tag));
            row->setToolTip(colMember, {});
            frm_.ShowMsg("Done! Registry completed.");
            return;
        case Kind::Failed:
            row->setToolTip(colMember, ReasonTip(end.reason));
            frm_.ShowMsg("Registry failed!");
            return;
        case Kind::InDoubt:
        case Kind::NotRecorded:
            row->site.regInDoubt = true;
            row->setText(colMember, "Registered?");
            row->setToolTip(colMember, ReasonTip(end.reason));
            if (end.kind == Kind::InDoubt)
                frm_.ShowMsg("Registry failed!");
            return;
        case Kind::NotSent:
            if (end.reason != "Stop!")
                row->setToolTip(colMember, ReasonTip(end.reason));
            frm_.ShowMsg("Registry failed!");
            return;
    }
}
