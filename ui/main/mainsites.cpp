// The main window's commands on whole websites: export to and import from a websites file,
// duplicating a website, and adding websites from a list.
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <set>
#include <string>
#include <vector>

#include "app/bytetext.h"
#include "app/msgbox.h"
#include "app/udm.h"
#include "files/inputfile.h"
#include "records/siterecord.h"
#include "records/sitesfile.h"
#include "ui/common/filechooser.h"
#include "ui/common/utextinput.h"
#include "ui/main/addlistdialog.h"
#include "ui/main/umain.h"

namespace {

bool NoTemplet(TfrmMain *frm, long long tid) {
    if (tid != 0)
        return false;
    MsgBox(frm, "Please select a templet first!", "Note", QMessageBox::Information);
    return true;
}

// The whole file, or the reason it cannot be read.
bool ReadSitesFile(const QString &path, QByteArray *bytes, QString *error) {
    std::string why;
    const std::optional<std::string> data =
        ReadInputFile(path.toStdString(), kSitesFileMaxBytes, &why);
    if (!data) {
        *error = UnreadableFileText(path, why);
        return false;
    }
    *bytes = QByteArray::fromStdString(*data);
    return true;
}

QString Websites(std::size_t n) {
    return n == 1 ? QString("1 website") : QString("%1 websites").arg(n);
}

// The names of the websites a templet holds.
std::set<std::string> StoredSiteNames(long long tid) {
    std::set<std::string> names;
    Query &q = dm->qryM;
    for (q.Open("select nam from wsit where tid=?", {tid}); !q.Eof(); q.Next())
        names.insert(q.Str(0));
    q.Close();
    return names;
}

// A file imported twice would hold every website twice, and a run would send to each of
// them twice: websites whose name the templet already has are skipped unless the user says
// to add them again (Yes, the default answer, skips them). False when the user cancelled
// the import.
bool AskAboutStoredSites(QWidget *parent, long long tid, std::vector<SiteRecord> &sites) {
    const std::set<std::string> stored = StoredSiteNames(tid);
    QStringList names;
    for (const SiteRecord &site : sites)
        if (stored.count(site.nam))
            names << DecodeText(site.nam);
    if (names.isEmpty())
        return true;
    const QString count = names.size() == 1
                              ? QString("1 website of the file is")
                              : QString("%1 websites of the file are").arg(names.size());
    const auto answer =
        MsgBox(parent,
               count + " already in this templet: " + names.mid(0, 10).join(", ") +
                   (names.size() > 10 ? ", ..." : "") +
                   ".\nSkip them? Yes adds only the others, No adds them again as copies.",
               "Confirm", QMessageBox::Question,
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, names.join("\n"));
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes)
        std::erase_if(sites, [&stored](const SiteRecord &s) { return stored.count(s.nam) > 0; });
    return true;
}

}  // namespace

void TfrmMain::miExportSitesClick() {
    if (NoTemplet(this, FCurrent.tid))
        return;
    const QString path = askSitesFile(true);
    if (path.isEmpty())
        return;
    const TempletNames names = LoadTempletNames(FCurrent.tid);
    const std::vector<SiteRecord> sites = LoadTempletSites(FCurrent.tid);
    const QByteArray json = SitesToJson(sites, names.templet, names.userTemplet);
    // Written aside and moved in place, so a failed save never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
        MsgBox(this, "The websites could not be saved.", "Error", QMessageBox::Warning,
               QMessageBox::Ok, file.errorString());
        return;
    }
    ShowMsg(
        QString("%1 websites saved to %2").arg(sites.size()).arg(QDir::toNativeSeparators(path)));
}

void TfrmMain::miImportSitesClick() {
    if (NoTemplet(this, FCurrent.tid))
        return;
    const QString path = askSitesFile(false);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QString error;
    SitesFile parsed;
    if (!ReadSitesFile(path, &bytes, &error) || !ParseSitesJson(bytes, &parsed, &error)) {
        MsgBoxWithCause(this, "The websites file could not be read; nothing was changed.", error,
                        "Error", QMessageBox::Warning, QMessageBox::Ok, error);
        return;
    }
    if (!AskAboutStoredSites(this, FCurrent.tid, parsed.sites))
        return;
    const ImportResult result = ImportSites(FCurrent.tid, parsed.sites);
    SiteItem *last = nullptr;
    for (const SiteCopy &site : result.added) {
        AddSiteRow({site.wid, site.tag, 0, site.url}, DecodeText(site.nam));
        last = FindSiteItem(site.wid);
    }
    KeepSiteRowInView(last);
    ShowCounts();
    const QString added =
        Websites(result.added.size()) + " added from " + QDir::toNativeSeparators(path);
    ShowMsg(added);
    if (result.missing.empty() && result.uploads.empty())
        return;
    QString text = added + ".";
    QStringList lines;
    if (!result.missing.empty()) {
        for (const MissingBinding &m : result.missing)
            lines << DecodeText(m.site) + ": " + DecodeText(m.field) + " -> " +
                         (m.attribute.empty() ? QString("(no attribute)")
                                              : DecodeText(m.attribute));
        text += "\n" +
                (result.missing.size() == 1
                     ? QString("1 field is bound to an attribute")
                     : QString("%1 fields are bound to attributes").arg(result.missing.size())) +
                " that this templet does not have; bind them in the website dialog before a "
                "run:\n\n" +
                lines.mid(0, 10).join("\n") + (lines.size() > 10 ? "\n..." : "");
    }
    if (!result.uploads.empty()) {
        QStringList uploads;
        for (const MissingBinding &m : result.uploads)
            uploads << DecodeText(m.site) + ": " + DecodeText(m.field);
        text += QString(lines.isEmpty() ? "\n" : "\n\n") +
                "A websites file never says which file of this computer is uploaded; choose a "
                "file for each of these uploads in the website dialog:\n\n" +
                uploads.mid(0, 10).join("\n") + (uploads.size() > 10 ? "\n..." : "");
        lines << uploads;
    }
    MsgBox(this, text, "Note", QMessageBox::Information, QMessageBox::Ok, lines.join("\n"));
}

void TfrmMain::miDupSiteClick() {
    SiteItem *row = SelectedSite();
    if (!row) {
        MsgBox(this, "Please select a website item first.", "Note", QMessageBox::Information);
        return;
    }
    const std::optional<std::string> name = WebsiteName(row->site.wid);
    if (!name)
        return;
    TfrmTextInput dlg(this);
    dlg.setWindowTitle("Duplicate Website");
    dlg.SetTit("Name of the copy:");
    dlg.SetTxt(*name + " (copy)");
    if (dlg.exec() != QDialog::Accepted)
        return;
    const std::optional<SiteCopy> copy = DuplicateWebsite(row->site.wid, dlg.Txt());
    if (!copy || copy->tid != FCurrent.tid)
        return;
    AddSiteRow({copy->wid, copy->tag, 0, copy->url}, DecodeText(copy->nam));
    KeepSiteRowInView(FindSiteItem(copy->wid));
    ShowCounts();
}

void TfrmMain::miAddListClick() {
    TfrmAddList dlg(FCurrent.tid, FOptions.Limits(), this);
    dlg.exec();
    // Whichever way it closed: what it stored is stored.
    const std::vector<SiteCopy> &created = dlg.Created();
    if (created.empty())
        return;
    SiteItem *last = nullptr;
    std::size_t elsewhere = 0;
    for (const SiteCopy &site : created) {
        // The list holds the websites of the chosen templet only.
        if (site.tid != FCurrent.tid) {
            ++elsewhere;
            continue;
        }
        AddSiteRow({site.wid, site.tag, 0, site.url}, DecodeText(site.nam));
        last = FindSiteItem(site.wid);
    }
    KeepSiteRowInView(last);
    ShowCounts();
    QString text = Websites(created.size()) + " added from the list";
    if (elsewhere > 0)
        text += QString(", %1 of them to another templet: choose that templet to see them")
                    .arg(elsewhere);
    ShowMsg(text);
}
