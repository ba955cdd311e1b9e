#include "app/dialogbuttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

TDialogButtons AddDialogButtons(QDialog *dialog, QWidget *leading) {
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
