#pragma once

#include <QWidget>

class QTextBrowser;
class QToolButton;

// The help window: a topic's page below Back, Forward and Home (the contents). Escape and
// Ctrl+W close it. It belongs to no window and does not keep the program running.
class HelpBrowserWindow : public QWidget {
  public:
    HelpBrowserWindow();

    QTextBrowser *browser;
    QToolButton *btnBack;
    QToolButton *btnForward;
    QToolButton *btnHome;
};
