#include "app/helpwindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/help.h"

namespace {
QToolButton *NewButton(QWidget *parent, const char *name, const QString &caption,
                       QStyle::StandardPixmap icon, const QKeySequence &key, const QString &tip) {
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setToolTip(tip);
    // The caption's mnemonic stays usable beside the key.
    auto *shortcut = new QShortcut(key, parent);
    QObject::connect(shortcut, &QShortcut::activated, b, &QToolButton::click);
    return b;
}
}  // namespace

HelpBrowserWindow::HelpBrowserWindow() {
    setObjectName("helpWindow");
    setWindowTitle("Quillmate Help");
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the main window ends the program even while the help window is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    btnBack = NewButton(this, "btnBack", "&Back", QStyle::SP_ArrowBack, QKeySequence::Back,
                        "Back to the page shown before (Alt+Left)");
    btnForward = NewButton(this, "btnForward", "&Forward", QStyle::SP_ArrowForward,
                           QKeySequence::Forward, "Forward again (Alt+Right)");
    btnHome = NewButton(this, "btnHome", "&Home", QStyle::SP_DirHomeIcon,
                        QKeySequence(Qt::ALT | Qt::Key_Home), "The contents (Alt+Home)");
    btnBack->setEnabled(false);
    btnForward->setEnabled(false);
    browser = new QTextBrowser(this);
    browser->setObjectName("helpBrowser");
    browser->setOpenExternalLinks(true);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->addWidget(btnBack);
    buttons->addWidget(btnForward);
    buttons->addWidget(btnHome);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(browser, 1);
    // Wide enough for the pictures of the main window and the website dialog, on screens
    // that have the room.
    QSize size(900, 700);
    if (const QScreen *shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() * 9 / 10);
    resize(size);

    for (const QKeySequence &key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *close = new QShortcut(key, this);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }
    connect(browser, &QTextBrowser::backwardAvailable, btnBack, &QWidget::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, btnForward, &QWidget::setEnabled);
    connect(btnBack, &QToolButton::clicked, browser, &QTextBrowser::backward);
    connect(btnForward, &QToolButton::clicked, browser, &QTextBrowser::forward);
    connect(btnHome, &QToolButton::clicked, this, [] { ShowHelpTopic("index.html"); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
}
