#include <QEventLoop>
#include <memory>

#include "app/application.h"
#include "app/initapp.h"
#include "app/services.h"
#include "app/udm.h"
#include "engine/uimgval.h"
#include "ui/main/umain.h"

int main(int argc, char *argv[]) {
    TApplication app(argc, argv);
    std::unique_ptr<SharedServices> services;
    if (!InitApp(services))
        return 0;
    QApplication::setApplicationName("Quillmate");
    QApplication::setApplicationDisplayName("Quillmate");
    // While a request waits, windows repaint and commands such as "Stop!" stay usable.
    dm->http.SetEventPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
    dm->imgValPrompt = ShowImgValDialog;
    int rc = 0;
    {
        TfrmMain frmMain;
        frmMain.show();
        rc = app.exec();
    }
    return rc;
}
