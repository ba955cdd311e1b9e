#pragma once

// Drives a modal dialog the way its opener shows it: exec() with the test's code queued.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

// Shows dlg with exec() and runs drive once it is up. Returns the result the dialog closed
// with, or nothing when drive left it open (it is then cancelled so the test goes on).
inline std::optional<int> RunModal(QDialog &dlg, const std::function<void()> &drive) {
    bool leftOpen = false;
    QTimer::singleShot(0, &dlg, [&] {
        drive();
        if (dlg.isVisible()) {
            leftOpen = true;
            dlg.reject();
        }
    });
    const int result = dlg.exec();
    return leftOpen ? std::nullopt : std::optional<int>(result);
}

// A key pressed where the dialog's focus is.
inline void Press(QDialog &dlg, Qt::Key key) {
    QWidget *target = dlg.focusWidget() ? dlg.focusWidget() : &dlg;
    QTest::keyClick(target, key);
}

// Runs drive on the dialog w when it is a T and closes it if drive left it open; any other
// dialog, or none, fails the test and is closed so that the test goes on.
template <typename T>
void DriveDialog(QWidget *w, const std::function<void(T &)> &drive) {
    auto *dlg = qobject_cast<T *>(w);
    if (!dlg) {
        if (w)
            ADD_FAILURE() << "unexpected dialog " << w->objectName().toStdString();
        else
            ADD_FAILURE() << "expected dialog not shown";
        if (auto *other = qobject_cast<QDialog *>(w))
            other->reject();
        return;
    }
    drive(*dlg);
    if (dlg->isVisible())
        dlg->reject();
}

// Runs drive on the next modal dialog once it is up, as DriveDialog does. The queued code is
// bound to context, so it never outlives it.
template <typename T>
void OnNextDialog(QObject *context, std::function<void(T &)> drive) {
    QTimer::singleShot(0, context,
                       [drive] { DriveDialog<T>(QApplication::activeModalWidget(), drive); });
}

template <typename T>
void OnNextDialog(std::function<void(T &)> drive) {
    OnNextDialog<T>(qApp, std::move(drive));
}
