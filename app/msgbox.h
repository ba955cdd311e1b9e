#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>
#include <vector>

// Every message box of the program goes through here, so tests can answer them. A detail
// text, when given, is shown on demand below the message.
QMessageBox::StandardButton MsgBox(QWidget *parent, const QString &text, const QString &title,
                                   QMessageBox::Icon icon,
                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                   const QString &detail = {});

// As MsgBox, with the cause of the message shown below it at once: its first line, cut
// short when long (CauseLine). The whole text belongs in the detail.
QMessageBox::StandardButton MsgBoxWithCause(QWidget *parent, const QString &text,
                                            const QString &cause, const QString &title,
                                            QMessageBox::Icon icon,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            const QString &detail = {});

// The line of a cause that a box shows: its first non-empty line, at most 200 characters.
QString CauseLine(const QString &cause);

// The box that MsgBox shows, built but not shown: the cause line as its second text, the
// detail behind "Show Details..." when it says more than that line. Enter presses the
// default button also after the detail was opened.
std::unique_ptr<QMessageBox> NewMsgBox(QWidget *parent, const QString &text, const QString &title,
                                       QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                       const QString &detail = {}, const QString &cause = {});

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
    QString cause;  // the line shown below the text, "" for none
};
void Enable();
void QueueAnswer(QMessageBox::StandardButton answer);
std::vector<Shown> TakeShown();
}  // namespace MsgBoxTesting
