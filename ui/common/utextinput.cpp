#include "ui/common/utextinput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogbuttons.h"
#include "app/help.h"
#include "ui/common/creampanel.h"

TfrmTextInput::TfrmTextInput(QWidget *owner) : QDialog(owner) {
    setWindowTitle("Please enter...");
    setFont(QFont("Arial", 8));

    auto *panel = new CreamPanel(this);
    lblTitle = new QLabel(tit_.Set("Some reminder text here:"), panel);
    lblTitle->setObjectName("lblTitle");
    lblMsg = new QLabel(panel);
    lblMsg->setObjectName("lblMsg");
    lblMsg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette red = lblMsg->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblMsg->setPalette(red);
    edtTxt = new QLineEdit(panel);
    lblTitle->setBuddy(edtTxt);
    edtTxt->setObjectName("edtTxt");

    auto *firstLine = new QWidget(panel);
    auto *lineLayout = new QHBoxLayout(firstLine);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->addWidget(lblTitle);
    lineLayout->addStretch();
    lineLayout->addWidget(lblMsg);
    firstLine->setMinimumHeight(22);
    panel->SetFirstLine(firstLine);

    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(10, 4, 10, 12);
    panelLayout->setSpacing(10);
    panelLayout->addWidget(firstLine);
    panelLayout->addWidget(edtTxt);
    panel->setFixedWidth(320);

    const DialogButtons buttons = AddDialogButtons(this);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetTabChain({edtTxt, btnOK, btnCancel});
    edtTxt->setFocus();
    AddHelpKey(this, [] { ShowHelpTopic("dialogs.html"); });

    connect(btnOK, &QPushButton::clicked, this, &TfrmTextInput::btnOKClick);
}

std::string TfrmTextInput::Tit() const {
    return tit_.Get(lblTitle->text());
}

void TfrmTextInput::SetTit(const std::string &text) {
    lblTitle->setText(tit_.Set(text));
}

std::string TfrmTextInput::Txt() const {
    // The field's present text is passed in, so what the user typed after SetTxt() counts.
    return txt_.Get(edtTxt->text());
}

void TfrmTextInput::SetTxt(const std::string &text) {
    edtTxt->setText(txt_.Set(text));
}

void TfrmTextInput::btnOKClick() {
    // A text of blanks is accepted; the message stays once shown.
    if (edtTxt->text().isEmpty()) {
        // The dialog stays open with the focus in the field, ready for another try.
        lblMsg->setText("Cann't be empty!");
        edtTxt->setFocus();
        return;
    }
    accept();
}
