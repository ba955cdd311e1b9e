#include "ui/product/confirmdelete.h"

#include "app/msgbox.h"
#include "ui/product/reportlist.h"

bool ConfirmDelete(QWidget *owner, const QString &question) {
    return MsgBox(owner, question, "Confirm", QMessageBox::Question,
                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void DeleteSelectedRow(QWidget *owner, QTreeWidget *list,
                       const std::function<QString(long long id)> &question,
                       void (*erase)(long long id)) {
    KeyedItem *row = SelectedRow(list);
    if (!row || !ConfirmDelete(owner, question(row->id)))
        return;
    erase(row->id);
    RemoveRowSelectNeighbour(list, row);
}
