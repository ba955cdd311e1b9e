#pragma once

#include <functional>

class QAbstractItemView;

// Enter (or Return) on a row of list opens it, as a double-click does, also in a dialog
// whose default button would otherwise take the key. open decides what a row without a
// selection does.
void AddRowOpenKey(QAbstractItemView *list, const std::function<void()> &open);
