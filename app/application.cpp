#include "app/application.h"

#include "app/msgbox.h"

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowException(e);
    } catch (...) {
        ShowException(std::runtime_error("Unknown error."));
    }
    return false;
}

void Application::ShowException(const std::exception &e) {
    MsgBox(activeWindow(), QString::fromUtf8(e.what()), "Quillmate", QMessageBox::Critical,
           QMessageBox::Ok);
}
