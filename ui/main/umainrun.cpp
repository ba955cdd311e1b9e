// The batch runs, the single-website submit and register commands, the resets and "Stop!".
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QProgressBar>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include "app/bytetext.h"
#include "app/msgbox.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "engine/upublic.h"
#include "store/readtxn.h"
#include "ui/main/ubatch.h"
#include "ui/main/umain.h"
#include "ui/main/urepaint.h"
#include "ui/main/ureport.h"
#include "ui/main/usitedb.h"
#include "ui/main/usitetext.h"
#include "ui/main/uthrottle.h"

// While a run is under way every command but "Stop!" is disabled, so the rows it walks and
// the queries the engine holds open cannot change under it. Everything is enabled again when
// the run ends, also when an error ends it. "Stop!" also ends a single-website command, whose
// server may never answer.
class TRunGuard {
  public:
    // The commands go off first and "Stop!" on after them, since it is not one of FCommands. A
    // single-website command passes batch as false: total is then ignored and the progress bar
    // stays hidden.
    TRunGuard(TfrmMain &frm, bool batch, int total) : frm_(frm) {
        frm_.FRunning = true;
        frm_.SetCommandsEnabled(false);
        frm_.miStop->setEnabled(true);
        if (batch) {
            frm_.pbRun->setRange(0, total);
            frm_.pbRun->setValue(0);
            frm_.pbRun->setVisible(true);
        }
    }
    // Runs on every way out of the guarded scope, an early return or an exception included, so
    // callers need no clean-up of their own.
    ~TRunGuard() {
        frm_.miStop->setEnabled(false);
        frm_.pbRun->setVisible(false);
        frm_.SetCommandsEnabled(true);
        frm_.FRunning = false;
        if (frm_.FCloseAfterRun) {
            frm_.FCloseAfterRun = false;
            // The close is queued, not called here: the handler that owns the guard may still use
            // the window after this destructor, as miSubmitClick does with ShowCounts. The flag is
            // cleared first, so the request is used up once.
            QTimer::singleShot(0, &frm_, &QWidget::close);
        }
    }
    TRunGuard(const TRunGuard &) = delete;
    TRunGuard &operator=(const TRunGuard &) = delete;

  private:
    TfrmMain &frm_;
};

namespace {
// True means that the user was told and the caller must return. A templet node has pid 0 and
// therefore counts as no product.
bool NoProduct(TfrmMain *frm, long long pid) {
    if (pid != 0)
        return false;
    MsgBox(frm, "Please select a product first!", "Note", QMessageBox::Information);
    return true;
}

bool Confirmed(TfrmMain *frm, const QString &question) {
    return MsgBox(frm, question, "Confirm", QMessageBox::Question,
                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
}  // namespace

void TfrmMain::SetCommandsEnabled(bool on) {
    for (QAction *a : FCommands)
        a->setEnabled(on);
    // The tree is no action, so FCommands does not cover it. Jobs take pid and uid from FCurrent
    // when they are built and handlers read FCurrent again after the run, so the chosen node must
    // stay put meanwhile.
    tvNavi->setEnabled(on);
}

int TfrmMain::SubmitSite(TSiteItem *row) {
    FLastReason.clear();
    TWSite &site = row->site;
    if (GetBit(site.tag, 3) || GetBit(site.tag, 4) || site.flg != 0)
        return 2;
    lvSites->setCurrentItem(row);
    lvSites->scrollToItem(row, QAbstractItemView::EnsureVisible);
    ShowMsg("Submit to " + row->text(colName));
    // The login and the submission read their rows in one transaction; it ends before the
    // log row is written, so that row is committed (and synced) by itself.
    ReadTransaction snapshot(dm->conn);
    TRunOutcome outcome;  // shared, so a failed submission names a login's missing fields
    int r = RunSiteUrls(this, FCurrent.uid, site.wid, UserLogin, &outcome);
    if (r == 1)
        r = RunSiteUrls(this, FCurrent.pid, site.wid, FormSubmit, &outcome);
    snapshot.End();
    if (r == 1 || r == 2) {
        // "Stop!" makes the request under way fail, or cancels the image dialog: the user's
        // stop is the reason, not the error it caused.
        const std::string reason = r == 1 ? std::string() : FStop ? "Stop!" : outcome.reason;
        WriteSubmitLog(FCurrent.pid, site.wid, r, outcome.address, reason);
        row->setText(colSubmission, ShortDateText(QDate::currentDate(), DateSeparator()) +
                                        (r == 1 ? ": Succ!" : ": Fail!"));
        row->setToolTip(colSubmission, ReasonTip(reason));
        site.flg = r;
        FLastReason = reason;
    }
    return r;
}

int TfrmMain::RegisterSite(TSiteItem *row) {
    int result = 2;
    TWSite &site = row->site;
    if (GetBit(site.tag, 1) && !GetBit(site.tag, 2)) {
        lvSites->setCurrentItem(row);
        lvSites->scrollToItem(row, QAbstractItemView::EnsureVisible);
        ShowMsg("Register to " + row->text(colName));
        // Without a registration URL nothing is sent, so the website is not registered.
        if (!HasSiteUrls(site.wid, RegUser)) {
            ShowMsg("Registry failed: no registration URL.");
            return 2;
        }
        result = RunSiteUrls(this, FCurrent.uid, site.wid, RegUser);
        if (result == 1) {
            const long long tag = SetBit(site.tag, 2, true);
            StoreSiteTag(site.wid, tag);
            site.tag = tag;
            row->setText(colMember, MemberText(tag));
        }
        ShowMsg(result == 1 ? "Done! Registry completed." : "Registry failed!");
    }
    return result;
}

void TfrmMain::BatchRun(const std::function<int(TSiteItem *)> &perSite, bool submission) {
    const int n = lvSites->topLevelItemCount();
    TRunGuard guard(*this, true, n);
    FStop = false;
    TBatchCount count;
    {
        // Rows, message panel and progress bar change at every website; the window takes
        // events (such as "Stop!") between websites and repaints them at a limited rate.
        // Requests run events as they wait, as always.
        TEventThrottle events(kRepaintInterval, [] { QCoreApplication::processEvents(); });
        const QScopedValueRollback<TEventThrottle *> throttled(FEvents, &events);
        const TRepaintGate repaint({lvSites, statusBar()}, kRepaintInterval);
        count = RunBatch(
            n, [&](int pos) { return perSite(SiteRow(pos)); },
            [&](int pos) {
                pbRun->setValue(pos + 1);
                events.Tick();
            },
            [&] { return FStop; });
    }
    ShowMsg(submission ? SubmitSummary(count) : RegisterSummary(count));
}

void TfrmMain::miSubmitClick() {
    if (NoProduct(this, FCurrent.pid))
        return;
    BatchRun([this](TSiteItem *row) { return SubmitSite(row); }, true);
}

void TfrmMain::miRegisterClick() {
    BatchRun([this](TSiteItem *row) { return RegisterSite(row); }, false);
}

void TfrmMain::pmiSubmitClick() {
    TSiteItem *row = SelectedSite();
    if (FCurrent.pid == 0 || !row)
        return;
    TRunGuard guard(*this, false, 0);
    FStop = false;
    const bool submitted = row->site.flg == 1;
    const int r = SubmitSite(row);
    if (submitted) {
        ShowMsg("Submission skipped: already submitted.");
        return;
    }
    if (r == 2 && !FLastReason.empty()) {
        ShowMsg("Submission failed! " + DecodeText(FLastReason));
        return;
    }
    ShowMsg(r == 1   ? "OK! Submission completed!"
            : r == 2 ? "Submission failed!"
                     : "Submission is ignored!");
}

void TfrmMain::pmiRegisterClick() {
    TSiteItem *row = SelectedSite();
    if (!row)
        return;
    TRunGuard guard(*this, false, 0);
    RegisterSite(row);
}

// The stored log goes first and the row follows, so an exception from the database leaves the row
// showing its old state. Callers refresh the counts themselves, which lets the reset of all
// websites count once at the end.
void TfrmMain::ResetSubmitFlg(TSiteItem *row) {
    DeleteSubmitLog(FCurrent.pid, row->site.wid);
    row->setText(colSubmission, {});
    row->setToolTip(colSubmission, {});
    row->site.flg = 0;
}

void TfrmMain::miResetSubmitFlgClick() {
    if (NoProduct(this, FCurrent.pid))
        return;
    if (!Confirmed(this, "Are you sure to reset submission\nstate of all websites?"))
        return;
    for (int i = 0; i < lvSites->topLevelItemCount(); ++i)
        ResetSubmitFlg(SiteRow(i));
}

void TfrmMain::pmiResetClick() {
    TSiteItem *row = SelectedSite();
    if (FCurrent.pid > 0 && row)
        ResetSubmitFlg(row);
}

void TfrmMain::ResetRegState(TSiteItem *row) {
    TWSite &site = row->site;
    if (!GetBit(site.tag, 2))
        return;
    const long long tag = ResetRegTag(site.tag);
    StoreSiteTag(site.wid, tag);
    site.tag = tag;
    row->setText(colMember, MemberText(tag));
    row->setText(colNotes, NotesText(tag));
}

void TfrmMain::miResetRegStateClick() {
    if (NoProduct(this, FCurrent.pid))
        return;
    if (!Confirmed(this, "Are you sure to reset registry\nstate of all websites?"))
        return;
    for (int i = 0; i < lvSites->topLevelItemCount(); ++i)
        ResetRegState(SiteRow(i));
}

void TfrmMain::pmiResetRegStateClick() {
    if (TSiteItem *row = SelectedSite())
        ResetRegState(row);
}

void TfrmMain::miExportReportClick() {
    if (NoProduct(this, FCurrent.pid))
        return;
    const QString path = askReportFile();
    if (path.isEmpty())
        return;
    const std::string csv = RunReportCsv(FCurrent.pid);
    // Written aside and moved in place, so a failed save never leaves half a report.
    QSaveFile file(path);
    // The tests run in order and stop at the first failure. A short write counts as one, hence the
    // comparison of sizes. Without a successful commit, QSaveFile drops its temporary file and an
    // existing report stays as it was.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(csv.data(), static_cast<qint64>(csv.size())) !=
            static_cast<qint64>(csv.size()) ||
        !file.commit()) {
        MsgBox(this, "The run report could not be saved.", "Error", QMessageBox::Warning,
               QMessageBox::Ok, file.errorString());
        return;
    }
    ShowMsg("Run report saved to " + QDir::toNativeSeparators(path));
}

void TfrmMain::miStopClick() {
    StopRun();
}

void TfrmMain::StopRun() {
    FStop = true;
    dm->http.Disconnect();
    // A dialog of the run (the image validation) closes as cancelled, so the website under
    // way ends at once instead of waiting for the user.
    for (QDialog *dlg : findChildren<QDialog *>()) {
        if (dlg->isVisible())
            dlg->reject();
    }
}
