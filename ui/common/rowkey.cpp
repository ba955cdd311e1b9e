#include "ui/common/rowkey.h"

#include <QAbstractItemView>
#include <QKeySequence>
#include <QShortcut>

void AddRowOpenKey(QAbstractItemView *list, const std::function<void()> &open) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), list);
        shortcut->setContext(Qt::WidgetShortcut);
        QObject::connect(shortcut, &QShortcut::activated, list, open);
    }
}
