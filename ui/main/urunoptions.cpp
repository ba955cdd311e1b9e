#include "ui/main/urunoptions.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/dialogbuttons.h"
#include "app/help.h"

namespace {

// The parent owns the new spin box and deletes it with the dialog.
QSpinBox *Spin(QWidget *parent, const char *name, int min, int max, int value,
               const QString &suffix = {}) {
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // The range must come before the value, because a spin box clamps a value to its current
    // range, 0 to 99 by default: 300 would otherwise become 99. A given option outside the range
    // is clamped as well, and OK then stores the clamped number.
    spin->setRange(min, max);
    spin->setValue(value);
    spin->setSuffix(suffix);
    return spin;
}

}  // namespace

TfrmRunOptions::TfrmRunOptions(const RunOptions &options, QWidget *owner)
    : QDialog(owner), options_(options) {
    setObjectName("frmRunOptions");
    setWindowTitle("Run Options");

    lblNote = new QLabel("How runs send to the websites of a list:", this);
    lblNote->setObjectName("lblNote");
    lblNote->setWordWrap(true);

    spAtATime =
        Spin(this, "spAtATime", RunOptions::kMinAtATime, RunOptions::kMaxAtATime, options.atATime);
    spAtATime->setToolTip(
        "How many websites a run sends to at once; at most 2 of them on one host. "
        "1 sends one website after the other.");
    spBrowserPages =
        Spin(this, "spBrowserPages", 1, RunOptions::kMaxBrowserPages, options.browserPages);
    spBrowserPages->setToolTip(
        "How many Browser websites a run sends to at once, counted in the websites at a "
        "time; each browser page takes some 70 MB of memory or more.");
    edtProxy = new QLineEdit(QString::fromStdString(options.proxy), this);
    edtProxy->setObjectName("edtProxy");
    edtProxy->setMinimumWidth(280);
    edtProxy->setPlaceholderText("none: the system's proxy settings apply");
    edtProxy->setToolTip(
        "http://, https:// or socks5:// with host and port, for example "
        "http://proxy.example:3128");
    edtProxyUser = new QLineEdit(QString::fromStdString(options.proxyUser), this);
    edtProxyUser->setObjectName("edtProxyUser");
    edtProxyPassword = new QLineEdit(QString::fromStdString(options.proxyPassword), this);
    edtProxyPassword->setObjectName("edtProxyPassword");
    edtProxyPassword->setEchoMode(QLineEdit::Password);
    edtProxyPassword->setToolTip("Kept only while the program runs: it is never written to disk.");
    spRetries = Spin(this, "spRetries", 0, RunOptions::kMaxRetries, options.retries);
    spRetries->setToolTip(
        "A connection that fails, or a 502, 503 or 504 answer, is tried again this often. A "
        "form that reached the website is never sent twice.");
    spFirstDelay = Spin(this, "spFirstDelay", 0, 600, options.firstDelay, " s");
    spLaterDelay = Spin(this, "spLaterDelay", 0, 600, options.laterDelay, " s");

    auto *form = new QFormLayout;
    form->addRow("&Websites at a time:", spAtATime);
    form->addRow("&Browser pages at a time:", spBrowserPages);
    form->addRow("&Proxy:", edtProxy);
    form->addRow("Proxy &user:", edtProxyUser);
    form->addRow("Proxy pass&word:", edtProxyPassword);
    form->addRow("&Tries again:", spRetries);
    form->addRow("&First wait:", spFirstDelay);
    form->addRow("&Later waits:", spLaterDelay);

    const TDialogButtons buttons = AddDialogButtons(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNote);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    SetTabChain({spAtATime, spBrowserPages, edtProxy, edtProxyUser, edtProxyPassword, spRetries,
                 spFirstDelay, spLaterDelay, buttons.ok, buttons.cancel});
    spAtATime->setFocus();
    AddHelpKey(this, [] { ShowHelpTopic("run.html"); });
    connect(buttons.ok, &QPushButton::clicked, this, &TfrmRunOptions::btnOKClick);
}

RunOptions TfrmRunOptions::Options() const {
    return options_;
}

void TfrmRunOptions::btnOKClick() {
    const std::string proxy = edtProxy->text().trimmed().toStdString();
    const std::string problem = RunOptions::CheckProxy(proxy);
    if (!problem.empty()) {
        lblNote->setText(QString::fromStdString(problem));
        edtProxy->setFocus();
        return;
    }
    options_.atATime = spAtATime->value();
    options_.browserPages = spBrowserPages->value();
    options_.proxy = proxy;
    options_.proxyUser = edtProxyUser->text().toStdString();
    options_.proxyPassword = edtProxyPassword->text().toStdString();
    options_.retries = spRetries->value();
    options_.firstDelay = spFirstDelay->value();
    options_.laterDelay = spLaterDelay->value();
    accept();
}
