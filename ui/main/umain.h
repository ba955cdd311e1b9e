#pragma once

#include <QMainWindow>

// The program's main window; closing it ends the program.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
};
