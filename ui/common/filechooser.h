#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// File dialogs that leave the database alone. Qt's own dialog is used, with icons by kind
// only: a dialog that guesses a file's type reads its first bytes, and closing a descriptor
// of the database's files (its log, its shared-memory index) drops the SQLite locks the
// program holds on them, after which another program may remove them under it. A file
// chosen that is one of the database's files is refused with a message.

// Makes a dialog built by hand read no file of the folder it shows.
void KeepDialogFromReadingFiles(QFileDialog &dialog);

// A file to open or to save as, or "" when the user cancelled or chose a database file.
QString AskOpenFile(QWidget *owner, const QString &caption, const QString &filter);
QString AskSaveFile(QWidget *owner, const QString &caption, const QString &suggested,
                    const QString &filter);

// Whether the chosen file may be used; shows why not when it is one of the database's.
bool ChosenFileUsable(QWidget *owner, const QString &path);

// "Cannot read FILE: why", for a file that ReadInputFile refused.
QString UnreadableFileText(const QString &path, const std::string &why);
