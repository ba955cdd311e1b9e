#include "ui/product/uprodinput.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogbuttons.h"
#include "app/help.h"
#include "records/products.h"
#include "ui/product/keyedcombo.h"

TfrmProdInput::TfrmProdInput(QWidget *owner) : QDialog(owner) {
    setWindowTitle("Please enter...");
    setFont(QFont("Arial", 8));

    lblTitle = new QLabel("New/Edit a product:", this);
    lblTitle->setObjectName("lblTitle");
    lblMsg = new QLabel(this);
    lblMsg->setObjectName("lblMsg");
    lblMsg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette red = lblMsg->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblMsg->setPalette(red);
    auto *lblName = new QLabel("&Name:", this);
    edtPName = new QLineEdit(this);
    edtPName->setObjectName("edtPName");
    lblName->setBuddy(edtPName);
    auto *lblTemplet = new QLabel("&Templet:", this);
    cbTemplet = new QComboBox(this);
    cbTemplet->setObjectName("cbTemplet");
    lblTemplet->setBuddy(cbTemplet);

    auto *titleLine = new QHBoxLayout;
    titleLine->addWidget(lblTitle);
    titleLine->addStretch();
    titleLine->addWidget(lblMsg);
    auto *grid = new QGridLayout;
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(edtPName, 0, 1);
    grid->addWidget(lblTemplet, 1, 0);
    grid->addWidget(cbTemplet, 1, 1);
    grid->setColumnMinimumWidth(1, 220);
    const DialogButtons buttons = AddDialogButtons(this);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(titleLine);
    layout->addLayout(grid);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetTabChain({edtPName, cbTemplet, btnOK, btnCancel});
    edtPName->setFocus();
    AddHelpKey(this, [] { ShowHelpTopic("product.html"); });

    for (const NamedKey &t : ReadAllTemplets())
        AppendEntry(cbTemplet, t.name, t.id);

    connect(btnOK, &QPushButton::clicked, this, &TfrmProdInput::btnOKClick);
}

std::string TfrmProdInput::PNam() const {
    // The field's text goes through pnam_, which SetPNam gave the stored name, so the two methods
    // must keep using the same object.
    return pnam_.Get(edtPName->text());
}

void TfrmProdInput::SetPNam(const std::string &pnam) {
    edtPName->setText(pnam_.Set(pnam));
}

long long TfrmProdInput::TID() const {
    return ChosenId(cbTemplet);
}

void TfrmProdInput::SetTID(long long tid) {
    // A key of 0 or less leaves the box open for the user to choose, as for a new product. With a
    // positive key the box is locked, so the templet cannot be changed here.
    if (tid <= 0)
        return;
    ChooseId(cbTemplet, tid);
    cbTemplet->setEnabled(false);
}

std::string TfrmProdInput::TNam() const {
    return ChosenName(cbTemplet);
}

void TfrmProdInput::btnOKClick() {
    // The name is checked before the templet and only the first problem is reported. The message
    // appears in lblMsg, the focus goes to the field concerned, and returning without accept keeps
    // the dialog open.
    if (edtPName->text().isEmpty()) {
        lblMsg->setText("Product name cann't be empty!");
        edtPName->setFocus();
        return;
    }
    // ChosenId returns 0 when no entry is chosen.
    if (TID() == 0) {
        lblMsg->setText("Templet cann't be empty");
        cbTemplet->setFocus();
        return;
    }
    accept();
}
