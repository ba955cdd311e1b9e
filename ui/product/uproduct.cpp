#include "ui/product/uproduct.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/bytetext.h"
#include "app/help.h"
#include "records/deleteuse.h"
#include "records/products.h"
#include "ui/common/rowkey.h"
#include "ui/product/confirmdelete.h"
#include "ui/product/reportlist.h"
#include "ui/product/uprodinput.h"

namespace {
enum { colPName = 0, colTName = 1 };  // AddKeyedRow shows the name in column 0

KeyedItem *AddProductRow(QTreeWidget *list, const ProductRow &p) {
    KeyedItem *row = AddKeyedRow(list, p.pid, p.pnam);
    row->tid = p.tid;
    row->setText(colTName, DecodeText(p.tnam));
    return row;
}
}  // namespace

TfrmProduct::TfrmProduct(QWidget *owner) : QDialog(owner) {
    setWindowTitle("Product");
    setFont(QFont("Arial", 8));

    lblNote = new QLabel("Product Management: Correlate product with templet.", this);
    lblNote->setObjectName("lblNote");
    lvProducts = new QTreeWidget(this);
    lvProducts->setObjectName("lvProducts");
    SetUpReportList(lvProducts);
    lvProducts->setHeaderLabels({"Product Name", "Templet Name"});
    lvProducts->setColumnWidth(colPName, 140);
    lvProducts->setColumnWidth(colTName, 143);

    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    btnNew = button("btnNew", "New");
    btnNew->setDefault(true);
    btnEdit = button("btnEdit", "Edit");
    btnDelete = button("btnDelete", "Delete");
    btnClose = button("btnClose", "Close");
    btnHelp = button("btnHelp", "Help");

    auto *left = new QVBoxLayout;
    left->addWidget(lblNote);
    left->addWidget(lvProducts, 1);
    auto *right = new QVBoxLayout;
    right->addSpacing(lblNote->sizeHint().height());
    for (QPushButton *b : {btnNew, btnEdit, btnDelete})
        right->addWidget(b);
    right->addStretch();
    right->addWidget(btnClose);
    right->addWidget(btnHelp);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    setSizeGripEnabled(true);
    resize(420, 320);
    AddHelpKey(this, [this] { btnHelpClick(); });
    lvProducts->setFocus();

    for (const ProductRow &p : ReadProductRows())
        AddProductRow(lvProducts, p);

    connect(btnNew, &QPushButton::clicked, this, &TfrmProduct::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmProduct::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmProduct::btnDeleteClick);
    connect(lvProducts, &QTreeWidget::itemDoubleClicked, this, &TfrmProduct::btnEditClick);
    // Enter on a row edits it; elsewhere it presses "New", the default button.
    AddRowOpenKey(lvProducts, [this] { btnEditClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmProduct::btnHelpClick);
}

void TfrmProduct::btnNewClick() {
    TfrmProdInput dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const long long pid = InsertProduct(dlg.TID(), dlg.PNam());
    KeyedItem *row = AddProductRow(lvProducts, {pid, dlg.PNam(), dlg.TID(), dlg.TNam()});
    SelectRow(lvProducts, row);
}

void TfrmProduct::btnEditClick() {
    KeyedItem *row = SelectedRow(lvProducts);
    if (!row)
        return;
    TfrmProdInput dlg(this);
    dlg.SetPNam(row->name);
    dlg.SetTID(row->tid);
    if (dlg.exec() != QDialog::Accepted)
        return;
    RenameProduct(row->id, dlg.PNam());
    row->SetName(dlg.PNam());
}

void TfrmProduct::btnDeleteClick() {
    DeleteSelectedRow(
        this, lvProducts,
        [](long long pid) {
            // The question is built for the pid passed in and includes the product templets that
            // have this product as their user, since deleting it leaves them without one.
            return QuestionWithUse(
                "Are you sure to delete this product?\nThis would also "
                "delete all its data!\nContinue to delete anyway?",
                UserOfTempletsText(TempletsNamingUser(pid)));
        },
        DeleteProduct);
}

void TfrmProduct::btnHelpClick() {
    ShowHelpTopic("product.html");
}
