#include "ui/common/windowsize.h"

#include <QCoreApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

QSize FirstMainWindowSize(const QSize &room) {
    const QSize wanted = (room * 7 / 10).expandedTo(QSize(900, 600)).boundedTo(QSize(1600, 1000));
    return wanted.boundedTo(room);
}

void ResizeToScreen(QWidget *dialog, const QSize &wanted) {
    QSize size = wanted;
    if (const QScreen *screen = dialog->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog->resize(size.expandedTo(dialog->minimumSizeHint()));
}

std::unique_ptr<QSettings> UserSettings() {
    return std::make_unique<QSettings>(QSettings::UserScope, "Quillmate",
                                       QCoreApplication::applicationName());
}
