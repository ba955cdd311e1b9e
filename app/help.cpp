#include "app/help.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <algorithm>
#include <cctype>

#include "app/apppath.h"

std::string HelpTopicPath(const std::string &topic) {
    std::string lower = topic;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return HelpFolder(AppPath) + lower;
}

namespace {
// The open help window, if any: the next topic is shown in it.
QTextBrowser *OpenHelpWindow() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "helpWindow")
            return qobject_cast<QTextBrowser *>(w);
    }
    return nullptr;
}

QTextBrowser *NewHelpWindow() {
    // No owner: the help window stays open on its own while the program runs.
    auto *browser = new QTextBrowser;
    browser->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the main window ends the program even while the help window is open.
    browser->setAttribute(Qt::WA_QuitOnClose, false);
    browser->setObjectName("helpWindow");
    browser->setWindowTitle("Quillmate Help");
    browser->setOpenExternalLinks(true);
    // Wide enough for the pictures of the main window and the website dialog.
    browser->resize(800, 640);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, browser, &QObject::deleteLater);
    return browser;
}

// Places the help window as a window of its own (owner nullptr) or of a modal dialog,
// keeping where it stands on the screen and whether it is shown.
void SetOwner(QTextBrowser *browser, QWidget *owner) {
    if (browser->parentWidget() == owner)
        return;
    const QRect place = browser->geometry();
    const bool shown = browser->isVisible();
    browser->setParent(owner, Qt::Window);
    if (shown) {
        browser->setGeometry(place);
        browser->show();
    }
}

// While a modal dialog runs, every other window is blocked, so help opened from a dialog
// could not be scrolled or followed. The help window therefore belongs to the running
// modal dialog, and goes on to the next one down (or stands alone) when that dialog ends.
void FollowModalDialog(QTextBrowser *browser) {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == browser || (modal && browser->isAncestorOf(modal)))
        modal = nullptr;
    SetOwner(browser, modal);
    if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        // Finished is sent once the dialog is hidden, so the next modal one is active then.
        QObject::connect(
            dialog, &QDialog::finished, browser, [browser] { FollowModalDialog(browser); },
            Qt::SingleShotConnection);
    }
}
}  // namespace

void ShowHelpTopic(const std::string &topic) {
    const QString path = QString::fromStdString(HelpTopicPath(topic));
    QTextBrowser *browser = OpenHelpWindow();
    if (!browser)
        browser = NewHelpWindow();
    if (QFile::exists(path)) {
        browser->setSource(QUrl::fromLocalFile(path));
    } else {
        browser->setSource(QUrl());
        browser->setPlainText("The help topic could not be found:\n" + path);
    }
    FollowModalDialog(browser);
    browser->setWindowState(browser->windowState() & ~Qt::WindowMinimized);
    browser->show();
    browser->raise();
    browser->activateWindow();
}
