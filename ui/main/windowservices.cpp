#include "ui/main/windowservices.h"

#include <QApplication>
#include <QEventLoop>
#include <memory>
#include <stdexcept>

#include "app/application.h"
#include "app/udm.h"
#include "engine/uimgval.h"
#include "ui/main/umain.h"

void ConnectServices() {
    // While a request waits, windows repaint and commands such as "Stop!" stay usable.
    const auto pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); };
    dm->http.SetEventPump(pump);
    // Also while a statement waits for another program's lock, so "Stop!" can be reached.
    dm->conn.SetEventPump(pump);
    dm->imgValPrompt = ShowImgValDialog;
}

int RunMainWindow() {
    std::unique_ptr<TfrmMain> frmMain;
    // The window is built before the event loop runs, outside the loop's error box.
    try {
        frmMain = std::make_unique<TfrmMain>();
        frmMain->show();
    } catch (const std::exception &e) {
        Application::ShowException(e);
        return 1;
    } catch (...) {
        Application::ShowException(std::runtime_error("Unknown error."));
        return 1;
    }
    return QApplication::exec();
}
