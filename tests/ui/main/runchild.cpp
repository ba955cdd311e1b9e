// Helper of test_mainrun: runs "Submit Now" for the product chosen at start on the database
// named on the command line, as the program would, until the test kills it.
#include <QApplication>
#include <QEventLoop>
#include <cstdio>
#include <exception>

#include "app/application.h"
#include "app/msgbox.h"
#include "app/services.h"
#include "app/udm.h"
#include "ui/main/umain.h"

int main(int argc, char *argv[]) {
    Application app(argc, argv);
    MsgBoxTesting::Enable();
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm_runchild DATABASE\n");
        return 2;
    }
    try {
        SharedServices services;
        dm->conn.Open(argv[1]);
        dm->http.SetEventPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
        TfrmMain frm;
        RunOptions options = frm.Options();
        options.atATime = 1;
        options.hostGap = 0;
        frm.SetRunOptions(options);
        frm.show();
        frm.miSubmitClick();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qm_runchild: %s\n", e.what());
        return 1;
    }
    return 0;
}
