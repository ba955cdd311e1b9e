#include "ui/site/uurl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <utility>

#include "app/dialogbuttons.h"
#include "app/help.h"
#include "app/regex.h"

namespace {
constexpr int kClickLink = 1;  // position of "Click Link" in cbMethod
}

// Replaces the expression held by the shared RegEx object, so code that used it before must set
// its own again.
bool HasWebScheme(const std::string &address) {
    // The shared object ignores letter case.
    RegEx->SetExpression("https?://");
    return RegEx->Exec(address);
}

// Tests by trying: the expression is set and run once on an empty text, and only an exception
// counts as an error. Whether it matches does not matter, so the result of Exec is ignored.
std::string ExpressionError(const std::string &expression) {
    try {
        RegEx->SetExpression(expression);
        RegEx->Exec(std::string());
    } catch (const std::exception &e) {
        // The engine's own wording names the expression again; the field already shows it.
        const std::string text = e.what();
        // For the expression "(" a message starting with that prefix is cut down to the part after
        // the colon and space; a message with any other start is returned whole.
        const std::string prefix = "Bad regular expression \"" + expression + "\": ";
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
    }
    return {};
}

TfrmURL::TfrmURL(QWidget *owner) : QDialog(owner) {
    setWindowTitle("Please enter...");

    lblNote = new QLabel("Please select a URL type:", this);
    lblNote->setObjectName("lblNote");
    lblURL = new QLabel("URL:", this);
    lblURL->setObjectName("lblURL");
    edtURL = new QLineEdit(this);
    edtURL->setObjectName("edtURL");
    auto *lblMethod = new QLabel("Method:", this);
    cbMethod = new QComboBox(this);
    cbMethod->setObjectName("cbMethod");
    cbMethod->addItems({"Submit WebForm", "Click Link"});
    auto *lblType = new QLabel("Type:", this);
    cbActType = new QComboBox(this);
    cbActType->setObjectName("cbActType");
    cbActType->addItems({"Commonly", "User Registry", "User Login"});
    lblCheck = new QLabel(
        "Optional check of the page that answers, as regular expressions (letter case "
        "ignored): the submission fails when the failure text is found on it, or when a "
        "success text is given and not found.",
        this);
    lblCheck->setObjectName("lblCheck");
    lblCheck->setWordWrap(true);
    auto *lblOkText = new QLabel("Success text:", this);
    edtOkText = new QLineEdit(this);
    edtOkText->setObjectName("edtOkText");
    edtOkText->setPlaceholderText("for example: thank you|was saved");
    auto *lblFailText = new QLabel("Failure text:", this);
    edtFailText = new QLineEdit(this);
    edtFailText->setObjectName("edtFailText");
    edtFailText->setPlaceholderText("for example: token did not match|session expired");
    // A screen reader names each field by the label beside it.
    lblURL->setBuddy(edtURL);
    lblMethod->setBuddy(cbMethod);
    lblType->setBuddy(cbActType);
    lblOkText->setBuddy(edtOkText);
    lblFailText->setBuddy(edtFailText);
    cbAction = new QCheckBox("Action URL", this);
    cbAction->setObjectName("cbAction");

    auto *grid = new QGridLayout;
    grid->addWidget(lblURL, 0, 0);
    grid->addWidget(edtURL, 0, 1, 1, 3);
    grid->addWidget(lblMethod, 1, 0);
    grid->addWidget(cbMethod, 1, 1);
    grid->addWidget(lblType, 1, 2);
    grid->addWidget(cbActType, 1, 3);
    grid->addWidget(lblCheck, 2, 0, 1, 4);
    grid->addWidget(lblOkText, 3, 0);
    grid->addWidget(edtOkText, 3, 1, 1, 3);
    grid->addWidget(lblFailText, 4, 0);
    grid->addWidget(edtFailText, 4, 1, 1, 3);
    grid->setColumnMinimumWidth(1, 140);
    grid->setColumnMinimumWidth(3, 140);
    const DialogButtons buttons = AddDialogButtons(this, cbAction);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNote);
    layout->addLayout(grid);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetTabChain({edtURL, cbMethod, cbActType, edtOkText, edtFailText, btnOK, btnCancel, cbAction});
    edtURL->setFocus();
    AddHelpKey(this, [] { ShowHelpTopic("url.html"); });

    connect(cbAction, &QCheckBox::toggled, this, &TfrmURL::cbActionClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmURL::btnOKClick);
}

// Returns whatever the edit holds, just as Action does; IsAction tells which address that is.
std::string TfrmURL::URL() const {
    return shown_.Get(edtURL->text());
}

// Fills the edit without looking at the box, so it expects the box to be clear.
void TfrmURL::SetURL(const std::string &url) {
    url_ = url;
    edtURL->setText(shown_.Set(url));
}

std::string TfrmURL::Action() const {
    return shown_.Get(edtURL->text());
}

// The value is remembered in either case but shown only while the box is ticked, so calling this
// after SetURL leaves the page address in the edit.
void TfrmURL::SetAction(const std::string &action) {
    action_ = action;
    if (cbAction->isChecked())
        edtURL->setText(shown_.Set(action));
}

bool TfrmURL::IsAction() const {
    return cbAction->isChecked();
}

// Enables or disables the box without ticking or clearing it, so IsAction keeps its result.
void TfrmURL::SetIsAction(bool enabled) {
    cbAction->setEnabled(enabled);
}

// Two entries stand for four codes, so method_ supplies the difference. After SetMethod(2) the
// result is 2, becomes 3 when "Click Link" is chosen, and is 2 again on switching back. After
// SetMethod(3), switching to "Submit WebForm" gives 0.
int TfrmURL::Method() const {
    if (cbMethod->currentIndex() == kClickLink)
        return 3;
    return method_ == 1 || method_ == 2 ? method_ : 0;
}

void TfrmURL::SetMethod(int method) {
    method_ = method;
    cbMethod->setCurrentIndex(method == 3 ? kClickLink : 0);
}

// A filled combo box starts at position 0, so without SetActType or a choice by the user the
// result is 1.
int TfrmURL::ActType() const {
    return cbActType->currentIndex() + 1;
}

void TfrmURL::SetActType(int actType) {
    // A code outside 1..3 keeps the entry shown, so ActType never reads an unknown code.
    if (actType >= 1 && actType <= cbActType->count())
        cbActType->setCurrentIndex(actType - 1);
}

std::string TfrmURL::OkText() const {
    return okText_.Get(edtOkText->text());
}

void TfrmURL::SetOkText(const std::string &text) {
    edtOkText->setText(okText_.Set(text));
}

std::string TfrmURL::FailText() const {
    return failText_.Get(edtFailText->text());
}

void TfrmURL::SetFailText(const std::string &text) {
    edtFailText->setText(failText_.Set(text));
}

void TfrmURL::cbActionClick() {
    // The text in the edit before the switch is dropped.
    if (cbAction->isChecked()) {
        lblURL->setText("Action:");
        edtURL->setText(shown_.Set(action_));
    } else {
        // With page address A set and B typed over it, ticking and clearing the box shows A again,
        // because url_ changes only in SetURL.
        lblURL->setText("URL:");
        edtURL->setText(shown_.Set(url_));
    }
}

// A failed test returns with the dialog still open and the focus in the edit concerned. The scheme
// test applies to the action URL when the box is ticked.
void TfrmURL::btnOKClick() {
    if (!HasWebScheme(URL())) {
        edtURL->setFocus();
        return;
    }
    // A check that cannot run would fail every submission to the website.
    const std::pair<QLineEdit *, const char *> checks[] = {{edtOkText, "success"},
                                                           {edtFailText, "failure"}};
    for (const auto &[edit, which] : checks) {
        const std::string text = edit == edtOkText ? OkText() : FailText();
        if (text.empty())
            continue;
        const std::string error = ExpressionError(text);
        if (!error.empty()) {
            // Both arguments go into one arg call, so a "%1" inside the error text is not taken
            // for a placeholder.
            lblNote->setText(QString("The %1 text is not a valid regular expression: %2")
                                 .arg(which, DecodeText(error)));
            edit->setFocus();
            return;
        }
    }
    accept();
}
