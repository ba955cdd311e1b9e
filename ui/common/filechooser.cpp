#include "ui/common/filechooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMessageBox>
#include <memory>

#include "app/msgbox.h"
#include "app/udm.h"
#include "store/dbfiles.h"

namespace {

// Icons and type names by kind (file or folder), never by content.
class KindIcons : public QAbstractFileIconProvider {
  public:
    QIcon icon(const QFileInfo &info) const override {
        return QAbstractFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo &info) const override {
        return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
    }
};

// Owns the dialog's icon provider, which the dialog only points to.
class IconsHolder : public QObject {
  public:
    explicit IconsHolder(QObject *parent) : QObject(parent) {}
    KindIcons icons;
};

QString Ask(QWidget *owner, QFileDialog::AcceptMode mode, const QString &caption,
            const QString &suggested, const QString &filter) {
    QFileDialog dialog(owner, caption, suggested, filter);
    dialog.setObjectName(mode == QFileDialog::AcceptSave ? "dlgSaveFile" : "dlgOpenFile");
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    KeepDialogFromReadingFiles(dialog);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        const QString path = dialog.selectedFiles().first();
        if (ChosenFileUsable(owner, path))
            return path;
    }
}

}  // namespace

void KeepDialogFromReadingFiles(QFileDialog &dialog) {
    // A dialog of the desktop would read the files itself, beyond the program's reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    auto *holder = new IconsHolder(&dialog);
    dialog.setIconProvider(&holder->icons);
}

QString AskOpenFile(QWidget *owner, const QString &caption, const QString &filter) {
    return Ask(owner, QFileDialog::AcceptOpen, caption, {}, filter);
}

QString AskSaveFile(QWidget *owner, const QString &caption, const QString &suggested,
                    const QString &filter) {
    return Ask(owner, QFileDialog::AcceptSave, caption, suggested, filter);
}

QString UnreadableFileText(const QString &path, const std::string &why) {
    return "Cannot read " + QDir::toNativeSeparators(path) + ": " + QString::fromStdString(why);
}

bool ChosenFileUsable(QWidget *owner, const QString &path) {
    if (!dm || !IsDatabaseFile(dm->conn, path.toStdString()))
        return true;
    MsgBox(owner, QString::fromStdString(DatabaseFileRefusal(path.toStdString())), "Error",
           QMessageBox::Warning);
    return false;
}
