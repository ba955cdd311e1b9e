#include "app/help.h"

#include <QApplication>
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
    browser->resize(640, 480);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, browser, &QObject::deleteLater);
    return browser;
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
    browser->setWindowState(browser->windowState() & ~Qt::WindowMinimized);
    browser->show();
    browser->raise();
    browser->activateWindow();
}
