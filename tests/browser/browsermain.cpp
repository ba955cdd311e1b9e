// Entry point for the browser tests: the browser's flags before the application object,
// which the browser pages need (offscreen, as CTest runs them).
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "browser/browserenv.h"

int main(int argc, char **argv) {
    PrepareBrowserEnvironment();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
