// The main window's commands that look back at what websites answered and whether their
// forms changed: "Show Answer" and "Check Websites...".
#include "app/bytetext.h"
#include "app/msgbox.h"
#include "app/udm.h"
#include "check/checkplan.h"
#include "engine/answertext.h"
#include "records/answerrecords.h"
#include "records/hostrecords.h"
#include "ui/main/answerdialog.h"
#include "ui/main/checkdialog.h"
#include "ui/main/umain.h"

void TfrmMain::pmiShowAnswerClick() {
    SiteItem *row = SelectedSite();
    if (!row)
        return;
    if (FCurrent.pid == 0) {
        MsgBox(this, "Please select a product first!", "Note", QMessageBox::Information);
        return;
    }
    const std::optional<StoredAnswer> answer = LoadAnswer(FCurrent.pid, row->site.wid);
    if (!answer) {
        MsgBox(this, kNoAnswerText, "Note", QMessageBox::Information);
        return;
    }
    AnswerDialog dlg(row->text(colName), *answer, this);
    dlg.openUrl = openUrl;
    dlg.exec();
}

void TfrmMain::miCheckSitesClick() {
    if (FCurrent.tid == 0 || lvSites->topLevelItemCount() == 0) {
        MsgBox(this, "The list has no websites to check: choose a templet or product first.",
               "Note", QMessageBox::Information);
        return;
    }
    const std::string problem = FOptions.Problem();
    if (!problem.empty()) {
        MsgBoxWithCause(this, "The check was not started.",
                        DecodeText(problem + ". Correct it in Action > Run Options."), "Error",
                        QMessageBox::Warning);
        return;
    }
    const RunLimits limits = FOptions.Limits();
    CheckLimits check;
    check.atATime = limits.atATime;
    check.perHost = limits.perHost;
    check.hostGap = limits.hostGap;
    check.browserPages = limits.browserPages;
    // What hosts asked for in earlier runs holds for the check too.
    ApplyStoredHostWaits(dm->net);
    CheckDialog dlg(ReadCheckSites(FCurrent.tid), check, this);
    dlg.exec();
}
