#pragma once

#include <QDialog>
#include <string>

#include "app/bytetext.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one line of text that must not be empty. Create, SetTit, SetTxt, exec(); on
// Accepted read Txt (as typed, not trimmed).
class TfrmTextInput : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmTextInput(QWidget *owner = nullptr);

    std::string Tit() const;
    void SetTit(const std::string &text);
    std::string Txt() const;
    void SetTxt(const std::string &text);

    QLabel *lblTitle;
    QLabel *lblMsg;
    QLineEdit *edtTxt;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void btnOKClick();

  private:
    KeptText tit_;
    KeptText txt_;
};
