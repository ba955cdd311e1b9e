#include "app/msgbox.h"

#include <QPushButton>
#include <deque>

namespace {
// Test state: only touched after MsgBoxTesting::Enable().
struct TestState {
    bool enabled = false;
    std::deque<QMessageBox::StandardButton> answers;
    std::vector<MsgBoxTesting::Shown> shown;
};
TestState &State() {
    static TestState state;
    return state;
}

QMessageBox::StandardButton CancellingButton(QMessageBox::StandardButtons buttons) {
    for (auto b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok}) {
        if (buttons.testFlag(b))
            return b;
    }
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton Show(QWidget *parent, const QString &text, const QString &title,
                                 QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                 const QString &detail, const QString &cause) {
    TestState &state = State();
    if (state.enabled) {
        state.shown.push_back({text, title, icon, buttons, detail, CauseLine(cause)});
        if (state.answers.empty())
            return CancellingButton(buttons);
        const auto answer = state.answers.front();
        state.answers.pop_front();
        return answer;
    }
    const auto box = NewMsgBox(parent, text, title, icon, buttons, detail, cause);
    return static_cast<QMessageBox::StandardButton>(box->exec());
}
}  // namespace

QString CauseLine(const QString &cause) {
    constexpr int kMaxLength = 200;
    QString line;
    for (const QString &part : cause.split('\n')) {
        line = part.trimmed();
        if (!line.isEmpty())
            break;
    }
    if (line.size() > kMaxLength)
        line = line.left(kMaxLength - 1) + QChar(0x2026);
    return line;
}

std::unique_ptr<QMessageBox> NewMsgBox(QWidget *parent, const QString &text, const QString &title,
                                       QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                       const QString &detail, const QString &cause) {
    auto box = std::make_unique<QMessageBox>(icon, title, text, buttons, parent);
    const QString line = CauseLine(cause);
    if (!line.isEmpty())
        box->setInformativeText(line);
    if (!detail.isEmpty() && detail.trimmed() != line) {
        box->setDetailedText(detail);
        // The detail button is not one of the box's answers: Enter must not press it once it
        // has the focus, but the box's default answer.
        for (QPushButton *b : box->findChildren<QPushButton *>()) {
            if (box->standardButton(b) == QMessageBox::NoButton)
                b->setAutoDefault(false);
        }
    }
    return box;
}

QMessageBox::StandardButton MsgBox(QWidget *parent, const QString &text, const QString &title,
                                   QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                   const QString &detail) {
    return Show(parent, text, title, icon, buttons, detail, {});
}

QMessageBox::StandardButton MsgBoxWithCause(QWidget *parent, const QString &text,
                                            const QString &cause, const QString &title,
                                            QMessageBox::Icon icon,
                                            QMessageBox::StandardButtons buttons,
                                            const QString &detail) {
    return Show(parent, text, title, icon, buttons, detail, cause);
}

namespace MsgBoxTesting {
void Enable() {
    State().enabled = true;
}
void QueueAnswer(QMessageBox::StandardButton answer) {
    State().answers.push_back(answer);
}
std::vector<Shown> TakeShown() {
    std::vector<Shown> out;
    out.swap(State().shown);
    return out;
}
}  // namespace MsgBoxTesting
