// Entry point for window tests: a QApplication for the whole run, message boxes answered
// by the tests.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/msgbox.h"
#include "browser/browserenv.h"

int main(int argc, char **argv) {
    // Windows that run Browser websites need the browser's flags before the application.
    PrepareBrowserEnvironment();
    Application app(argc, argv);
    MsgBoxTesting::Enable();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
