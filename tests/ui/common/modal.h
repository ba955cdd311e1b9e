#pragma once

// Drives a modal dialog the way its opener shows it: exec() with the test's code queued.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <optional>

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
