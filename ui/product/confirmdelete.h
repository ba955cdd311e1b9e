#pragma once

#include <QString>
#include <functional>

class QTreeWidget;
class QWidget;

// The editors' deletions: each asks first and deletes only on Yes.

// Asks question in a Yes/No box titled "Confirm"; true when the user answers Yes.
bool ConfirmDelete(QWidget *owner, const QString &question);

// The Delete command of an editor's list: with a row selected and the deletion confirmed
// (question gives the question for the row's key), erase deletes the row's key from the
// database, then the row goes and its neighbour is selected. When erase throws, the list
// stays as it was.
void DeleteSelectedRow(QWidget *owner, QTreeWidget *list,
                       const std::function<QString(long long id)> &question,
                       void (*erase)(long long id));
