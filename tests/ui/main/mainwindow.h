#pragma once

#include <QSettings>
#include <QTreeWidget>
#include <ostream>

#include "ui/common/windowsize.h"
#include "ui/main/umain.h"

// Small helpers for driving the main window in tests.
namespace mainwindow {

inline QTreeWidgetItem *Node(TfrmMain &frm, const QString &text) {
    const auto found = frm.tvNavi->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

inline void Choose(TfrmMain &frm, const QString &text) {
    frm.tvNavi->setCurrentItem(Node(frm, text));
}

inline void SelectRow(TfrmMain &frm, long long wid) {
    frm.lvSites->setCurrentItem(frm.FindSiteItem(wid));
}

inline QString Cell(TfrmMain &frm, long long wid, int column) {
    SiteItem *row = frm.FindSiteItem(wid);
    return row ? row->text(column) : QStringLiteral("<no row>");
}

// The next main window opens as on a first start.
inline void ForgetWindowState() {
    UserSettings()->clear();
}

inline QStringList Names(TfrmMain &frm) {
    QStringList names;
    for (int i = 0; i < frm.lvSites->topLevelItemCount(); ++i)
        names << frm.lvSites->topLevelItem(i)->text(colName);
    return names;
}

}  // namespace mainwindow

// Readable QString values in test failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE
