#include "ui/main/runoptionsdialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/dialogbuttons.h"
#include "app/help.h"
#include "net/netoptions.h"
#include "ui/common/filechooser.h"

namespace {

QSpinBox *Spin(QWidget *parent, const char *name, int min, int max, int value,
               const QString &suffix = {}) {
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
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
    edtProxyPassword->setToolTip(
        "Kept in the desktop's secret store (the keyring), never in a file of the program's.");
    spRetries = Spin(this, "spRetries", 0, RunOptions::kMaxRetries, options.retries);
    spRetries->setToolTip(
        "A connection that fails, or a 429, 502, 503 or 504 answer, is tried again this often. "
        "A form that reached the website is never sent twice; one refused with 429 (too many "
        "requests) goes once more after the wait.");
    spFirstDelay = Spin(this, "spFirstDelay", 0, 600, options.firstDelay, " s");
    spFirstDelay->setToolTip(
        "Each try again waits a random time up to this, doubled for each further try, and at "
        "least what the website asks for (Retry-After).");
    spLaterDelay = Spin(this, "spLaterDelay", 0, 600, options.laterDelay, " s");
    spLaterDelay->setToolTip("No try again waits longer than this, unless the website asks.");
    spHostGap = Spin(this, "spHostGap", 0, RunOptions::kMaxHostGap, options.hostGap, " s");
    spHostGap->setToolTip(
        "The shortest time between the starts of two websites of one host, so that a list "
        "with many websites of one host is not sent all at once. Websites of other hosts go "
        "on meanwhile.");
    spHostPerDay = Spin(this, "spHostPerDay", 0, RunOptions::kMaxHostPerDay, options.hostPerDay);
    spHostPerDay->setSpecialValueText("no limit");
    spHostPerDay->setToolTip(
        "The most websites of one host sent in a day, earlier runs of the day counted. The "
        "others are skipped and go in a run of another day.");
    spRequestLimit =
        Spin(this, "spRequestLimit", 10, RunOptions::kMaxRequestLimit, options.requestLimit, " s");
    spRequestLimit->setToolTip(
        "The longest a request may take in all, its answer included: a website that answers "
        "slowly, or a little at a time, can never hold a run up for longer.");
    edtCaFile = new QLineEdit(QString::fromStdString(options.caFile), this);
    edtCaFile->setObjectName("edtCaFile");
    edtCaFile->setPlaceholderText("none: the system's certificate authorities");
    edtCaFile->setToolTip(
        "A file of certificate authorities (PEM) to trust instead of the system's: for a "
        "company proxy that inspects TLS, or websites of a private authority.");
    btnCaFile = new QPushButton("B&rowse...", this);
    btnCaFile->setObjectName("btnCaFile");
    btnCaFile->setAccessibleName("Browse for the certificate authorities file");
    auto *caRow = new QHBoxLayout;
    caRow->addWidget(edtCaFile, 1);
    caRow->addWidget(btnCaFile);

    auto *form = new QFormLayout;
    form->addRow("&Websites at a time:", spAtATime);
    form->addRow("&Browser pages at a time:", spBrowserPages);
    form->addRow("&Proxy:", edtProxy);
    form->addRow("Proxy &user:", edtProxyUser);
    form->addRow("Proxy pass&word:", edtProxyPassword);
    form->addRow("&Tries again:", spRetries);
    form->addRow("&First wait:", spFirstDelay);
    form->addRow("Longest wa&it:", spLaterDelay);
    form->addRow("&Longest request:", spRequestLimit);
    form->addRow("Shortest &gap between two websites of one host:", spHostGap);
    form->addRow("Websites of one host per &day:", spHostPerDay);
    // A row that is a layout gets its label's shortcut through a buddy of its own.
    auto *lblCaFile = new QLabel("&Certificate authorities file:", this);
    lblCaFile->setBuddy(edtCaFile);
    form->addRow(lblCaFile, caRow);

    const DialogButtons buttons = AddDialogButtons(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNote);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    SetTabChain({spAtATime, spBrowserPages, edtProxy, edtProxyUser, edtProxyPassword, spRetries,
                 spFirstDelay, spLaterDelay, spRequestLimit, spHostGap, spHostPerDay, edtCaFile,
                 btnCaFile, buttons.ok, buttons.cancel});
    spAtATime->setFocus();
    AddHelpKey(this, [] { ShowHelpTopic("run.html"); });
    connect(buttons.ok, &QPushButton::clicked, this, &TfrmRunOptions::btnOKClick);
    connect(btnCaFile, &QPushButton::clicked, this, [this] {
        const QString path = AskOpenFile(this, "Certificate Authorities File",
                                         "Certificates (*.pem *.crt *.cer);;All files (*)");
        if (!path.isEmpty())
            edtCaFile->setText(path);
    });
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
    const std::string caFile = edtCaFile->text().trimmed().toStdString();
    const std::string caProblem = CaFileProblem(caFile);
    if (!caProblem.empty()) {
        lblNote->setText("The " + QString::fromStdString(caProblem) + ".");
        edtCaFile->setFocus();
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
    options_.requestLimit = spRequestLimit->value();
    options_.hostGap = spHostGap->value();
    options_.hostPerDay = spHostPerDay->value();
    options_.caFile = caFile;
    accept();
}
