#include "app/msgbox.h"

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
}  // namespace

QMessageBox::StandardButton MsgBox(QWidget *parent, const QString &text, const QString &title,
                                   QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                   const QString &detail) {
    TestState &state = State();
    if (state.enabled) {
        state.shown.push_back({text, title, icon, buttons, detail});
        if (state.answers.empty())
            return CancellingButton(buttons);
        const auto answer = state.answers.front();
        state.answers.pop_front();
        return answer;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    return static_cast<QMessageBox::StandardButton>(box.exec());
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
