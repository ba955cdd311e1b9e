#include "ui/product/utemplet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/bytetext.h"
#include "app/help.h"
#include "records/deleteuse.h"
#include "records/templets.h"
#include "ui/common/rowkey.h"
#include "ui/common/utextinput.h"
#include "ui/product/confirmdelete.h"
#include "ui/product/keyedcombo.h"
#include "ui/product/reportlist.h"
#include "ui/product/utempinput.h"

TfrmTemplet::TfrmTemplet(QWidget *owner) : QDialog(owner) {
    setWindowTitle("Templet");
    setFont(QFont("Arial", 8));

    lblNote = new QLabel("Product Templet: Define attributes of a product.", this);
    lblNote->setObjectName("lblNote");
    cbTemplets = new QComboBox(this);
    cbTemplets->setObjectName("cbTemplets");
    lvItems = new QTreeWidget(this);
    lvItems->setObjectName("lvItems");
    SetUpReportList(lvItems);
    lvItems->setHeaderLabels({"Product Attribute Name"});
    lvItems->setColumnWidth(0, 283);

    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btnNew = button("btnNew", "New");
    btnEdit = button("btnEdit", "Edit");
    btnDelete = button("btnDelete", "Delete");
    btnNewItem = button("btnNewItem", "New Item");
    btnDelItem = button("btnDelItem", "Delete Item");
    btnClose = button("btnClose", "Close");
    btnHelp = button("btnHelp", "Help");

    auto *left = new QVBoxLayout;
    left->addWidget(lblNote);
    left->addWidget(cbTemplets);
    left->addWidget(lvItems, 1);
    auto *right = new QVBoxLayout;
    for (QPushButton *b : {btnNew, btnEdit, btnDelete})
        right->addWidget(b);
    right->addSpacing(12);
    right->addWidget(btnNewItem);
    right->addWidget(btnDelItem);
    right->addStretch();
    right->addWidget(btnClose);
    right->addWidget(btnHelp);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    setSizeGripEnabled(true);
    resize(420, 340);
    AddHelpKey(this, [this] { btnHelpClick(); });
    cbTemplets->setFocus();

    cbTemplets->addItem("--- Templet Lists ---", QVariant::fromValue<qlonglong>(0));
    for (const TempletEntry &t : ReadTempletEntries())
        AppendEntry(cbTemplets, TempletEntryText(t.tnam, t.pnam), t.tid);
    cbTemplets->setCurrentIndex(0);

    connect(cbTemplets, &QComboBox::activated, this, &TfrmTemplet::cbTempletsChange);
    connect(btnNew, &QPushButton::clicked, this, &TfrmTemplet::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmTemplet::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmTemplet::btnDeleteClick);
    connect(btnNewItem, &QPushButton::clicked, this, &TfrmTemplet::btnNewItemClick);
    connect(btnDelItem, &QPushButton::clicked, this, &TfrmTemplet::btnDelItemClick);
    connect(lvItems, &QTreeWidget::itemDoubleClicked, this, &TfrmTemplet::lvItemsDblClick);
    AddRowOpenKey(lvItems, [this] { lvItemsDblClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmTemplet::btnHelpClick);
}

void TfrmTemplet::cbTempletsChange() {
    // The attributes are read before anything changes, so a failed read leaves the editor
    // as it was.
    const long long tid = ChosenId(cbTemplets);
    std::vector<NamedKey> items;
    try {
        if (tid > 0)
            items = ReadAttributes(tid);
    } catch (...) {
        // The commands act on the current templet: the list must keep showing it.
        cbTemplets->setCurrentIndex(std::max(0, FindId(cbTemplets, tid_)));
        throw;
    }
    tid_ = tid;
    lvItems->clear();
    for (const NamedKey &item : items)
        AddKeyedRow(lvItems, item.id, item.name);
}

void TfrmTemplet::btnNewClick() {
    TfrmTempInput dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const bool user = dlg.IsUserTemplet();
    // A user templet is stored with 0 for both its user templet and its user, whatever the
    // disabled lists still hold. The user may have picked entries there before checking the box.
    const long long tid =
        InsertTemplet(dlg.TNam(), user ? 0 : dlg.UserTempletID(), user ? 0 : dlg.UserID(),
                      user ? kUserTemplet : kProductTemplet);
    AppendEntry(cbTemplets, dlg.TNam() + dlg.UserName(), tid);
    // Selecting the new entry emits no activated signal, so cbTempletsChange is called to make it
    // current. A later New Item then goes to this templet.
    cbTemplets->setCurrentIndex(cbTemplets->count() - 1);
    cbTempletsChange();
}

void TfrmTemplet::btnEditClick() {
    if (tid_ == 0)
        return;
    TfrmTempInput dlg(this);
    dlg.LoadTemplet(tid_);
    if (dlg.exec() != QDialog::Accepted)
        return;
    UpdateTemplet(tid_, dlg.UserID(), dlg.TNam());
    // Only the text changes; the entry keeps its key and its place. The name and user are joined
    // as stored bytes and decoded together for display.
    cbTemplets->setItemText(cbTemplets->currentIndex(), DecodeText(dlg.TNam() + dlg.UserName()));
}

void TfrmTemplet::btnDeleteClick() {
    if (tid_ == 0)
        return;
    // The websites are counted before the question is shown, so the user sees what else would go
    // with the templet.
    if (!ConfirmDelete(this, QuestionWithUse("Are you sure to delete current templet?\nThis "
                                             "would also delete all products using\nthis "
                                             "templet, continue to delete anyway?",
                                             TempletWebsitesText(CountTempletWebsites(tid_)))))
        return;
    DeleteTemplet(tid_);
    // The entry is looked up while tid_ still holds the deleted key; cbTempletsChange resets it
    // below.
    cbTemplets->removeItem(FindId(cbTemplets, tid_));
    // Removing the current entry makes the combo box settle on another by itself. Going to the
    // heading instead makes cbTempletsChange see key 0, which empties the attribute list and sets
    // tid_ to 0 without a read.
    cbTemplets->setCurrentIndex(0);
    cbTempletsChange();
}

void TfrmTemplet::btnNewItemClick() {
    if (tid_ == 0)
        return;
    TfrmTextInput dlg(this);
    dlg.SetTit("New Attribute: Enter the attribute name.");
    dlg.SetTxt("");
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The insert returns the iid that the new row carries as its key, so it has to run before the
    // row is made.
    const long long iid = InsertAttribute(tid_, dlg.Txt());
    SelectRow(lvItems, AddKeyedRow(lvItems, iid, dlg.Txt()));
}

void TfrmTemplet::lvItemsDblClick() {
    KeyedItem *row = SelectedRow(lvItems);
    if (!row)
        return;
    TfrmTextInput dlg(this);
    dlg.SetTxt(row->name);
    dlg.SetTit("Attribute Modification: Enter attribute name.");
    if (dlg.exec() != QDialog::Accepted)
        return;
    RenameAttribute(row->id, dlg.Txt());
    row->SetName(dlg.Txt());
}

void TfrmTemplet::btnDelItemClick() {
    DeleteSelectedRow(
        this, lvItems,
        [](long long iid) {
            // The count in the question is taken for the iid passed in, from the elements bound to
            // that attribute.
            return QuestionWithUse(
                "Delete an attribute of a templet would also\ndelete product "
                "data items that related with\nthis items, continue to "
                "delete anyway?",
                BoundElementsText(CountBoundElements(iid)));
        },
        DeleteAttribute);
}

void TfrmTemplet::btnHelpClick() {
    ShowHelpTopic("templet.html");
}
