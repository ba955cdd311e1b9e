#include "ui/common/usel.h"

#include <QByteArray>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogbuttons.h"
#include "app/help.h"
#include "ui/common/creampanel.h"
#include "ui/common/windowsize.h"

namespace {
constexpr int kNumberRole = Qt::UserRole;
constexpr int kBytesRole = Qt::UserRole + 1;
}  // namespace

TfrmSel::TfrmSel(QWidget *owner) : QDialog(owner) {
    setWindowTitle("Please select...");
    setFont(QFont("Arial", 8));

    auto *panel = new CreamPanel(this);
    lblNote = new QLabel("Please select a URL type:", panel);
    lblNote->setObjectName("lblNote");
    lblNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblNote->setMinimumHeight(22);
    lbItems = new QListWidget(panel);
    lbItems->setObjectName("lbItems");
    lbItems->setFrameShape(QFrame::NoFrame);
    lbItems->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette cream = lbItems->palette();
    cream.setColor(QPalette::Base, CreamPanel::Cream());
    lbItems->setPalette(cream);
    panel->SetFirstLine(lblNote);

    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(10, 4, 10, 10);
    panelLayout->setSpacing(8);
    panelLayout->addWidget(lblNote);
    panelLayout->addWidget(lbItems);

    const DialogButtons buttons = AddDialogButtons(this);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons.row);
    // Long entries (a form's address and fields) can be read by making the dialog larger.
    panel->setMinimumWidth(320);
    lbItems->setMinimumHeight(140);
    setSizeGripEnabled(true);
    resize(sizeHint().expandedTo(QSize(360, 240)));

    SetTabChain({lbItems, btnOK, btnCancel});
    lbItems->setFocus();
    AddHelpKey(this, [] { ShowHelpTopic("dialogs.html"); });

    connect(btnOK, &QPushButton::clicked, this, &TfrmSel::btnOKClick);
    // Ctrl+click would clear the selection; one item stays chosen while the list has any.
    connect(lbItems, &QListWidget::itemSelectionChanged, this, [this] {
        if (lbItems->count() > 0 && lbItems->selectedItems().isEmpty()) {
            const int row = lbItems->currentRow();
            lbItems->setCurrentRow(row >= 0 ? row : 0, QItemSelectionModel::ClearAndSelect);
        }
    });
    connect(lbItems, &QListWidget::itemDoubleClicked, this, &TfrmSel::btnOKClick);
}

void TfrmSel::SetNote(const std::string &text) {
    lblNote->setText(DecodeText(text));
}

void TfrmSel::AddItem(const std::string &text, int number) {
    auto *item = new QListWidgetItem(DecodeText(text), lbItems);
    // A line wider than the dialog can be read whole where it stands.
    item->setToolTip(item->text());
    item->setData(kNumberRole, number);
    // The bytes as given are kept for Txt(), so its result does not depend on turning the shown
    // text back into bytes.
    item->setData(kBytesRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

int TfrmSel::Idx() const {
    const auto selected = lbItems->selectedItems();
    return selected.isEmpty() ? -1 : lbItems->row(selected.front());
}

int TfrmSel::IdxN() const {
    const int idx = Idx();
    return idx < 0 ? 0 : lbItems->item(idx)->data(kNumberRole).toInt();
}

std::string TfrmSel::Txt() const {
    const int idx = Idx();
    return idx < 0 ? std::string()
                   : lbItems->item(idx)->data(kBytesRole).toByteArray().toStdString();
}

void TfrmSel::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimized window is
    // restored; the user's selection must not go back to the first row then.
    if (!event->spontaneous())
        FormShow();
}

void TfrmSel::FormShow() {
    if (lbItems->count() > 0)
        lbItems->setCurrentRow(0);
    FitItems();
}

void TfrmSel::FitItems() {
    // Wide enough for the longest entry (a form's address and its fields), within the
    // screen, and still centred where it was placed.
    const int wanted = lbItems->sizeHintForColumn(0) + width() - lbItems->viewport()->width();
    if (wanted <= width())
        return;
    const QRect before = geometry();
    ResizeToScreen(this, QSize(wanted, height()));
    QRect placed = geometry();
    // Only the horizontal centre is restored; the vertical place stays as the resize left it.
    placed.moveCenter(QPoint(before.center().x(), placed.center().y()));
    if (const QScreen *s = screen()) {
        const QRect room = s->availableGeometry();
        // The left limit is applied last, so it wins when both edges cannot fit.
        placed.moveLeft(
            std::max(room.left(), std::min(placed.left(), room.right() - placed.width())));
    }
    move(placed.topLeft());
}

void TfrmSel::btnOKClick() {
    if (Idx() == -1) {
        lblNote->setText("Please select a URL type.");
        lbItems->setFocus();
        return;
    }
    accept();
}
