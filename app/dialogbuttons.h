#pragma once

#include <initializer_list>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The OK and Cancel buttons that end a dialog: OK is the default button (its handler is the
// dialog's own), Cancel rejects. The row holds `leading` (if any) on the left and the two
// buttons on the right.
struct DialogButtons {
    QPushButton *ok;
    QPushButton *cancel;
    QHBoxLayout *row;
};
DialogButtons AddDialogButtons(QDialog *dialog, QWidget *leading = nullptr);

// Tab order through widgets, in the order given.
void SetTabChain(std::initializer_list<QWidget *> widgets);
