#include "ui/product/udata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/bytetext.h"
#include "app/dialogbuttons.h"
#include "app/help.h"
#include "ui/product/ureportlist.h"
#include "ui/product/uvaluetext.h"

namespace {
enum { colName = 0, colValue = 1 };

// A list cell holds one line: the value's line breaks are shown as blanks.
QString CellText(const std::string &val) {
    QString text = ValueFieldText(val);
    text.replace(QChar('\n'), QChar(' '));
    return text;
}
}  // namespace

TfrmProductData::TfrmProductData(QWidget *owner) : QDialog(owner) {
    setWindowTitle("Product Data");
    setFont(QFont("Arial", 8));

    lblNote = new QLabel("Product Data: Enter value for every items of a product.", this);
    lblNote->setObjectName("lblNote");
    cbProducts = new QComboBox(this);
    cbProducts->setObjectName("cbProducts");
    lvNvs = new QTreeWidget(this);
    lvNvs->setObjectName("lvNvs");
    SetUpReportList(lvNvs);
    lvNvs->setHeaderLabels({"Attribute Name", "Value"});
    lvNvs->setColumnWidth(colName, 140);
    lvNvs->setColumnWidth(colValue, 140);
    mmVal = new QPlainTextEdit(this);
    mmVal->setObjectName("mmVal");
    mmVal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmVal->setTabChangesFocus(true);
    mmVal->setFixedHeight(64);
    mmVal->installEventFilter(this);
    btnSetValue = new QPushButton("Set Value", this);
    btnSetValue->setObjectName("btnSetValue");
    btnSetValue->setDefault(true);
    cbWantReturns = new QCheckBox("Want Returns", this);
    cbWantReturns->setObjectName("cbWantReturns");
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnHelp = new QPushButton("Help", this);
    btnHelp->setObjectName("btnHelp");

    auto *valueSide = new QVBoxLayout;
    valueSide->addWidget(btnSetValue);
    valueSide->addWidget(cbWantReturns);
    valueSide->addStretch();
    auto *valueLine = new QHBoxLayout;
    valueLine->addWidget(mmVal, 1);
    valueLine->addLayout(valueSide);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNote);
    layout->addWidget(cbProducts);
    layout->addWidget(lvNvs, 1);
    layout->addLayout(valueLine);
    layout->addLayout(buttons);
    resize(400, 400);

    SetTabChain({cbProducts, lvNvs, mmVal, btnSetValue, cbWantReturns, btnOK, btnCancel, btnHelp});

    cbProducts->addItem("--- Product Lists ---");
    entries_ = ReadProductEntries();
    for (const TProductEntry &p : entries_)
        cbProducts->addItem(DecodeText(p.pnam));
    cbProducts->setCurrentIndex(0);

    connect(cbProducts, &QComboBox::activated, this, &TfrmProductData::cbProductsChange);
    connect(lvNvs, &QTreeWidget::itemSelectionChanged, this, &TfrmProductData::lvNvsSelectItem);
    connect(btnSetValue, &QPushButton::clicked, this, &TfrmProductData::btnSetValueClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmProductData::btnHelpClick);
}

void TfrmProductData::SaveValues() {
    ::SaveValues(pid_, rows_);
}

void TfrmProductData::cbProductsChange() {
    const int entry = cbProducts->currentIndex();
    try {
        SaveValues();
        ShowProduct(entry);
    } catch (const std::exception &e) {
        // The list still holds the shown product's rows: the product list names it again.
        cbProducts->setCurrentIndex(shownEntry_);
        TApplication::ShowException(e);
    }
}

void TfrmProductData::ShowProduct(int entry) {
    std::vector<TNvRow> rows;
    long long pid = 0;
    long long tid = 0;
    if (entry > 0) {
        pid = entries_[entry - 1].pid;
        tid = entries_[entry - 1].tid;
        rows = LoadValueRows(pid, tid);
    }
    pid_ = pid;
    tid_ = tid;
    shownEntry_ = entry;
    rows_ = std::move(rows);
    lvNvs->clear();
    for (const TNvRow &row : rows_) {
        auto *item = new QTreeWidgetItem;
        item->setText(colName, DecodeText(row.inam));
        item->setText(colValue, CellText(row.val));
        lvNvs->addTopLevelItem(item);
    }
}

void TfrmProductData::ShowValue(const std::string &val) {
    fieldBytes_ = val;
    fieldText_ = ValueFieldText(val);
    mmVal->setPlainText(fieldText_);
}

void TfrmProductData::lvNvsSelectItem() {
    const auto selected = lvNvs->selectedItems();
    if (selected.isEmpty())
        return;
    ShowValue(rows_[lvNvs->indexOfTopLevelItem(selected.first())].val);
}

void TfrmProductData::btnSetValueClick() {
    const auto selected = lvNvs->selectedItems();
    if (selected.isEmpty())
        return;
    const int pos = lvNvs->indexOfTopLevelItem(selected.first());
    const QString typed = mmVal->toPlainText();
    TNvRow &row = rows_[pos];
    row.val = typed == fieldText_ ? fieldBytes_ : FieldTextValue(typed);
    row.changed = true;
    selected.first()->setText(colValue, CellText(row.val));
    fieldBytes_ = row.val;
    fieldText_ = typed;
    if (QTreeWidgetItem *next = lvNvs->topLevelItem(pos + 1)) {
        SelectRow(lvNvs, next);  // shows its value
        mmVal->setFocus();
    }
}

void TfrmProductData::btnHelpClick() {
    ShowHelpTopic("data.html");
}

void TfrmProductData::done(int result) {
    try {
        SaveValues();
    } catch (const std::exception &e) {
        TApplication::ShowException(e);
        return;
    }
    QDialog::done(result);
}

bool TfrmProductData::eventFilter(QObject *watched, QEvent *event) {
    // Without "Want Returns" the Enter key in the value field belongs to "Set Value".
    if (watched == mmVal && event->type() == QEvent::KeyPress && !cbWantReturns->isChecked()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnSetValue->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
