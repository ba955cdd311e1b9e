#include "ui/product/udata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/bytetext.h"
#include "app/dialogbuttons.h"
#include "app/help.h"
#include "records/valuetext.h"
#include "ui/product/reportlist.h"

namespace {
enum { colName = 0, colValue = 1 };

// A list cell holds one line: the value's line breaks are shown as blanks. A password
// shows as dots.
QString CellText(const ValueRow &row) {
    if (IsPasswordAttribute(row.inam) && !row.val.empty())
        return MaskedValueText();
    QString text = ValueFieldText(row.val);
    text.replace(QChar('\n'), QChar(' '));
    return text;
}

// A text field's text exactly as typed. The field's plain text would turn every
// non-breaking space into a plain one.
QString RawText(const QPlainTextEdit *edit) {
    // The raw text separates paragraphs with U+2029 and soft line breaks with U+2028. Both become
    // "\n", so the result can be compared with fieldText_.
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    text.replace(QChar::LineSeparator, QChar('\n'));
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
    edtSecret = new QLineEdit(this);
    edtSecret->setObjectName("edtSecret");
    edtSecret->setEchoMode(QLineEdit::Password);
    edtSecret->setVisible(false);
    edtSecret->installEventFilter(this);
    btnSetValue = new QPushButton("Set Value", this);
    btnSetValue->setObjectName("btnSetValue");
    btnSetValue->setDefault(true);
    cbWantReturns = new QCheckBox("Want Returns", this);
    cbWantReturns->setObjectName("cbWantReturns");
    cbShow = new QCheckBox("Show", this);
    cbShow->setObjectName("cbShow");
    cbShow->setToolTip("Show the password in clear");
    cbShow->setEnabled(false);
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setToolTip(
        "Closes the editor. Values given with Set Value are saved all the same; text typed "
        "and not yet given with Set Value is dropped.");
    btnHelp = new QPushButton("Help", this);
    btnHelp->setObjectName("btnHelp");

    auto *valueSide = new QVBoxLayout;
    valueSide->addWidget(btnSetValue);
    valueSide->addWidget(cbWantReturns);
    valueSide->addWidget(cbShow);
    valueSide->addStretch();
    auto *valueLine = new QHBoxLayout;
    valueLine->addWidget(mmVal, 1);
    valueLine->addWidget(edtSecret, 1, Qt::AlignTop);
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
    setSizeGripEnabled(true);
    resize(440, 420);
    AddHelpKey(this, [this] { btnHelpClick(); });
    cbProducts->setFocus();

    SetTabChain({cbProducts, lvNvs, mmVal, edtSecret, btnSetValue, cbWantReturns, cbShow, btnOK,
                 btnCancel, btnHelp});

    cbProducts->addItem("--- Product Lists ---");
    entries_ = ReadProductEntries();
    for (const ProductEntry &p : entries_)
        cbProducts->addItem(DecodeText(p.pnam));
    cbProducts->setCurrentIndex(0);

    connect(cbProducts, &QComboBox::activated, this, &TfrmProductData::cbProductsChange);
    connect(lvNvs, &QTreeWidget::itemSelectionChanged, this, &TfrmProductData::lvNvsSelectItem);
    // A row chosen with the mouse is there to be given a value: typing goes to the field.
    connect(lvNvs, &QTreeWidget::itemClicked, this, [this] { ValueField()->setFocus(); });
    connect(cbShow, &QCheckBox::toggled, this, &TfrmProductData::UpdateValueField);
    connect(btnSetValue, &QPushButton::clicked, this, &TfrmProductData::btnSetValueClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmProductData::btnHelpClick);
}

// The "::" picks the database function instead of this method. While no product is shown rows_ is
// empty, and that function returns without writing.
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
        Application::ShowException(e);
    }
}

void TfrmProductData::ShowProduct(int entry) {
    std::vector<ValueRow> rows;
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
    for (const ValueRow &row : rows_) {
        auto *item = new QTreeWidgetItem;
        item->setText(colName, DecodeText(row.inam));
        item->setText(colValue, CellText(row));
        lvNvs->addTopLevelItem(item);
    }
    UpdateValueField();
}

void TfrmProductData::ShowProductOf(long long pid) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].pid == pid) {
            const int entry = static_cast<int>(i) + 1;
            cbProducts->setCurrentIndex(entry);
            // Called directly because setting the index in code does not emit activated. For
            // entries_[2] the index is 3.
            cbProductsChange();
            // The product is chosen already: the first value is what comes next.
            if (QTreeWidgetItem *first = lvNvs->topLevelItem(0)) {
                SelectRow(lvNvs, first);
                ValueField()->setFocus();
            }
            return;
        }
    }
}

// The position serves both lvNvs and rows_, as they run in parallel. Callers must check for -1
// before indexing.
int TfrmProductData::SelectedPos() const {
    const auto selected = lvNvs->selectedItems();
    return selected.isEmpty() ? -1 : lvNvs->indexOfTopLevelItem(selected.first());
}

QWidget *TfrmProductData::ValueField() const {
    return secretField_ ? static_cast<QWidget *>(edtSecret) : mmVal;
}

QString TfrmProductData::FieldText() const {
    return secretField_ ? edtSecret->text() : RawText(mmVal);
}

// Both fields get the text, so the hidden one never keeps a value from an earlier row.
void TfrmProductData::SetFieldText(const QString &text) {
    mmVal->setPlainText(text);
    edtSecret->setText(text);
}

void TfrmProductData::UpdateValueField() {
    const int pos = SelectedPos();
    // The position is tested first, so rows_ is not indexed with -1 when nothing is selected.
    const bool password = pos >= 0 && IsPasswordAttribute(rows_[pos].inam);
    cbShow->setEnabled(password);
    const bool secret = password && !cbShow->isChecked();
    if (secret == secretField_)
        return;
    // What the user typed so far goes along to the other field.
    const QString text = FieldText();
    // Text and focus are both read before secretField_ flips, since FieldText and ValueField
    // follow that flag and hiding a focused field takes its focus away. Checking "Show" on a
    // password row thus moves the half-typed text to mmVal with the cursor following.
    const bool focused = focusWidget() == ValueField();
    secretField_ = secret;
    mmVal->setVisible(!secret);
    edtSecret->setVisible(secret);
    SetFieldText(text);
    if (focused)
        ValueField()->setFocus();
}

void TfrmProductData::ShowValue(const std::string &val) {
    // Bytes and text are kept as a pair: GiveValue compares the field with fieldText_ and, when
    // they are equal, returns fieldBytes_. This protects bytes that would not survive the trip
    // through text.
    fieldBytes_ = val;
    fieldText_ = ValueFieldText(val);
    SetFieldText(fieldText_);
}

void TfrmProductData::lvNvsSelectItem() {
    const int pos = SelectedPos();
    if (pos < 0)
        return;
    // The switch may carry over text typed for the previous row; ShowValue then replaces it with
    // this row's value.
    UpdateValueField();
    ShowValue(rows_[pos].val);
}

void TfrmProductData::GiveValue(int pos) {
    const QString typed = FieldText();
    ValueRow &row = rows_[pos];
    // The stored bytes go back unchanged unless the user edited the text.
    row.val = typed == fieldText_ ? fieldBytes_ : FieldTextValue(typed);
    row.changed = true;
    lvNvs->topLevelItem(pos)->setText(colValue, CellText(row));
    fieldBytes_ = row.val;
    fieldText_ = typed;
}

void TfrmProductData::btnSetValueClick() {
    const int pos = SelectedPos();
    if (pos < 0)
        return;
    GiveValue(pos);
    // Past the last row topLevelItem returns null, so the selection stays where it is. Otherwise
    // the next row is ready for typing, and a product can be filled in with Enter alone.
    if (QTreeWidgetItem *next = lvNvs->topLevelItem(pos + 1)) {
        SelectRow(lvNvs, next);  // shows its value
        ValueField()->setFocus();
    }
}

void TfrmProductData::btnHelpClick() {
    ShowHelpTopic("data.html");
}

void TfrmProductData::done(int result) {
    try {
        // "OK" keeps what was typed for the selected row as if it had been set.
        if (const int pos = SelectedPos();
            result == Accepted && pos >= 0 && FieldText() != fieldText_)
            GiveValue(pos);
        SaveValues();
    } catch (const std::exception &e) {
        Application::ShowException(e);
        return;
    }
    QDialog::done(result);
}

bool TfrmProductData::eventFilter(QObject *watched, QEvent *event) {
    // Without "Want Returns" the Enter key in the value field belongs to "Set Value"; a
    // password field takes one line.
    if ((watched == edtSecret || (watched == mmVal && !cbWantReturns->isChecked())) &&
        event->type() == QEvent::KeyPress) {
        // Only the key code is compared, so Enter with Shift counts as well, and the keypad's
        // Enter is accepted beside Return.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnSetValue->click();
            // The key ends here: no line break reaches mmVal, and the dialog does not click its
            // default button, the same "Set Value", a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
