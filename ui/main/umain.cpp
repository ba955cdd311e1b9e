#include "ui/main/umain.h"

#include <QMenuBar>
#include <QStatusBar>

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent) {
    setWindowTitle("Quillmate");
    resize(696, 480);
    menuBar()->addMenu("&File")->addAction("E&xit", QKeySequence("Ctrl+W"), this,
                                          &QWidget::close);
    statusBar();
}
