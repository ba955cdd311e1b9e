#pragma once

#include <QTreeWidgetItem>
#include <string>

// A row of an editor's list: carries the key of what it shows and the stored bytes of its
// name, so that an edit starts from exactly what is stored.
class KeyedItem : public QTreeWidgetItem {
  public:
    KeyedItem(long long key, const std::string &stored) : id(key), name(stored) {}
    // Keeps a new stored name and shows it in the first column.
    void SetName(const std::string &stored);
    long long id;
    std::string name;
    long long tid = 0;  // the templet of a product row
};

class QTreeWidget;

// Appends a row that shows name in its first column.
KeyedItem *AddKeyedRow(QTreeWidget *list, long long id, const std::string &name);

// The list's selected row, or nullptr.
KeyedItem *SelectedRow(const QTreeWidget *list);

// Makes a row the only selected one and scrolls it into view.
void SelectRow(QTreeWidget *list, QTreeWidgetItem *row);

// Removes a row and selects its neighbour: the row below it or, when there is none, the
// row above it; nothing is selected when it was the only row.
void RemoveRowSelectNeighbour(QTreeWidget *list, KeyedItem *row);

// A read-only list in report style with whole-row selection, whose selection stays visible
// when it loses the focus.
void SetUpReportList(QTreeWidget *list);
