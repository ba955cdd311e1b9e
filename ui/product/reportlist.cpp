#include "ui/product/reportlist.h"

#include <QTreeWidget>

#include "app/bytetext.h"

void KeyedItem::SetName(const std::string &stored) {
    name = stored;
    setText(0, DecodeText(name));
}

KeyedItem *AddKeyedRow(QTreeWidget *list, long long id, const std::string &name) {
    auto *row = new KeyedItem(id, name);
    row->setText(0, DecodeText(name));
    list->addTopLevelItem(row);
    return row;
}

KeyedItem *SelectedRow(const QTreeWidget *list) {
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<KeyedItem *>(selected.first());
}

void SelectRow(QTreeWidget *list, QTreeWidgetItem *row) {
    list->clearSelection();
    list->setCurrentItem(row);
    row->setSelected(true);
    list->scrollToItem(row);
}

void RemoveRowSelectNeighbour(QTreeWidget *list, KeyedItem *row) {
    const int pos = list->indexOfTopLevelItem(row);
    QTreeWidgetItem *next = list->topLevelItem(pos + 1);
    if (!next)
        next = list->topLevelItem(pos - 1);
    delete row;
    list->clearSelection();
    if (next)
        SelectRow(list, next);
}

void SetUpReportList(QTreeWidget *list) {
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSortingEnabled(false);
    list->setAllColumnsShowFocus(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    list->setPalette(pal);
}
