#pragma once

// Drives the modal dialogs that an editor's command opens, the way a user would.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <functional>
#include <ostream>

#include "tests/ui/common/views.h"

// Runs open and, once it shows a modal dialog of type D, drive on it; a dialog that drive
// leaves open is cancelled. Returns whether such a dialog was shown.
template <class D>
bool DriveNext(const std::function<void()> &open, const std::function<void(D &)> &drive) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        shown = true;
        drive(*dlg);
        if (dlg->isVisible())
            dlg->reject();
    });
    open();
    // When open showed nothing, the queued code runs (and finds nothing) here.
    QCoreApplication::processEvents();
    return shown;
}

// A mouse click on a button: an error that escapes its handler reaches the application's
// error box, as it does for a user.
inline void Click(QWidget *button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types text where the widget takes it, non-ASCII characters included (which the test
// library's key clicks cannot type).
inline void Type(QWidget *widget, const QString &text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// The object name of the widget that has the dialog's focus, "" when none has it.
inline QString FocusName(QDialog &dlg) {
    return dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString();
}

// The user picks the entry that shows text.
inline void Pick(QComboBox *box, const QString &text) {
    const int i = box->findText(text);
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// The text of the selected row, "" when none is selected.
inline QString Selected(const QTreeWidget *list, int column = 0) {
    const auto rows = list->selectedItems();
    return rows.isEmpty() ? QString() : rows.first()->text(column);
}

inline void SelectText(QTreeWidget *list, const QString &text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    list->clearSelection();
    if (!found.isEmpty()) {
        list->setCurrentItem(found.first());
        found.first()->setSelected(true);
    }
}

// Readable QString values in test failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os) {
    *os << '"' << l.join("\", \"").toStdString() << '"';
}
QT_END_NAMESPACE
