#pragma once

#include <QDialog>
#include <string>

#include "app/bytetext.h"

class QLabel;
class QListWidget;
class QPushButton;

// Lets the user pick one entry of a list that the caller fills; each entry carries a number
// for the caller. Create, SetNote, AddItem..., exec(); on Accepted read Idx, IdxN and Txt.
class TfrmSel : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmSel(QWidget *owner = nullptr);

    void SetNote(const std::string &text);
    void AddItem(const std::string &text, int number);

    // Position of the selected item, -1 when none is selected.
    int Idx() const;
    // The number carried by the selected item (0 when none is selected).
    int IdxN() const;
    // The text of the selected item, empty when none is selected.
    std::string Txt() const;

    QLabel *lblNote;
    QListWidget *lbItems;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void btnOKClick();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void FormShow();
    void FitItems();
};
