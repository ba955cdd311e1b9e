#pragma once

// What lists and boxes show, as text.

#include <QComboBox>
#include <QStringList>
#include <QTreeWidget>

inline QStringList Entries(const QComboBox *box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// One column of a list's rows, top to bottom.
inline QStringList Column(const QTreeWidget *list, int column = 0) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(column);
    return out;
}
