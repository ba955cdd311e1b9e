#pragma once

#include <QDialog>
#include <string>

#include "app/bytetext.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a product's name and templet. New: exec(), then on Accepted read TID, PNam and
// TNam. Edit: SetPNam and SetTID (which locks the templet list) first. Nothing is written
// to the database here.
class TfrmProdInput : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmProdInput(QWidget *owner = nullptr);

    std::string PNam() const;
    void SetPNam(const std::string &pnam);
    // The chosen templet, 0 when none is chosen.
    long long TID() const;
    // Above 0: chooses the first entry that carries tid, if any, and locks the list.
    void SetTID(long long tid);
    // The chosen templet's name.
    std::string TNam() const;

    QLabel *lblTitle;
    QLabel *lblMsg;
    QLineEdit *edtPName;
    QComboBox *cbTemplet;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void btnOKClick();

  private:
    KeptText pnam_;
};
