#include "app/help.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <algorithm>
#include <cctype>

#include "app/apppath.h"
#include "app/helpwindow.h"

std::string HelpTopicPath(const std::string &topic) {
    std::string lower = topic;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return HelpFolder(AppPath) + lower;
}

QWidget *HelpWindow() {
    // Also while it belongs to a modal dialog: every window counts as top-level here.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "helpWindow")
            return w;
    }
    return nullptr;
}

QTextBrowser *HelpBrowser() {
    auto *window = dynamic_cast<HelpBrowserWindow *>(HelpWindow());
    return window ? window->browser : nullptr;
}

void AddHelpKey(QWidget *window, const std::function<void()> &showTopic) {
    auto *key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, showTopic);
}

namespace {
// Places the help window as a window of its own (owner nullptr) or of a modal dialog,
// keeping where it stands on the screen and whether it is shown.
void SetOwner(QWidget *help, QWidget *owner) {
    if (help->parentWidget() == owner)
        return;
    const QRect place = help->geometry();
    const bool shown = help->isVisible();
    help->setParent(owner, Qt::Window);
    if (shown) {
        help->setGeometry(place);
        help->show();
    }
}

// While a modal dialog runs, every other window is blocked, so help opened from a dialog
// could not be scrolled or followed. The help window therefore belongs to the running
// modal dialog, and goes on to the next one down (or stands alone) when that dialog ends.
void FollowModalDialog(QWidget *help) {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == help || (modal && help->isAncestorOf(modal)))
        modal = nullptr;
    SetOwner(help, modal);
    if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        // Finished is sent once the dialog is hidden, so the next modal one is active then.
        QObject::connect(
            dialog, &QDialog::finished, help, [help] { FollowModalDialog(help); },
            Qt::SingleShotConnection);
    }
}
}  // namespace

void ShowHelpTopic(const std::string &topic) {
    const QString path = QString::fromStdString(HelpTopicPath(topic));
    auto *help = dynamic_cast<HelpBrowserWindow *>(HelpWindow());
    if (!help)
        help = new HelpBrowserWindow;  // no owner: it stays open on its own while the program runs
    if (QFile::exists(path)) {
        help->browser->setSource(QUrl::fromLocalFile(path));
    } else {
        help->browser->setSource(QUrl());
        help->browser->setPlainText("The help topic could not be found:\n" + path);
    }
    FollowModalDialog(help);
    help->setWindowState(help->windowState() & ~Qt::WindowMinimized);
    help->show();
    help->raise();
    help->activateWindow();
}
