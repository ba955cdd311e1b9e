#pragma once

#include <QMessageBox>
#include <QString>
#include <vector>

// Every message box of the program goes through here, so tests can answer them. A detail
// text, when given, is shown on demand below the message.
QMessageBox::StandardButton MsgBox(QWidget *parent, const QString &text, const QString &title,
                                   QMessageBox::Icon icon,
                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                   const QString &detail = {});

// Test hooks: once enabled, no box is shown; each call is recorded and answered with the
// next queued answer, or with its cancelling button (No, else Cancel, else OK) when the
// queue is empty.
namespace MsgBoxTesting {
struct Shown {
    QString text;
    QString title;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QString detail;
};
void Enable();
void QueueAnswer(QMessageBox::StandardButton answer);
std::vector<Shown> TakeShown();
}  // namespace MsgBoxTesting
