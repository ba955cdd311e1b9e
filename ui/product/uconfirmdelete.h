#pragma once

class QTreeWidget;
class QWidget;

// The editors' deletions: each asks first and deletes only on Yes.

// Asks question in a Yes/No box titled "Confirm"; true when the user answers Yes.
bool ConfirmDelete(QWidget *owner, const char *question);

// The Delete command of an editor's list: with a row selected and the deletion confirmed,
// erase deletes the row's key from the database, then the row goes and its neighbour is
// selected. When erase throws, the list stays as it was.
void DeleteSelectedRow(QWidget *owner, QTreeWidget *list, const char *question,
                       void (*erase)(long long id));
