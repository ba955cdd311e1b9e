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

void ShowHelpTopic(const std::string &topic) {
    const QString path = QString::fromStdString(HelpTopicPath(topic));
    // No owner: the help window stays open on its own while the program runs.
    auto *browser = new QTextBrowser;
    browser->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the main window ends the program even while help windows are open.
    browser->setAttribute(Qt::WA_QuitOnClose, false);
    browser->setObjectName("helpWindow");
    browser->setWindowTitle("Quillmate Help");
    browser->setOpenExternalLinks(true);
    browser->resize(640, 480);
    if (QFile::exists(path)) {
        browser->setSource(QUrl::fromLocalFile(path));
    } else {
        browser->setPlainText("The help topic could not be found:\n" + path);
    }
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, browser, &QObject::deleteLater);
    browser->show();
}
