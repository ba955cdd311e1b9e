#pragma once

#include <QApplication>

#include "app/appnames.h"

// The application object: an error that escapes an event handler is shown in a message
// box with its text, and the program goes on.
class Application : public QApplication {
  public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Shows the text of an error in the default error box.
    static void ShowException(const std::exception &e);
};
