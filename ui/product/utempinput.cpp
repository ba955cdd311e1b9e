#include "ui/product/utempinput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogbuttons.h"
#include "app/help.h"
#include "records/products.h"
#include "records/templets.h"
#include "ui/product/keyedcombo.h"

TfrmTempInput::TfrmTempInput(QWidget *owner) : QDialog(owner) {
    setWindowTitle("Please enter...");
    setFont(QFont("Arial", 8));

    lblNote = new QLabel("New/Edit Templet:", this);
    lblNote->setObjectName("lblNote");
    auto *lblName = new QLabel("Name:", this);
    edtTNam = new QLineEdit(this);
    edtTNam->setObjectName("edtTNam");
    lblName->setBuddy(edtTNam);
    cbIsUserTemplet = new QCheckBox("User Temp.", this);
    cbIsUserTemplet->setObjectName("cbIsUserTemplet");
    lblTemplet = new QLabel("UserTemp.:", this);
    lblTemplet->setObjectName("lblTemplet");
    cbTemplet = new QComboBox(this);
    cbTemplet->setObjectName("cbTemplet");
    lblTemplet->setBuddy(cbTemplet);
    lblUser = new QLabel("User:", this);
    lblUser->setObjectName("lblUser");
    cbUser = new QComboBox(this);
    cbUser->setObjectName("cbUser");
    lblUser->setBuddy(cbUser);

    auto *grid = new QGridLayout;
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(edtTNam, 0, 1);
    grid->addWidget(cbIsUserTemplet, 0, 2);
    grid->addWidget(lblTemplet, 1, 0);
    grid->addWidget(cbTemplet, 1, 1, 1, 2);
    grid->addWidget(lblUser, 2, 0);
    grid->addWidget(cbUser, 2, 1, 1, 2);
    grid->setColumnMinimumWidth(1, 180);
    const DialogButtons buttons = AddDialogButtons(this);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNote);
    layout->addLayout(grid);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetTabChain({edtTNam, cbIsUserTemplet, cbUser, cbTemplet, btnOK, btnCancel});
    edtTNam->setFocus();
    AddHelpKey(this, [] { ShowHelpTopic("templet.html"); });

    for (const NamedKey &t : ReadUserTemplets())
        AppendEntry(cbTemplet, t.name, t.id);

    connect(cbIsUserTemplet, &QCheckBox::toggled, this, &TfrmTempInput::cbIsUserTempletClick);
    connect(cbTemplet, &QComboBox::activated, this, &TfrmTempInput::cbTempletChange);
    connect(btnOK, &QPushButton::clicked, this, &TfrmTempInput::btnOKClick);
}

std::string TfrmTempInput::TNam() const {
    return tnam_.Get(edtTNam->text());
}

void TfrmTempInput::SetTNam(const std::string &tnam) {
    edtTNam->setText(tnam_.Set(tnam));
}

bool TfrmTempInput::IsUserTemplet() const {
    return cbIsUserTemplet->isChecked();
}

long long TfrmTempInput::UserTempletID() const {
    return ChosenId(cbTemplet);
}

long long TfrmTempInput::UserID() const {
    return ChosenId(cbUser);
}

std::string TfrmTempInput::UserName() const {
    if (IsUserTemplet())
        return {};
    // The leading space lets the caller append this directly to TNam: "Shop" and user "u1" give
    // "Shop (u1)", the same form that TempletEntryText produces.
    return " (" + ChosenName(cbUser) + ")";
}

// A user templet has neither a user templet nor a user of its own, so both lists and their labels
// are greyed out while the box is checked.
void TfrmTempInput::cbIsUserTempletClick() {
    const bool product = !cbIsUserTemplet->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(lblTemplet), static_cast<QWidget *>(cbTemplet),
                       static_cast<QWidget *>(lblUser), static_cast<QWidget *>(cbUser)})
        w->setEnabled(product);
}

void TfrmTempInput::cbTempletChange() {
    const long long utid = ChosenId(cbTemplet);
    if (utid == 0)
        return;
    cbUser->clear();
    for (const NamedKey &u : ReadProductsOf(utid))
        AppendEntry(cbUser, u.name, u.id);
}

// A tid of 0 or below, or one with no stored row, leaves the dialog as it was, ready for a new
// templet.
void TfrmTempInput::LoadTemplet(long long tid) {
    if (tid <= 0)
        return;
    const auto row = ReadTemplet(tid);
    if (!row)
        return;
    SetTNam(row->tnam);
    cbIsUserTemplet->setEnabled(false);
    cbIsUserTemplet->setChecked(row->tag == kUserTemplet);
    // The box starts unchecked, so for a product templet setChecked changes nothing and emits no
    // signal; the direct call covers that case.
    cbIsUserTempletClick();
    // Must follow the handler above, which enables this list for a product templet and would undo
    // the lock.
    cbTemplet->setEnabled(false);
    cbUser->setEnabled(row->tag == kProductTemplet);
    // The user list is filled from the chosen user templet, so this has to happen before the
    // stored user can be found in it below.
    if (ChooseId(cbTemplet, row->utid))
        cbTempletChange();
    ChooseId(cbUser, row->uid);
}

void TfrmTempInput::Refuse(const char *message, QWidget *focus) {
    lblNote->setText(message);
    // A locked list cannot take the focus; Cancel is then the only way on.
    (focus->isEnabled() ? focus : static_cast<QWidget *>(btnCancel))->setFocus();
}

// Checks stop at the first gap, in the order name, user templet, user. A user templet needs only
// its name and is accepted before the two lists are looked at.
void TfrmTempInput::btnOKClick() {
    if (edtTNam->text().isEmpty())
        return Refuse("Templet name can't be empty.", edtTNam);
    if (cbIsUserTemplet->isChecked())
        return accept();
    if (UserTempletID() == 0)
        return Refuse("Please select a user templet.", cbTemplet);
    if (UserID() == 0)
        return Refuse("Please select a user.", cbUser);
    accept();
}
