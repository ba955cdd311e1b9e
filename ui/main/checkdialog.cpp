#include "ui/main/checkdialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/bytetext.h"
#include "app/help.h"
#include "app/msgbox.h"
#include "app/udm.h"
#include "app/upublic.h"
#include "browser/learnpage.h"
#include "check/learnagain.h"
#include "net/safeaddress.h"
#include "net/transferloop.h"
#include "records/sitetext.h"

namespace {

// The page of the website's submission form, else of its first URL.
QString PageOf(const CheckSite &site) {
    for (const int tag : {static_cast<int>(FormSubmit), static_cast<int>(RegUser)})
        for (const CheckUrl &u : site.urls)
            if (u.tag == tag && !u.url.empty())
                return DecodeText(SafeAddress(u.url));
    return site.urls.empty() ? QString() : DecodeText(SafeAddress(site.urls.front().url));
}

}  // namespace

CheckDialog::CheckDialog(std::vector<CheckSite> sites, CheckLimits limits, QWidget *owner)
    : QDialog(owner),
      sites_(std::move(sites)),
      limits_(limits),
      findings_(sites_.size()),
      learned_(sites_.size(), false) {
    setObjectName("frmCheckSites");
    setWindowTitle("Check Websites");

    lblNote = new QLabel(this);
    lblNote->setObjectName("lblNote");
    lblNote->setWordWrap(true);
    pbCheck = new QProgressBar(this);
    pbCheck->setObjectName("pbCheck");
    pbCheck->setRange(0, std::max<int>(1, static_cast<int>(sites_.size())));
    pbCheck->setValue(0);
    btnStop = new QPushButton("&Stop", this);
    btnStop->setObjectName("btnStop");
    btnStop->setToolTip("Stop checking: the websites checked so far keep their state");
    btnStop->setEnabled(false);

    twRows = new QTableWidget(static_cast<int>(sites_.size()), 3, this);
    twRows->setObjectName("twRows");
    twRows->setHorizontalHeaderLabels({"WebSite Name", "Address", "State"});
    twRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    twRows->setSelectionMode(QAbstractItemView::SingleSelection);
    twRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    twRows->verticalHeader()->setVisible(false);
    twRows->horizontalHeader()->setStretchLastSection(true);
    twRows->setColumnWidth(colName, 180);
    twRows->setColumnWidth(colAddress, 260);
    twRows->setMinimumSize(820, 260);
    for (int row = 0; row < RowCount(); ++row) {
        const CheckSite &site = sites_[static_cast<std::size_t>(row)];
        twRows->setItem(row, colName, new QTableWidgetItem(DecodeText(site.name)));
        twRows->setItem(row, colAddress, new QTableWidgetItem(PageOf(site)));
        twRows->setItem(row, colState, new QTableWidgetItem("Waiting..."));
    }

    btnLearn = new QPushButton("&Learn Again", this);
    btnLearn->setObjectName("btnLearn");
    btnLearn->setToolTip(
        "Learn the chosen website's changed forms again from the live pages; what you set for "
        "the fields that remain (bindings, typed values, marks) is kept, as Get Element does");
    btnLearn->setEnabled(false);
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    btnHelp = new QPushButton("Help", this);
    btnHelp->setObjectName("btnHelp");

    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(pbCheck, 1);
    progressRow->addWidget(btnStop);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnLearn);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    buttons->addWidget(btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(progressRow);
    layout->addWidget(lblNote);
    layout->addWidget(twRows, 1);
    layout->addLayout(buttons);

    AddHelpKey(this, [] { ShowHelpTopic("check.html"); });
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic("check.html"); });
    connect(btnStop, &QPushButton::clicked, this, &CheckDialog::btnStopClick);
    connect(btnLearn, &QPushButton::clicked, this, &CheckDialog::btnLearnClick);
    connect(btnClose, &QPushButton::clicked, this, &CheckDialog::reject);
    connect(twRows, &QTableWidget::itemSelectionChanged, this, &CheckDialog::RowChosen);
    lblNote->setText(
        QString("%1 websites to check, %2 at a time.").arg(sites_.size()).arg(limits_.atATime));
}

CheckDialog::~CheckDialog() = default;

void CheckDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!started_)
        QTimer::singleShot(0, this, [this] { Start(); });
}

void CheckDialog::Start() {
    if (started_)
        return;
    started_ = true;
    check_ = std::make_unique<SiteCheck>(dm->net, sites_, limits_);
    const HttpLimits http = dm->net.Settings().limits;
    check_->SetBrowser([http](const std::string &url, auto done) {
        LearnInBrowser(url, http, [done](BrowserLearned learned) {
            done(std::move(learned.error), std::move(learned.forms));
        });
    });
    check_->OnStarted([this](std::size_t row) { SiteStarted(row); });
    check_->OnDone([this](std::size_t row, const SiteFinding &f) { SiteDone(row, f); });
    btnStop->setEnabled(true);
    lblNote->setText("Checking the websites' pages...");
    check_->Start([this] { QTimer::singleShot(0, this, [this] { Finished(); }); });
}

void CheckDialog::SiteStarted(std::size_t row) {
    twRows->item(static_cast<int>(row), colState)->setText("Checking...");
}

void CheckDialog::SiteDone(std::size_t row, const SiteFinding &finding) {
    findings_[row] = finding;
    QTableWidgetItem *cell = twRows->item(static_cast<int>(row), colState);
    const QString text = DecodeText(finding.Text());
    cell->setText(text);
    cell->setToolTip(ReasonTip(finding.Text()));
    if (finding.state != CheckState::Unchanged)
        cell->setForeground(QColor(finding.state == CheckState::Changed ? 0xA06000 : 0xA00000));
    pbCheck->setValue(++done_);
    if (twRows->currentRow() == static_cast<int>(row))
        RowChosen();
}

void CheckDialog::Finished() {
    check_.reset();
    btnStop->setEnabled(false);
    // Websites never checked (stopped) say so.
    for (int row = 0; row < RowCount(); ++row)
        if (!findings_[static_cast<std::size_t>(row)])
            twRows->item(row, colState)->setText("Not checked");
    ShowSummary();
}

void CheckDialog::ShowSummary() {
    int counts[4] = {};
    int learned = 0;
    for (std::size_t i = 0; i < findings_.size(); ++i) {
        if (findings_[i])
            ++counts[static_cast<int>(findings_[i]->state)];
        learned += learned_[i] ? 1 : 0;
    }
    QString text = QString("Done! Unchanged %1, Changed %2, Gone %3, Unreachable %4")
                       .arg(counts[0])
                       .arg(counts[1])
                       .arg(counts[2])
                       .arg(counts[3]);
    if (learned > 0)
        text += QString("; learned again %1").arg(learned);
    lblNote->setText(text);
}

const std::optional<SiteFinding> &CheckDialog::Finding(int row) const {
    return findings_.at(static_cast<std::size_t>(row));
}

void CheckDialog::RowChosen() {
    const int row = twRows->currentRow();
    const bool can = row >= 0 && row < RowCount() && !learned_[static_cast<std::size_t>(row)] &&
                     findings_[static_cast<std::size_t>(row)] &&
                     findings_[static_cast<std::size_t>(row)]->CanLearnAgain();
    btnLearn->setEnabled(can);
}

void CheckDialog::btnStopClick() {
    if (check_)
        check_->Stop();
}

void CheckDialog::btnLearnClick() {
    const int row = twRows->currentRow();
    if (row < 0 || row >= RowCount() || !findings_[static_cast<std::size_t>(row)])
        return;
    const std::size_t i = static_cast<std::size_t>(row);
    const LearnedAgain learned = LearnAgain(sites_[i].wid, *findings_[i]);
    learned_[i] = true;
    QTableWidgetItem *cell = twRows->item(row, colState);
    cell->setText(DecodeText(learned.Text()));
    cell->setToolTip(ReasonTip(learned.Text() + "; it was: " + findings_[i]->Text()));
    cell->setForeground(QColor(0x007000));
    RowChosen();
    ShowSummary();
}

void CheckDialog::reject() {
    if (check_)
        check_->Stop();
    QDialog::reject();
}
