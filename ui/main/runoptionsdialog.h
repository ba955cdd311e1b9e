#pragma once

#include <QDialog>

#include "engine/runoptions.h"

class QLabel;
class QPushButton;
class QLineEdit;
class QSpinBox;

// "Action > Run Options...": how many websites a run keeps in flight (and how many browser
// pages among them), a proxy, how transient failures are tried again, how long a request may
// take, how politely each host is treated, and which certificate authorities are trusted. The
// caller keeps the options (and saves them).
class TfrmRunOptions : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmRunOptions(const RunOptions &options, QWidget *owner = nullptr);

    RunOptions Options() const;

    QLabel *lblNote;
    QSpinBox *spAtATime;
    QSpinBox *spBrowserPages;
    QLineEdit *edtProxy;
    QLineEdit *edtProxyUser;
    QLineEdit *edtProxyPassword;
    QSpinBox *spRetries;
    QSpinBox *spFirstDelay;
    QSpinBox *spLaterDelay;
    QSpinBox *spRequestLimit;
    QSpinBox *spHostGap;
    QSpinBox *spHostPerDay;
    QLineEdit *edtCaFile;
    QPushButton *btnCaFile;

  private:
    void btnOKClick();

    RunOptions options_;
};
