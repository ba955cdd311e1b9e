#pragma once

#include <QDialog>
#include <string>

#include "app/bytetext.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a templet's name and kind and, for a product templet, its user templet and user.
// New: exec(), then on Accepted read TNam, IsUserTemplet, UserTempletID, UserID, UserName.
// Edit: LoadTemplet(tid) first. Nothing is written to the database here.
class TfrmTempInput : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmTempInput(QWidget *owner = nullptr);

    std::string TNam() const;
    void SetTNam(const std::string &tnam);
    bool IsUserTemplet() const;
    long long UserTempletID() const;
    long long UserID() const;
    // Empty for a user templet, else " (" + the chosen user's name + ")".
    std::string UserName() const;

    // Fills the dialog from a stored templet; its kind and user templet are locked.
    void LoadTemplet(long long tid);

    QLabel *lblNote;
    QLineEdit *edtTNam;
    QCheckBox *cbIsUserTemplet;
    QLabel *lblTemplet;
    QComboBox *cbTemplet;
    QLabel *lblUser;
    QComboBox *cbUser;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void cbIsUserTempletClick();
    // Fills the user list with the users of the chosen user templet, none of them chosen.
    void cbTempletChange();
    void btnOKClick();

  private:
    void Refuse(const char *message, QWidget *focus);

    KeptText tnam_;
};
