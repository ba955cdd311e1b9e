#include "app/dialogbuttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

DialogButtons AddDialogButtons(QDialog *dialog, QWidget *leading) {
    auto *ok = new QPushButton("OK", dialog);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    auto *cancel = new QPushButton("Cancel", dialog);
    cancel->setObjectName("btnCancel");
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    auto *row = new QHBoxLayout;
    if (leading)
        row->addWidget(leading);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return {ok, cancel, row};
}

void SetTabChain(std::initializer_list<QWidget *> widgets) {
    QWidget *prev = nullptr;
    for (QWidget *w : widgets) {
        if (prev)
            QWidget::setTabOrder(prev, w);
        prev = w;
    }
}
