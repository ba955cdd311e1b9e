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
#include "app/eventthrottle.h"
#include "app/msgbox.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "browser/browserenv.h"
#include "browser/browserrun.h"
#include "engine/batchcount.h"
#include "engine/parallelrun.h"
#include "engine/proxypassword.h"
#include "records/runlog.h"
#include "records/runreport.h"
#include "records/sitedb.h"
#include "records/sitetext.h"
#include "ui/main/repaintgate.h"
#include "ui/main/runoptionsdialog.h"
#include "ui/main/umain.h"
#include "ui/main/windowrunview.h"

// While a run is under way every command but "Stop!" is disabled, so the rows it walks and
// the queries the engine holds open cannot change under it. Everything is enabled again when
// the run ends, also when an error ends it. "Stop!" also ends a single-website command, whose
// server may never answer.
namespace {
class RunGuard {
  public:
    RunGuard(TfrmMain &frm, bool batch, int total) : frm_(frm) { frm_.BeginRun(batch, total); }
    ~RunGuard() { frm_.EndRun(); }
    RunGuard(const RunGuard &) = delete;
    RunGuard &operator=(const RunGuard &) = delete;

  private:
    TfrmMain &frm_;
};
}  // namespace

namespace {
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

void TfrmMain::BeginRun(bool batch, int total) {
    FRunning = true;
    SetCommandsEnabled(false);
    miStop->setEnabled(true);
    if (batch) {
        pbRun->setRange(0, total);
        pbRun->setValue(0);
        pbRun->setVisible(true);
    }
}

void TfrmMain::EndRun() {
    miStop->setEnabled(false);
    pbRun->setVisible(false);
    SetCommandsEnabled(true);
    FRunning = false;
    if (FCloseAfterRun) {
        FCloseAfterRun = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TfrmMain::SetCommandsEnabled(bool on) {
    for (QAction *a : FCommands)
        a->setEnabled(on);
    tvNavi->setEnabled(on);
}

bool TfrmMain::RunSites(SiteRunJob &job, int atATime) {
    // Options that can not be used are said, never passed over: a run without the proxy
    // the user set would go out by another way.
    const std::string problem = FOptions.Problem();
    if (!problem.empty()) {
        MsgBoxWithCause(this, "The run was not started.",
                        DecodeText(problem + ". Correct it in Action > Run Options."), "Error",
                        QMessageBox::Warning);
        return false;
    }
    RunOptions options = FOptions;
    options.atATime = atATime;
    ParallelRun run(dm->net, job, options.Limits());
    run.SetBrowser(BrowserStarterFor(dm->net.Settings().limits));
    {
        const QScopedValueRollback<ParallelRun *> current(FRun, &run);
        // Rows and the status bar change at every website: painted at a limited rate.
        const RepaintGate repaint({lvSites, statusBar()}, kRepaintInterval);
        if (FStop)
            run.Stop();
        run.Run();
    }
    if (run.RecordError().empty())
        return true;
    QString text = "The run stopped: the database could not be written.";
    if (!job.Unrecorded().empty()) {
        text +=
            "\nThese websites were sent, but their outcome could not be recorded; they "
            "show as in doubt (\"Sent?\"). Check them before you reset their flags:";
        for (const std::string &name : job.Unrecorded())
            text += "\n    " + DecodeText(name);
    }
    if (!job.NotSent().empty()) {
        text += "\nNothing was sent to:";
        for (const std::string &name : job.NotSent())
            text += "\n    " + DecodeText(name);
    }
    MsgBox(this, text, "Error", QMessageBox::Warning, QMessageBox::Ok,
           DecodeText(run.RecordError()));
    return false;
}

void TfrmMain::SetRunOptions(const RunOptions &options) {
    FOptions = options;
    ApplyRunOptions();
}

void TfrmMain::miRunOptionsClick() {
    TfrmRunOptions dlg(FOptions, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    FOptions = dlg.Options();
    FOptions.Save();
    const std::string kept = SaveProxyPassword(FOptions);
    if (!kept.empty() && !FOptions.proxyPassword.empty()) {
        QString why = DecodeText(kept);
        why[0] = why[0].toUpper();
        MsgBoxWithCause(this,
                        "The proxy password could not be kept in the desktop's secret store. It "
                        "is used until the program ends.",
                        why +
                            ". quillmate-run takes it from a file named by "
                            "--proxy-password-file, or from the variable "
                            "QUILLMATE_PROXY_PASSWORD.",
                        "Note", QMessageBox::Information);
    }
    ApplyRunOptions();
}

int TfrmMain::SubmitSite(SiteItem *row) {
    FLastReason.clear();
    WindowRunView view(*this, RunKind::Submit, {row});
    SiteRunJob job(RunKind::Submit, view.Rows(), FCurrent.pid, FCurrent.uid, view, true);
    RunSites(job, 1);
    FLastReason = job.Last().reason;
    return job.Last().count;
}

int TfrmMain::RegisterSite(SiteItem *row) {
    WindowRunView view(*this, RunKind::Register, {row});
    SiteRunJob job(RunKind::Register, view.Rows(), 0, FCurrent.uid, view, true);
    RunSites(job, 1);
    return job.Last().count;
}

std::vector<SiteItem *> TfrmMain::AllRows() const {
    std::vector<SiteItem *> rows;
    for (int i = 0; i < lvSites->topLevelItemCount(); ++i)
        rows.push_back(SiteRow(i));
    return rows;
}

void TfrmMain::miSubmitClick() {
    if (NoProduct(this, FCurrent.pid))
        return;
    WindowRunView view(*this, RunKind::Submit, AllRows());
    SiteRunJob job(RunKind::Submit, view.Rows(), FCurrent.pid, FCurrent.uid, view, true);
    bool recorded = false;
    {
        RunGuard guard(*this, true, job.Count());
        FStop = false;
        recorded = RunSites(job, FOptions.atATime);
    }
    ShowCounts();
    if (recorded)
        ShowMsg(SubmitSummary(job.Counted()));
}

void TfrmMain::miRegisterClick() {
    WindowRunView view(*this, RunKind::Register, AllRows());
    SiteRunJob job(RunKind::Register, view.Rows(), 0, FCurrent.uid, view, true);
    bool recorded = false;
    {
        RunGuard guard(*this, true, job.Count());
        FStop = false;
        recorded = RunSites(job, FOptions.atATime);
    }
    if (recorded)
        ShowMsg(RegisterSummary(job.Counted()));
}

void TfrmMain::pmiSubmitClick() {
    SiteItem *row = SelectedSite();
    if (FCurrent.pid == 0 || !row)
        return;
    // A website in doubt may hold the data already: sent again only when the user says so.
    const bool inDoubt = row->site.flg == kLogSending;
    if (inDoubt) {
        if (!Confirmed(this, "This website may have received the data already. Send again?")) {
            ShowMsg("Submission skipped: the website may have received the data already.");
            return;
        }
        ResetSubmitFlg(row);
    }
    RunGuard guard(*this, false, 0);
    FStop = false;
    const bool submitted = row->site.flg == 1;
    const int r = SubmitSite(row);
    ShowCounts();
    if (submitted) {
        ShowMsg("Submission skipped: already submitted.");
        return;
    }
    if (row->site.flg == kLogSending) {
        ShowMsg("Submission in doubt (Sent?): " + DecodeText(FLastReason));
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
    SiteItem *row = SelectedSite();
    if (!row)
        return;
    RunGuard guard(*this, false, 0);
    FStop = false;
    RegisterSite(row);
}

void TfrmMain::ResetSubmitFlg(SiteItem *row) {
    DeleteSubmitLog(FCurrent.pid, row->site.wid);
    row->setText(colSubmission, {});
    row->setToolTip(colSubmission, {});
    row->site.flg = 0;
    row->site.cls = OutcomeClass::None;
    row->site.clsField.clear();
    row->setText(colNotes, NotesText(row->site.tag));
    row->setToolTip(colNotes, {});
}

void TfrmMain::miResetSubmitFlgClick() {
    if (NoProduct(this, FCurrent.pid))
        return;
    if (!Confirmed(this, "Are you sure to reset submission\nstate of all websites?"))
        return;
    for (int i = 0; i < lvSites->topLevelItemCount(); ++i)
        ResetSubmitFlg(SiteRow(i));
    ShowCounts();
}

void TfrmMain::pmiResetClick() {
    SiteItem *row = SelectedSite();
    if (FCurrent.pid > 0 && row) {
        ResetSubmitFlg(row);
        ShowCounts();
    }
}

void TfrmMain::ResetRegState(SiteItem *row) {
    TWSite &site = row->site;
    if (site.regInDoubt) {
        // A registration left in doubt is forgotten: the next registration run sends it.
        ClearRegisterMarkers(site.wid);
        site.regInDoubt = false;
        row->setText(colMember, MemberText(site.tag));
        row->setToolTip(colMember, {});
    }
    if (!GetBit(site.tag, 2))
        return;
    const long long tag = ResetRegTag(site.tag);
    StoreSiteTag(site.wid, tag);
    site.tag = tag;
    row->setText(colMember, MemberText(tag));
    row->setText(colNotes, NotesText(tag, site.cls, site.clsField));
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
    if (SiteItem *row = SelectedSite())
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
    StopTheRun();
}
